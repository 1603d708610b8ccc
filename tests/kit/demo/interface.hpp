#pragma once

// The pictures of the screens before the world: the Logo folder (the login
// and character scenes' backgrounds), the login window's panels and button
// strips, the message box, the nine cursors and the chrome surfaces of the
// item passes.

#include <string>
#include <string_view>

#include <zarn_3d/app/ui/login_window.hpp>

#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>

namespace zarn_3d::test::demo {

namespace colour {
inline constexpr Rgba night{18, 22, 48}, dusk{196, 112, 70}, hill{34, 40, 58}, far_hill{62, 64, 92};
inline constexpr Rgba panel{24, 20, 16, 230}, gold{214, 176, 96}, pale{240, 232, 210}, ink{20, 16, 12};
inline constexpr Rgba clear{0, 0, 0, 0}, white{255, 255, 255};
}  // namespace colour

// A sky over two rows of hills, 512 x 256: its halves are the two
// background pictures a scene draws side by side.
inline Canvas landscape(Rgba top, Rgba horizon, Rgba far_hills, Rgba near_hills, std::uint32_t seed) {
  Canvas c(512, 256);
  c.vertical_gradient(0, 0, 512, 256, top, horizon);
  c.speckle(seed, 0.004f, Rgba{255, 255, 240, 200});
  for (int x = 0; x < 512; ++x) {
    const float t = static_cast<float>(x);
    const int far = 150 + static_cast<int>(18 * std::sin(t / 37.0f) + 9 * std::sin(t / 13.0f + 1.0f));
    const int near = 196 + static_cast<int>(14 * std::sin(t / 53.0f + 2.0f) + 6 * std::sin(t / 9.0f));
    c.fill_rect(x, far, 1, 256 - far, far_hills);
    c.fill_rect(x, near, 1, 256 - near, near_hills);
  }
  return c;
}

inline void add_background_pair(DemoFiles& files, std::string_view left, std::string_view right, const Canvas& both) {
  files.add(std::string(left), both.crop(0, 0, 256, 256).jpg_file());
  files.add(std::string(right), both.crop(256, 0, 256, 256).jpg_file());
}

// A framed panel with an optional caption band.
inline Canvas panel(int w, int h, std::string_view caption = {}) {
  Canvas c(w, h, colour::panel);
  c.vertical_gradient(2, 2, w - 4, h - 4, Rgba{46, 38, 30, 235}, Rgba{16, 12, 10, 235});
  c.frame(0, 0, w, h, 2, colour::gold);
  c.frame(4, 4, w - 8, h - 8, 1, Rgba{120, 96, 56});
  if (!caption.empty()) {
    c.fill_rect(8, 8, w - 16, 22, Rgba{70, 52, 30, 240});
    c.centred_text(8, 8, w - 16, 22, 2, caption, colour::gold);
  }
  return c;
}

// Four 54 x 30 frames stacked: normal, under the pointer, pressed, disabled.
inline Canvas button_strip(std::string_view label) {
  Canvas c(54, 120, colour::clear);
  const Rgba faces[4] = {{92, 70, 40}, {140, 108, 58}, {60, 44, 26}, {70, 70, 70}};
  const Rgba labels[4] = {colour::pale, colour::white, colour::gold, Rgba{150, 150, 150}};
  for (int f = 0; f < 4; ++f) {
    c.vertical_gradient(1, f * 30 + 1, 52, 28, mix(faces[f], colour::white, 0.2f), faces[f]);
    c.frame(0, f * 30, 54, 30, 1, colour::gold);
    c.centred_text(0, f * 30 + (f == 2 ? 1 : 0), 54, 30, 1, label, labels[f]);
  }
  return c;
}

// An arrow pointing up and left with a letter beside it (none for ' '), 32 x 32.
inline Canvas cursor(char letter, Rgba tint) {
  Canvas c(32, 32, colour::clear);
  for (int y = 0; y < 18; ++y) {
    const int len = y < 12 ? y + 1 : 12 - (y - 12) * 2;
    for (int x = 0; x < len; ++x) c.plot(x, y, x == 0 || x == len - 1 || y == 17 ? colour::ink : tint);
  }
  c.fill_rect(4, 14, 3, 10, tint);
  if (letter != ' ') {
    c.fill_rect(17, 18, 13, 13, Rgba{20, 16, 12, 200});
    c.text(21, 21, 1, std::string(1, letter), colour::white);
  }
  return c;
}

inline void add_logo_folder(DemoFiles& files) {
  // The login scene: two pictures over the 3D band, and the sand layers
  // scrolled over it.
  add_background_pair(files, "Logo\\Login_Back01.jpg", "Logo\\Login_Back02.jpg",
                      landscape(colour::night, colour::dusk, colour::far_hill, colour::hill, 7));
  add_background_pair(files, "Logo\\character_back01.jpg", "Logo\\character_back02.jpg",
                      landscape(Rgba{12, 30, 40}, Rgba{90, 150, 140}, Rgba{40, 70, 70}, Rgba{20, 36, 40}, 11));
  files.add("Object9\\sand01.jpg", Canvas(128, 128, Rgba{40, 30, 20}).speckle(3, 0.2f, Rgba{220, 190, 140}).jpg_file());
  files.add("Object9\\sand02.jpg", Canvas(128, 128, Rgba{30, 20, 16}).speckle(5, 0.08f, Rgba{250, 220, 170}).jpg_file());
}

inline void add_login_window(DemoFiles& files) {
  namespace path = ui::login_paths;
  files.add(std::string(path::box), panel(329, 245, "ZARN 3D DEMO").tga_file());
  Canvas field(156, 23, Rgba{8, 8, 10, 240});
  field.frame(0, 0, 156, 23, 1, Rgba{150, 122, 72});
  files.add(std::string(path::field), field.tga_file());
  // The credit button covers the ornament's lower right corner.
  Canvas deco(189, 103, colour::clear);
  for (int i = 0; i < 6; ++i) {
    deco.disc(30.0f + 16.0f * static_cast<float>(i), 62.0f, 12.0f + 4.0f * static_cast<float>(i),
              Rgba{214, 176, 96, static_cast<std::uint8_t>(40 + 25 * i)});
  }
  deco.text(8, 8, 2, "DEMO", colour::gold);
  files.add(std::string(path::deco), deco.tga_file());
  files.add(std::string(path::message), panel(352, 113).tga_file());
  // The server list's boxes use the left 213 of its 256 columns.
  Canvas box(213, 32);
  box.vertical_gradient(0, 0, 213, 32, Rgba{110, 80, 44}, Rgba{50, 34, 20});
  box.frame(0, 0, 213, 32, 2, colour::gold);
  files.add(std::string(path::server_box), box.jpg_file());
  files.add(std::string(path::ok_button), button_strip("OK").tga_file());
  files.add(std::string(path::cancel_button), button_strip("CANCEL").tga_file());
  files.add(std::string(path::menu_button), button_strip("MENU").tga_file());
  files.add(std::string(path::credit_button), button_strip("INFO").tga_file());
}

inline void add_cursors(DemoFiles& files) {
  struct One {
    std::string_view path;
    char letter;
    Rgba tint;
  };
  static constexpr One cursors[] = {
      {"Interface\\Cursor.tga", ' ', {240, 232, 210}},         {"Interface\\CursorPush.tga", 'P', {200, 220, 255}},
      {"Interface\\CursorAttack.tga", 'A', {255, 120, 100}},   {"Interface\\CursorGet.tga", 'G', {255, 230, 120}},
      {"Interface\\CursorRepair.tga", 'R', {180, 200, 210}},   {"Interface\\CursorLeanAgainst.tga", 'L', {170, 230, 170}},
      {"Interface\\CursorSitDown.tga", 'S', {170, 230, 170}},  {"Interface\\CursorDontMove.tga", 'X', {255, 90, 90}},
  };
  for (const auto& c : cursors) files.add(std::string(c.path), cursor(c.letter, c.tint).tga_file());
  // The talk cursor is a 2 x 2 sheet of animation frames.
  Canvas talk(64, 64, colour::clear);
  for (int f = 0; f < 4; ++f) {
    talk.paste(cursor('T', mix(Rgba{140, 200, 255}, colour::white, 0.25f * static_cast<float>(f))), (f % 2) * 32,
               (f / 2) * 32);
  }
  files.add("Interface\\CursorTalk.tga", talk.tga_file());
}

// The environment surfaces of the chrome and shiny item passes.
inline void add_chrome_surfaces(DemoFiles& files) {
  const auto surface = [](Rgba a, Rgba b) {
    Canvas c(64, 64);
    c.vertical_gradient(0, 0, 64, 64, a, b);
    c.speckle(9, 0.05f, colour::white);
    return c.jpg_file();
  };
  files.add("Effect\\Chrome01.jpg", surface(Rgba{200, 210, 230}, Rgba{60, 70, 90}));
  files.add("Effect\\Chrome02.jpg", surface(Rgba{230, 200, 120}, Rgba{90, 60, 20}));
  files.add("Effect\\Chrome06.jpg", surface(Rgba{160, 220, 255}, Rgba{30, 60, 120}));
  // Shiny01 is also the sparkle over items on the ground, drawn additively:
  // a bright star on a dark ground, so the sparkle shows as a glint.
  Canvas shiny(64, 64, Rgba{40, 40, 48, 255});
  shiny.disc(32, 32, 14, Rgba{150, 150, 170, 255}).disc(32, 32, 6, colour::white);
  shiny.fill_rect(30, 4, 4, 56, Rgba{220, 220, 235, 255}).fill_rect(4, 30, 56, 4, Rgba{220, 220, 235, 255});
  files.add("Effect\\Shiny01.jpg", shiny.jpg_file());
}

}  // namespace zarn_3d::test::demo
