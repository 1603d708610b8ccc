#pragma once

// "Local\Text.bmd": the numbered texts the screens show, in the interface's
// language. Each screen adds the numbers it reads.

#include <map>
#include <string>
#include <vector>

#include <zarn_3d/text_table.hpp>
#include <zarn_3d/ui/login_window.hpp>

#include <kit/demo/files.hpp>
#include <kit/demo/hud.hpp>

namespace zarn_3d::test::demo {

inline std::map<std::size_t, std::string> demo_texts() {
  std::map<std::size_t, std::string> texts{
      // The login window: the field labels, the footer and the server label.
      {ui::login_text::account, "账号"},
      {ui::login_text::password, "密码"},
      {ui::login_text::footer_left, "演示数据"},
      {ui::login_text::footer_right, "　由程序生成"},
      {ui::login_text::version, "版本 %s"},
      {ui::login_text::chosen_server, "%s 服务器 %d"},
  };
  // The bottom bar, the character window and the event runs.
  texts.merge(hud_texts());
  return texts;
}

inline void add_text_table(DemoFiles& files) {
  const auto texts = demo_texts();
  std::vector<std::string> table(texts.rbegin()->first + 1);
  for (const auto& [n, text] : texts) table[n] = text;
  files.add(std::string(text_table::text_file), text_table::write_text_table(table));
}

}  // namespace zarn_3d::test::demo
