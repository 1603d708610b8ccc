#pragma once

// The system menu of the character scene: its stone ground, its top and
// bottom pieces, the edge tiles between them and the strip its four buttons
// share. (The world's game menu draws its rows with the message box's
// picture, interface.hpp.)

#include <kit/demo/character_scene.hpp>
#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>

namespace zarn_3d::test::demo {

inline void add_system_menu(DemoFiles& files) {
  // The stone repeats from its top-left corner in 128-pixel tiles.
  files.add("Interface\\op1_stone.jpg",
            Canvas(128, 128, Rgba{52, 46, 40}).speckle(21, 0.25f, Rgba{90, 80, 66}).speckle(22, 0.1f, Rgba{28, 24, 20}).jpg_file());
  Canvas top(213, 64, colour::clear);
  top.vertical_gradient(0, 0, 213, 26, Rgba{92, 72, 44}, Rgba{60, 46, 30});
  top.frame(0, 0, 213, 26, 2, colour::gold);
  top.fill_rect(0, 26, 5, 38, Rgba{120, 96, 56});
  top.fill_rect(208, 26, 5, 38, Rgba{120, 96, 56});
  top.centred_text(0, 0, 213, 26, 2, "MENU", colour::gold);
  files.add("Interface\\op1_back1.tga", top.tga_file());
  Canvas bottom(213, 43, colour::clear);
  bottom.fill_rect(0, 0, 5, 37, Rgba{120, 96, 56});
  bottom.fill_rect(208, 0, 5, 37, Rgba{120, 96, 56});
  bottom.vertical_gradient(0, 37, 213, 6, Rgba{60, 46, 30}, Rgba{92, 72, 44});
  bottom.fill_rect(0, 41, 213, 2, colour::gold);
  files.add("Interface\\op1_back2.tga", bottom.tga_file());
  // The edges: 5 x 8 tiles, the rim on the outer side.
  Canvas left(8, 8, Rgba{120, 96, 56});
  left.fill_rect(0, 0, 2, 8, colour::gold);
  files.add("Interface\\op1_back3.jpg", left.jpg_file());
  Canvas right(8, 8, Rgba{120, 96, 56});
  right.fill_rect(3, 0, 2, 8, colour::gold);
  files.add("Interface\\op1_back4.jpg", right.jpg_file());
  files.add("Interface\\op1_b_all.tga", wide_button_strip(108, 30, "").tga_file());
}

}  // namespace zarn_3d::test::demo
