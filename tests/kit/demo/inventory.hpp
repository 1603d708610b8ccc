#pragma once

// The inventory window's pictures: the eleven equipment slot backgrounds,
// the empty and filled item cells every grid draws with, the money box and
// the three buttons, at the sizes the window cuts from them.

#include <string>
#include <string_view>

#include <zarn_3d/app/ui/interface/windows/inventory.hpp>

#include <kit/demo/files.hpp>
#include <kit/demo/pictures.hpp>

namespace zarn_3d::test::demo {

// A dark slot with a faint letter of what goes in it.
inline Canvas slot_background(int w, int h, std::string_view letter) {
  Canvas c(w, h);
  c.vertical_gradient(0, 0, w, h, Rgba{44, 38, 34}, Rgba{22, 20, 18});
  c.frame(0, 0, w, h, 1, Rgba{150, 120, 72});
  c.centred_text(0, 0, w, h, 1, letter, Rgba{90, 80, 66});
  return c;
}

inline Canvas inventory_button(std::string_view letter, Rgba face) {
  Canvas c(24, 24);
  c.vertical_gradient(1, 1, 22, 22, mix(face, Rgba{255, 255, 255}, 0.3f), face);
  c.frame(0, 0, 24, 24, 1, Rgba{214, 176, 96});
  c.centred_text(0, 0, 24, 24, 2, letter, Rgba{240, 232, 210});
  return c;
}

inline void add_inventory_window(DemoFiles& files) {
  namespace inv = ui::interface::inventory;
  struct Slot {
    std::string_view name;
    int w, h;
    std::string_view letter;
  };
  // In the window's load order (inventory::slot_texture_names).
  constexpr Slot slots[] = {{"Item_Cap", 40, 40, "H"},     {"Item_Upper", 40, 60, "A"},    {"Item_Lower", 40, 40, "P"},
                            {"Item_Weapon01", 40, 60, "W"}, {"Item_Gloves", 40, 40, "G"},   {"Item_Boots", 40, 40, "B"},
                            {"Item_NeckLace", 20, 20, "N"}, {"Item_Ring", 20, 20, "R"},     {"Item_Wing", 60, 40, "W"},
                            {"Item_Fairy", 40, 40, "F"},    {"Item_Weapon02", 40, 60, "S"}};
  static_assert(std::size(slots) == inv::slot_texture_names.size());
  for (const Slot& s : slots) {
    files.add("Interface\\" + std::string(s.name) + ".jpg", slot_background(s.w, s.h, s.letter).jpg_file());
  }
  Canvas empty(32, 32, Rgba{18, 16, 14});
  empty.frame(0, 0, 32, 32, 1, Rgba{70, 62, 52});
  files.add("Interface\\Item_box.jpg", empty.jpg_file());
  // The filled cell's picture is cut at 20 x 21 of its 32 x 32.
  Canvas filled(32, 32, Rgba{58, 44, 26});
  filled.vertical_gradient(0, 0, 20, 21, Rgba{96, 72, 40}, Rgba{52, 38, 22});
  filled.frame(0, 0, 20, 21, 1, Rgba{170, 136, 80});
  files.add("Interface\\InventoryBox2.jpg", filled.jpg_file());
  Canvas money(113, 18);
  money.vertical_gradient(0, 0, 113, 18, Rgba{34, 28, 22}, Rgba{14, 12, 10});
  money.frame(0, 0, 113, 18, 1, Rgba{214, 176, 96});
  files.add("Interface\\Item_Money.jpg", money.jpg_file());
  files.add("Interface\\exit_01.jpg", inventory_button("X", Rgba{140, 40, 36}).jpg_file());
  files.add("Interface\\repair_01.jpg", inventory_button("R", Rgba{70, 70, 80}).jpg_file());
  files.add("Interface\\repair_02.jpg", inventory_button("R", Rgba{50, 130, 60}).jpg_file());
  files.add("Interface\\btn_pshop.jpg", inventory_button("S", Rgba{50, 70, 140}).jpg_file());
}

}  // namespace zarn_3d::test::demo
