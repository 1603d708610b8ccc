#pragma once

// The pictures of the party, skill bar, guild, guild master, shop,
// warehouse and trade windows: the exit box, the skill and raven command
// sheets and the windows' buttons, at the sizes the windows cut from them.
// The side-window frame and the digit strip are the bar's and the
// character window's (hud.hpp).

#include <string>
#include <string_view>

#include <kit/demo/files.hpp>
#include <kit/demo/inventory.hpp>
#include <kit/demo/pictures.hpp>

namespace zarn_3d::test::demo {

// 8 x 7 cells of 32 x 36 on 256 x 256, each a framed tile with a letter and
// a tint that changes from cell to cell.
inline Canvas icon_sheet(Rgba base, std::string_view letters) {
  Canvas c(256, 256, Rgba{10, 10, 12});
  for (int k = 0; k < 56; ++k) {
    const int x = (k % 8) * 32, y = (k / 8) * 36;
    const Rgba face = mix(base, Rgba{255, 255, 255}, static_cast<float>(k % 7) / 10.0f);
    c.vertical_gradient(x + 1, y + 1, 30, 33, face, mix(face, Rgba{0, 0, 0}, 0.5f));
    c.frame(x, y, 32, 35, 1, Rgba{214, 176, 96});
    const char letter = letters[static_cast<std::size_t>(k) % letters.size()];
    c.centred_text(x, y, 32, 35, 2, std::string_view(&letter, 1), Rgba{240, 232, 210});
  }
  return c;
}

inline void add_social_windows(DemoFiles& files) {
  Canvas strip(256, 8, Rgba{150, 120, 72});
  files.add("Interface\\Message_box2.jpg", strip.jpg_file());
  files.add("Interface\\exit_02.jpg", inventory_button("X", Rgba{200, 90, 60}).jpg_file());
  files.add("Interface\\Skill.jpg", icon_sheet(Rgba{60, 90, 160}, "ABCDEFGH").jpg_file());
  files.add("Interface\\Skill2.jpg", icon_sheet(Rgba{150, 70, 120}, "IJKLMNOP").jpg_file());
  files.add("Interface\\command.jpg", icon_sheet(Rgba{70, 130, 70}, "1234").jpg_file());
  struct Button {
    std::string_view name, letter;
    Rgba face;
  };
  constexpr Button buttons[] = {
      {"buy_01", "B", {50, 90, 50}},        {"buy_02", "B", {90, 190, 90}},      {"sell_01", "S", {110, 80, 40}},
      {"sell_02", "S", {200, 150, 70}},     {"Money_01", "$", {150, 120, 40}},   {"Money_02", "$", {230, 200, 80}},
      {"lock_01", "L", {70, 70, 110}},      {"lock_02", "L", {130, 130, 220}},   {"lock_03", "L", {110, 40, 40}},
      {"lock_04", "L", {220, 90, 90}},      {"accept_box01", "", {60, 60, 60}},  {"accept_box02", "V", {60, 190, 210}},
      {"win_scrollbar", "", {100, 90, 80}},
  };
  for (const auto& b : buttons)
    files.add("Interface\\" + std::string(b.name) + ".jpg", inventory_button(b.letter, b.face).jpg_file());
  // Two halves, normal above pressed.
  Canvas button(64, 32);
  button.vertical_gradient(0, 0, 64, 16, Rgba{60, 90, 150}, Rgba{30, 50, 90});
  button.vertical_gradient(0, 16, 64, 16, Rgba{30, 50, 90}, Rgba{20, 30, 60});
  button.frame(0, 0, 64, 16, 1, Rgba{214, 176, 96});
  button.frame(0, 16, 64, 16, 1, Rgba{214, 176, 96});
  files.add("Interface\\win_button.tga", button.tga_file());
}

}  // namespace zarn_3d::test::demo
