/*
 * Builds an item's label, meaning its text, colour and weight, and draws it centred over a point
 * on a black box. The item number is split into group and index to find the name, while packed
 * option bits supply the level and the extra words. Special items return early with a fixed gold;
 * the rest get their colour from an ordered list of rules in which the first match wins.
 */
#include <cmath>

#include <fmt/format.h>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/map/terrain/truncate.hpp>
#include <zarn_3d/app/ui/item_name.hpp>

namespace zarn_3d::ui::item_name {
namespace {

using u32 = std::uint32_t;

constexpr u32 code(std::uint8_t group, std::uint8_t index) { return items::item_number(group, index); }
// Both ends are included, so a range names its first and last item.
bool in(u32 n, u32 lo, u32 hi) { return n >= lo && n <= hi; }

struct Rgb {
  float r, g, b;
};
constexpr Rgb gold{1, 0.8f, 0.1f}, magenta{1, 0.1f, 1}, green{0.1f, 1, 0.5f}, light_blue{0.4f, 0.7f, 1},
    grey{0.7f, 0.7f, 0.7f}, pale{0.9f, 0.9f, 0.9f}, orange{1, 0.5f, 0.2f};

// Text numbers of the option words appended to a name.
constexpr u32 skill_word = 176, option_word = 177, luck_word = 178, summon_word = 179;

bool purple_item(u32 n) { return n == code(0, 19) || n == code(2, 13) || n == code(4, 18) || n == code(5, 10); }

ItemLabel label(std::string text, Rgb c, bool bold) { return {std::move(text), c.r, c.g, c.b, bold}; }

std::string with_level(std::string name, std::uint8_t level) {
  return level == 0 ? name : fmt::format("{} +{}", name, level);
}

// The order of tests matters. Excellent bits beat level, except on wings, which fall through to
// the level rules. Level 7 and up is gold whatever the options; below that, 0x87 picks out the
// option bits while skipping the level bits, so a level 3 item with luck is light blue and one
// without is orange.
Rgb plain_colour(u32 n, std::uint8_t option, std::uint8_t exc, std::uint8_t level) {
  const bool wings = in(n, code(12, 3), code(12, 6)) || in(n, code(12, 36), code(12, 40)) || n == code(13, 30);
  const u32 group = n / items::rows_per_group;
  if (exc != 0 && !wings) return group < 14 && purple_item(n) ? magenta : green;
  if (exc == 0 && group < 15) {
    if (purple_item(n)) return magenta;
    if (n == code(12, 25) || n == code(14, 28) || n == code(14, 29)) return gold;
  }
  if (level >= 7) return gold;
  if (option & 0x87) return light_blue;
  if (level == 0) return grey;
  if (level <= 2) return pale;
  if (level <= 4) return orange;
  return light_blue;
}

}  // namespace

std::string debug_form(const ItemLabel& l) {
  return zarn_client::debug::Struct("ItemLabel")
      .field("text", l.text)
      .field("r", l.r)
      .field("g", l.g)
      .field("b", l.b)
      .field("bold", l.bold)
      .finish();
}

ItemLabel name_and_colour(u32 n, u32 option_or_amount, std::uint8_t excellent, const items::ItemTable& items,
                          const text_table::TextTable& texts) {
  const auto group = static_cast<std::uint8_t>(n / items::rows_per_group);
  const auto index = static_cast<std::uint8_t>(n % items::rows_per_group);
  std::string name = items.name(group, index);
  if (n == code(12, 15) || n == code(13, 14) || n == code(14, 13) || n == code(14, 14) || n == code(14, 22) ||
      n == code(14, 31) || in(n, code(14, 41), code(14, 44))) {
    return label(std::move(name), gold, true);
  }
  // The full number is an amount here, so this must run before the cast to eight bits: 5000 would
  // turn into 136.
  if (n == code(14, 15)) return label(fmt::format("{} {}", name, option_or_amount), gold, false);
  const auto option = static_cast<std::uint8_t>(option_or_amount);
  // Bits 3 to 6 hold the level. For 0xBC that is 7, with bit 7 adding the skill word and bit 2 the
  // luck word.
  const auto level = static_cast<std::uint8_t>((option >> 3) & 15);
  if (in(n, code(14, 17), code(14, 19))) return label(with_level(std::move(name), level), gold, true);

  std::string text = with_level(std::move(name), level);
  if (option & 0x80) {
    if (n == code(13, 3)) {
      text += " +";
      text += texts.get(summon_word);
    } else {
      text += texts.get(skill_word);
    }
  }
  // Bit 0x40 of the excellent byte belongs to the option amount, which is why it is masked off
  // before the colour is chosen.
  if ((option & 3) != 0 || (excellent & 0x40) != 0) text += texts.get(option_word);
  if (option & 0x04) text += texts.get(luck_word);
  return label(std::move(text), plain_colour(n, option, excellent & 0x3F, level), false);
}

void draw_names(text::Fonts& fonts, gfx::DrawList& list, const ItemLabel& l, float x, float y) {
  const float w = list.logical_width, h = list.logical_height;
  // Written this way the test also rejects NaN, and it keeps the divisor below at 1 or more.
  if (!(w >= 1)) return;
  const auto size = static_cast<float>(draw::ui_text_size(list));
  const std::int32_t t = terrain::truncate_i32(std::floor(fonts.text_width(l.text, size)));
  // Half the text width is turned into whole 640-wide units before it is subtracted. With a
  // 1280-wide list and 101 pixels of text, half is 50, the shift 25, and x 320 starts at pixel
  // 590.
  const std::int32_t shift = terrain::truncate_i32(static_cast<double>(t / 2) * 640.0 / terrain::truncate_i32(w));
  const float x0 = (x - static_cast<float>(shift)) * w / 640.0f;
  const float y0 = (y - 15) * h / 480.0f;
  list.push_text_view();
  // Bold text gets a box one pixel wider.
  const float box_w = static_cast<float>(t) + (l.bold ? 1.0f : 0.0f);
  draw::fill_rect(list, gfx::state::alpha_blend, {x0, y0, box_w, size}, {0, 0, 0, 1});
  const text::Color colour{l.r, l.g, l.b, 1};
  if (l.bold) {
    fonts.push_bold_text(list, x0, y0, l.text, size, colour);
  } else {
    fonts.push_text(list, x0, y0, l.text, size, colour);
  }
  // Puts the UI view back for whatever the caller draws next.
  list.push_ui_view();
}

}  // namespace zarn_3d::ui::item_name
