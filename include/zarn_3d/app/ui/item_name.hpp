#pragma once

// The name label of an item lying on the ground: its text and colour from
// the item, its level and option bits (or, for money, the amount), and the
// boxed label drawn centred above a point of the interface screen.

#include <cstdint>
#include <string>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

namespace zarn_3d::ui::item_name {

struct ItemLabel {
  std::string text;
  float r = 1, g = 1, b = 1;
  bool bold = false;
  friend bool operator==(const ItemLabel&, const ItemLabel&) = default;
};
std::string debug_form(const ItemLabel& label);

// `option_or_amount` is the option byte, or for money (14-15) the amount.
ItemLabel name_and_colour(std::uint32_t item_number, std::uint32_t option_or_amount, std::uint8_t excellent,
                          const items::ItemTable& items, const text_table::TextTable& texts);

// The label on a black box, centred on x with its top 15 units above y
// (interface units); drawn in logical pixels, the interface view pushed
// again after it. Nothing on a screen less than a unit wide.
void draw_names(text::Fonts& fonts, gfx::DrawList& list, const ItemLabel& label, float x, float y);

}  // namespace zarn_3d::ui::item_name
