#pragma once

// The character scene's own pictures: the button row's three strips and the
// name label under each character, the delete dialog's code field, the
// creation panel's name box and class buttons, and the two effect textures
// the scene adds to its effects (the sparks round the chosen character and
// its ring of light). The row's menu button and the panel's OK and Cancel
// are the login window's strips (interface.hpp).

#include <kit/demo/files.hpp>
#include <kit/demo/interface.hpp>
#include <kit/demo/pictures.hpp>

namespace zarn_3d::test::demo {

// Four frames of w x h stacked, as the button strips: normal, under the
// pointer, pressed, disabled.
inline Canvas wide_button_strip(int w, int h, std::string_view label) {
  Canvas c(w, h * 4, colour::clear);
  const Rgba faces[4] = {{70, 58, 40}, {118, 96, 58}, {48, 38, 26}, {64, 64, 64}};
  const Rgba labels[4] = {colour::pale, colour::white, colour::gold, Rgba{140, 140, 140}};
  for (int f = 0; f < 4; ++f) {
    c.vertical_gradient(1, f * h + 1, w - 2, h - 2, mix(faces[f], colour::white, 0.15f), faces[f]);
    c.frame(0, f * h, w, h, 1, f == 3 ? Rgba{110, 110, 110} : colour::gold);
    if (!label.empty()) c.centred_text(0, f * h, w, h, 1, label, labels[f]);
  }
  return c;
}

inline void add_character_windows(DemoFiles& files) {
  files.add("Interface\\b_connect.tga", button_strip("ENTER").tga_file());
  files.add("Interface\\b_create.tga", button_strip("NEW").tga_file());
  files.add("Interface\\b_delete.tga", button_strip("DELETE").tga_file());
  // The label under a character: its name and then its class and level.
  Canvas label(118, 54, colour::clear);
  label.fill_rect(2, 4, 114, 46, Rgba{16, 12, 10, 170});
  label.frame(2, 4, 114, 46, 1, Rgba{214, 176, 96, 220});
  label.fill_rect(10, 26, 98, 1, Rgba{214, 176, 96, 160});
  files.add("Interface\\character_ex.tga", label.tga_file());
  Canvas code(171, 23, Rgba{8, 8, 10, 240});
  code.frame(0, 0, 171, 23, 1, Rgba{150, 122, 72});
  files.add("Interface\\delete_secret_number.tga", code.tga_file());
  // The creation panel: the name box under the preview, the class buttons
  // beside it (their labels are the class names the panel writes on them).
  Canvas name(346, 38, colour::panel);
  name.frame(0, 0, 346, 38, 2, colour::gold);
  name.fill_rect(74, 9, 200, 22, Rgba{8, 8, 10, 240});
  name.frame(74, 9, 200, 22, 1, Rgba{150, 122, 72});
  name.text(12, 16, 1, "NAME", colour::gold);
  files.add("Interface\\cha_id.tga", name.tga_file());
  files.add("Interface\\cha_bt.tga", wide_button_strip(108, 26, "").tga_file());
}

// The scene's sparks (drawn additively: bright on black) and the soft light
// the chosen character stands in.
inline void add_character_effects(DemoFiles& files) {
  Canvas spark(32, 32, Rgba{0, 0, 0, 255});
  spark.disc(16, 16, 12, Rgba{90, 60, 20, 255}).disc(16, 16, 6, Rgba{255, 210, 120, 255});
  spark.fill_rect(15, 2, 2, 28, Rgba{200, 150, 80, 255}).fill_rect(2, 15, 28, 2, Rgba{200, 150, 80, 255});
  files.add("Effect\\Impack03.jpg", spark.jpg_file());
  Canvas light(64, 64, Rgba{0, 0, 0, 255});
  for (int k = 0; k < 8; ++k) {
    const auto v = static_cast<std::uint8_t>(20 + 28 * k);
    light.disc(32, 32, 30.0f - 3.5f * static_cast<float>(k), Rgba{v, static_cast<std::uint8_t>(v * 9 / 10), static_cast<std::uint8_t>(v * 7 / 10), 255});
  }
  files.add("Logo\\chasellight.jpg", light.jpg_file());
}

}  // namespace zarn_3d::test::demo
