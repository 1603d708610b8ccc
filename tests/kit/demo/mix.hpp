/*
 * Fills a DemoFiles with what the mix windows show: the recipe file and pictures drawn on Canvas
 * and encoded as jpg or tga. The texts come separately, as a map from number to string, so the
 * caller has to place them itself. Pictures that other windows may also draw go through add_once,
 * which makes the order of the window adders matter: the first one to write a path decides its
 * look.
 */
#pragma once

// The chaos machine's, the pet trainer's and the harmony window's files:
// "Local\Mix.bmd" written by the recipe writer, the windows' pictures, the
// jewels they name and their texts.

#include <map>
#include <string>
#include <string_view>

#include <zarn_3d/core/items/mix.hpp>

#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>
#include <kit/mix_windows.hpp>

namespace zarn_3d::test::demo {

// The texts of the three windows and their recipes, by number.
inline std::map<std::size_t, std::string> mix_texts() {
  std::map<std::size_t, std::string> out;
  const auto all = mix_window_texts();
  const auto mine = [&](std::size_t n) {
    // The bound check lets the ranges below run past the end of the table. An empty text gets no
    // entry at all, so a number inside a range can still be absent from the map.
    if (n < all.size() && !all[n].empty()) out[n] = all[n];
  };
  // Both ends of each range are included, and a single number is written as a range of one.
  for (std::size_t n = 539; n <= 620; ++n) mine(n);
  for (std::size_t n = 735; n <= 736; ++n) mine(n);
  for (std::size_t n = 870; n <= 873; ++n) mine(n);
  for (std::size_t n = 1002; n <= 1002; ++n) mine(n);
  for (std::size_t n = 1089; n <= 1089; ++n) mine(n);
  for (std::size_t n = 1187; n <= 1232; ++n) mine(n);
  for (std::size_t n = 1622; n <= 1680; ++n) mine(n);
  for (std::size_t n = 2061; n <= 2365; ++n) mine(n);
  return out;
}

inline void add_mix_recipes(DemoFiles& files) {
  // Name lookup before :: passes over functions, so mix:: finds the scope here although the colour
  // blend mix() is also visible.
  files.add(std::string(mix::mix_file), mix::write_mix_recipes(demo_mix_recipes()));
}

// A picture another window may already have written is left as it is.
inline void add_once(DemoFiles& files, std::string_view path, Bytes bytes) {
  // The picture is drawn and encoded before this check, and dropped if the path is taken. For
  // example, when add_social_windows has run first, its blue win_button.tga stays and the
  // gold-brown one below is not used.
  if (!files.contains(path)) files.add(std::string(path), std::move(bytes));
}

inline void add_mix_windows(DemoFiles& files) {
  const Rgba gold{214, 176, 96}, dark{26, 22, 30};
  Canvas upper(256, 256, dark);
  upper.vertical_gradient(0, 0, 190, 256, Rgba{40, 34, 46}, Rgba{22, 18, 26}).frame(0, 0, 190, 256, 2, gold);
  add_once(files, "Interface\\Item_Back01.jpg", upper.jpg_file());
  Canvas lower(256, 256, dark);
  // The gradient starts at the colour the upper picture's gradient ends with, so the shade carries
  // on from one to the other.
  lower.vertical_gradient(0, 0, 190, 177, Rgba{22, 18, 26}, Rgba{14, 12, 18}).frame(0, 0, 190, 177, 2, gold);
  add_once(files, "Interface\\Item_Back02.jpg", lower.jpg_file());
  Canvas body(256, 64);
  body.vertical_gradient(0, 0, 213, 40, Rgba{34, 30, 40}, Rgba{20, 18, 24});
  add_once(files, "Interface\\Message_box1.jpg", body.jpg_file());
  Canvas edge(256, 8, gold);
  add_once(files, "Interface\\Message_box2.jpg", edge.jpg_file());
  Canvas button(64, 32, Rgba{0, 0, 0, 0});
  // The two halves cover the whole 64 x 32 canvas with opaque colour, so nothing of the clear
  // ground remains.
  button.vertical_gradient(0, 0, 64, 16, Rgba{110, 84, 46}, Rgba{60, 44, 24}).frame(0, 0, 64, 16, 1, gold);
  button.vertical_gradient(0, 16, 64, 16, Rgba{60, 44, 24}, Rgba{40, 30, 16}).frame(0, 16, 64, 16, 1, gold);
  add_once(files, "Interface\\win_button.tga", button.tga_file());
  const auto mix_button = [&](Rgba face) {
    Canvas c(64, 32);
    // Only the left 44 columns carry the button; the others keep the canvas's default black.
    c.vertical_gradient(0, 0, 44, 32, mix(face, Rgba{255, 255, 255}, 0.3f), face).frame(0, 0, 44, 32, 1, gold);
    c.centred_text(0, 0, 44, 32, 1, "MIX", Rgba{240, 232, 210});
    return c.jpg_file();
  };
  files.add("Interface\\mix_button1.jpg", mix_button(Rgba{90, 50, 120}));
  files.add("Interface\\mix_button2.jpg", mix_button(Rgba{140, 90, 180}));
  Canvas line(256, 16);
  line.fill_rect(0, 6, 190, 3, gold);
  add_once(files, "Interface\\Trading_line.jpg", line.jpg_file());
  // The confirmation box's buttons.
  const auto box_button = [&](std::string_view label, Rgba face) {
    Canvas c(128, 32);
    c.vertical_gradient(0, 0, 70, 21, mix(face, Rgba{255, 255, 255}, 0.3f), face).frame(0, 0, 70, 21, 1, gold);
    c.centred_text(0, 0, 70, 21, 1, label, Rgba{240, 232, 210});
    return c.jpg_file();
  };
  add_once(files, "Interface\\ok.jpg", box_button("OK", Rgba{40, 100, 40}));
  add_once(files, "Interface\\ok2.jpg", box_button("OK", Rgba{70, 160, 70}));
  add_once(files, "Interface\\cancel.jpg", box_button("NO", Rgba{110, 40, 36}));
  add_once(files, "Interface\\cancel2.jpg", box_button("NO", Rgba{170, 70, 60}));
  const auto glow = [](Rgba c) {
    Canvas g(32, 32);
    // Discs go from large and dim to small and bright, because each opaque disc covers the middle
    // of the one before. Radius 15 gets 1 - 15/16, about 6 percent of the colour, and radius 3,
    // the last, about 81 percent.
    for (int r = 15; r > 0; r -= 3) g.disc(16, 16, static_cast<float>(r), mix(Rgba{0, 0, 0}, c, 1.0f - r / 16.0f));
    return g.jpg_file();
  };
  files.add("Effect\\Shiny02.jpg", glow(Rgba{180, 220, 255}));
  files.add("Effect\\flare01.jpg", glow(Rgba{255, 200, 120}));
}

}  // namespace zarn_3d::test::demo
