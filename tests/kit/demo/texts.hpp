#pragma once

// "Local\Text.bmd": the numbered texts the screens show, in the interface's
// language. Each screen adds the numbers it reads.

#include <map>
#include <string>
#include <vector>

#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/app/ui/login_window.hpp>

#include <kit/demo/files.hpp>
#include <kit/demo/hud.hpp>
#include <kit/demo/mix.hpp>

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
      // The chat's and the move list's words.
      {37, "练习平原"},
      {55, "云上高原"},
      {258, "交易"},
      {259, "买卖"},
      {260, "/move"},
      {264, "/拒绝密语"},
      {265, "/接受密语"},
      {267, "不再接受密语"},
      {268, "重新接受密语"},
      {478, "6级以后才能交易"},
      {479, "6级以后才能向陌生人密语"},
      {933, "移动"},
      {934, "地点"},
      {935, "等级"},
      {936, "费用"},
      {1002, "关闭"},
      // The world's game menu: its rows but the options.
      {381, "退出游戏"},
      {382, "选择服务器"},
      {383, "选择角色"},
      {384, "返回游戏"},
      // The options window's words.
      {385, "选项"},
      {386, "自动攻击"},
      {387, "密语提示"},
      {388, "关闭"},
      {389, "音量"},
  };
  // The bottom bar, the character window and the event runs.
  texts.merge(hud_texts());
  // The chaos machine's, the trainer's and the harmony window's.
  texts.merge(mix_texts());
  return texts;
}

inline void add_text_table(DemoFiles& files) {
  const auto texts = demo_texts();
  std::vector<std::string> table(texts.rbegin()->first + 1);
  for (const auto& [n, text] : texts) table[n] = text;
  files.add(std::string(text_table::text_file), text_table::write_text_table(table));
}

}  // namespace zarn_3d::test::demo
