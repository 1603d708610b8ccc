#pragma once

// The login window's pictures as small generated textures and a text table
// with neutral wording for its numbers, so the window can be drawn whole
// without the game's files.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <zarn_3d/core/data/bmd.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/app/ui/login_window.hpp>

#include <kit/models.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::test {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A TGA of w x h: `fill` inside a 2-pixel frame of `frame`.
inline Bytes framed_tga(std::uint16_t w, std::uint16_t h, Rgba fill, Rgba frame) {
  std::vector<std::uint8_t> stored;
  stored.reserve(static_cast<std::size_t>(w) * h * 4);
  for (std::uint32_t row = 0; row < h; ++row) {  // bottom row first
    for (std::uint32_t x = 0; x < w; ++x) {
      const bool edge = x < 2 || x + 2 >= w || row < 2 || row + 2 >= h;
      const Rgba c = edge ? frame : fill;
      stored.insert(stored.end(), {c.b, c.g, c.r, c.a});
    }
  }
  return write_ozt(w, h, stored);
}

// A button strip of four frames of w x h stacked downwards (normal, hovered,
// pressed, disabled), each a frame of its own colour around a dark middle.
inline Bytes button_strip_tga(std::uint16_t w, std::uint16_t h, Rgba normal) {
  const Rgba frames[4] = {normal,
                          {static_cast<std::uint8_t>(normal.r / 2 + 128), static_cast<std::uint8_t>(normal.g / 2 + 128),
                           static_cast<std::uint8_t>(normal.b / 2 + 128), 255},
                          {static_cast<std::uint8_t>(normal.r / 2), static_cast<std::uint8_t>(normal.g / 2),
                           static_cast<std::uint8_t>(normal.b / 2), 255},
                          {96, 96, 96, 255}};
  std::vector<std::uint8_t> stored;
  const std::uint32_t height = 4u * h;
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::uint32_t top_row = height - 1 - row;  // stored bottom row first
    const Rgba edge = frames[top_row / h];
    const std::uint32_t y = top_row % h;
    for (std::uint32_t x = 0; x < w; ++x) {
      const bool inside = x >= 4 && x + 4 < w && y >= 4 && y + 4 < h;
      const Rgba c = inside ? Rgba{20, 20, 30, 255} : edge;
      stored.insert(stored.end(), {c.b, c.g, c.r, c.a});
    }
  }
  return write_ozt(w, static_cast<std::uint16_t>(height), stored);
}

// A TGA of w x h in four quarters of their own colours, with alpha, so a
// textured draw shows apart from a flat one.
inline Bytes quartered_tga(std::uint16_t w, std::uint16_t h, Rgba top_left, Rgba top_right, Rgba bottom_left,
                           Rgba bottom_right) {
  std::vector<std::uint8_t> stored;
  stored.reserve(static_cast<std::size_t>(w) * h * 4);
  for (std::uint32_t row = 0; row < h; ++row) {  // bottom row first
    const bool bottom = row < h / 2u;
    for (std::uint32_t x = 0; x < w; ++x) {
      const bool right = x >= w / 2u;
      const Rgba c = bottom ? (right ? bottom_right : bottom_left) : (right ? top_right : top_left);
      stored.insert(stored.end(), {c.b, c.g, c.r, c.a});
    }
  }
  return write_ozt(w, h, stored);
}

// A model of one box on one bone, with `actions` actions of two keys that
// hold it still.
inline bmd::Bmd one_box_model(std::string name, std::array<float, 3> centre, std::array<float, 3> half,
                              std::string texture, std::size_t actions) {
  bmd::Bmd b;
  b.name = std::move(name);
  b.meshes.push_back(box_mesh(centre, half, 0, std::move(texture), 0));
  bmd::BmdBone root{"Root", false, -1, {}};
  for (std::size_t a = 0; a < actions; ++a) {
    b.actions.push_back({2, false, {}, 0, false});
    root.keys.push_back(keys({{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}));
  }
  b.bones.push_back(std::move(root));
  return b;
}

// The login scene's logo, "Logo\Logo03.bmd": a flat box wearing a
// quartered picture.
inline void add_login_logo(data::MemorySource& source) {
  source.add("Logo\\Logo03.bmd", bmd::write_bmd(one_box_model("Logo03", {0, 0, 0}, {110, 4, 28}, "logo03.tga", 1)));
  source.add("Logo\\logo03.tga",
             quartered_tga(64, 16, {230, 190, 60, 255}, {60, 90, 200, 255}, {200, 60, 60, 255}, {60, 180, 90, 255}));
}

// The creation panel's five faces, "Logo\NewFace01.bmd" to 05: a box each
// in the preview's view, with the panel's two actions, wearing a quartered
// picture whose first quarter is the class's own colour.
inline void add_face_models(data::MemorySource& source) {
  const Rgba own[5] = {{200, 80, 200, 255}, {220, 120, 40, 255}, {80, 200, 90, 255},
                       {80, 120, 230, 255}, {230, 220, 80, 255}};
  for (int k = 0; k < 5; ++k) {
    const std::string texture = "face0" + std::to_string(k + 1) + ".tga";
    source.add("Logo\\NewFace0" + std::to_string(k + 1) + ".bmd",
               bmd::write_bmd(one_box_model("NewFace", {0, 0, 8}, {2.5f, 2.5f, 3}, texture, 2)));
    source.add("Logo\\" + texture,
               quartered_tga(32, 32, own[k], {240, 240, 240, 255}, {40, 40, 40, 255}, {150, 110, 90, 255}));
  }
}

// Every picture the login window loads, under its own path.
inline void add_login_window_pictures(data::MemorySource& source) {
  namespace p = ui::login_paths;
  source.add(p::server_box, solid_ozj(213, 32, 40, 60, 110));
  source.add(p::box, framed_tga(329, 245, {30, 40, 70, 230}, {200, 170, 90, 255}));
  source.add(p::field, framed_tga(156, 23, {10, 10, 20, 255}, {120, 120, 140, 255}));
  source.add(p::deco, framed_tga(189, 103, {90, 30, 30, 128}, {230, 90, 40, 255}));
  source.add(p::message, framed_tga(352, 113, {20, 50, 40, 240}, {150, 200, 160, 255}));
  source.add(p::ok_button, button_strip_tga(54, 30, {60, 160, 60, 255}));
  source.add(p::cancel_button, button_strip_tga(54, 30, {170, 60, 60, 255}));
  source.add(p::menu_button, button_strip_tga(54, 30, {60, 90, 180, 255}));
  source.add(p::credit_button, button_strip_tga(54, 30, {170, 140, 40, 255}));
}

// The pictures of the character scene's windows, the creation panel and the
// system menu (the message box, OK, Cancel, menu and deco are the login
// window's), under their own paths.
inline void add_character_scene_pictures(data::MemorySource& source) {
  add_login_window_pictures(source);
  source.add("Interface\\delete_secret_number.tga", framed_tga(171, 23, {10, 10, 20, 255}, {200, 200, 90, 255}));
  source.add("Interface\\character_ex.tga", framed_tga(118, 54, {40, 30, 20, 200}, {210, 180, 80, 255}));
  source.add("Interface\\b_create.tga", button_strip_tga(54, 30, {60, 170, 150, 255}));
  source.add("Interface\\b_connect.tga", button_strip_tga(54, 30, {80, 180, 70, 255}));
  source.add("Interface\\b_delete.tga", button_strip_tga(54, 30, {180, 70, 90, 255}));
  source.add("Interface\\cha_id.tga", framed_tga(346, 38, {20, 20, 40, 230}, {140, 140, 200, 255}));
  source.add("Interface\\cha_bt.tga", button_strip_tga(108, 26, {90, 80, 150, 255}));
  source.add("Interface\\op1_b_all.tga", button_strip_tga(108, 30, {120, 100, 60, 255}));
  source.add("Interface\\op1_stone.jpg", solid_ozj(128, 128, 70, 70, 80));
  source.add("Interface\\op1_back1.tga", framed_tga(213, 64, {50, 40, 30, 255}, {190, 160, 90, 255}));
  source.add("Interface\\op1_back2.tga", framed_tga(213, 43, {50, 40, 30, 255}, {190, 160, 90, 255}));
  source.add("Interface\\op1_back3.jpg", solid_ozj(5, 8, 190, 160, 90));
  source.add("Interface\\op1_back4.jpg", solid_ozj(5, 8, 190, 160, 90));
  source.add("Logo\\character_back01.jpg", solid_ozj(64, 64, 30, 40, 70));
  source.add("Logo\\character_back02.jpg", solid_ozj(64, 64, 70, 40, 30));
  add_face_models(source);
}

// The text table's texts with neutral wording at the window's numbers.
inline std::vector<std::string> login_window_texts() {
  std::vector<std::string> texts(ui::login_text::chosen_server + 1);
  texts[ui::login_text::account] = "Account";
  texts[ui::login_text::password] = "Password";
  texts[ui::login_text::footer_left] = "Left footer ";
  texts[ui::login_text::footer_right] = " right footer";
  texts[ui::login_text::version] = "Server %s";
  texts[ui::login_text::chosen_server] = "%s entry %d";
  return texts;
}

// Through the game's file form, as the application reads it.
inline text_table::TextTable login_window_text_table() {
  data::MemorySource files;
  files.add(text_table::text_file, text_table::write_text_table(login_window_texts()));
  return text_table::load_text_table(files);
}

}  // namespace zarn_3d::test
