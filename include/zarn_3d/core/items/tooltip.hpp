#pragma once

// The words of the item windows: an item's tooltip as coloured lines, its
// name colour, where a tooltip goes on the screen, repair costs and their
// lines, and the centred information boxes. Pure: the lines are drawn by
// <zarn_3d/app/ui/interface/items/tooltip.hpp>.
//
// Texts are numbers of the game's text table; a number past the table is an
// empty text and its line is still added.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/items/sets.hpp>
#include <zarn_3d/core/items/stats.hpp>
#include <zarn_3d/core/tables/skills.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::items::tooltip {

using Color = std::array<float, 4>;
using zarn_client::ItemData;
using zarn_client::SlotItem;

// One line of a tooltip. A text starting with a line feed is a spacer of
// half a line's height and is not drawn.
struct TooltipLine {
  std::string text;
  std::uint8_t bold = 0;
  std::uint8_t colour = 0;  // a colour code, below
  friend bool operator==(const TooltipLine&, const TooltipLine&) = default;
};
std::string debug_form(const TooltipLine& line);

inline constexpr std::string_view spacer_text = "\n";
inline bool is_spacer(const TooltipLine& line) { return line.text.starts_with('\n'); }

// Colour codes: 0 white, 1 blue, 2 red, 3 gold, 4 green, 5 white on red,
// 6 magenta, 7 white on blue, 8 white on brown, 9 green on slate, 10 grey,
// 11 lilac. Codes past 11 draw white.
Color line_colour(std::uint8_t code);
// The bar behind the line across the box, for codes 5, 7, 8 and 9.
std::optional<Color> line_bar(std::uint8_t code);

enum class TooltipPrice : std::uint8_t { Buy = 0, Sell = 1, None = 2 };

// "1,234,567": a "," before every group of three digits from the right.
std::string format_thousands(std::uint64_t value);

// The text with each "%d" and "%u" replaced by the next number (nothing once
// they run out), each "%s" by the next text (kept once they run out) and
// "%%" by "%"; any other "%" stays.
std::string fill_text(std::string_view text, std::span<const std::uint64_t> numbers,
                      std::span<const std::string_view> texts = {});

// The code of the name line's colour.
std::uint8_t item_name_colour(const ItemData& item, const ItemStats& stats);

struct TooltipSources {
  const ItemTable& items;
  const sets::ItemSets& sets;
  const text_table::TextTable& texts;
  const skills::SkillTable& skills;
};

// The lines of an item's tooltip; `surcharge` is the shop's percent on the
// buying price.
std::vector<TooltipLine> item_tooltip_lines(const ItemData& item, const TooltipSources& from, const HeroNeeds& hero,
                                            TooltipPrice price, std::uint32_t surcharge);

// The interface text size of a logical screen width: 12 below 720, 13
// below 912, 14 below 1152, else 15.
std::uint32_t text_size_for_width(float logical_width);
// A line's height in interface units, and the text height of the lines
// (spacers count half) without the box's 1.1.
float line_height(float logical_width, float logical_height);
float lines_height(std::span<const TooltipLine> lines, float logical_width, float logical_height);
// The drawn box is a tenth higher than its text.
inline float box_height(std::span<const TooltipLine> lines, float logical_width, float logical_height) {
  return lines_height(lines, logical_width, logical_height) * 1.1f;
}

// The top-left anchor of the tooltip box of an item whose horizontal centre
// is anchor_x and top edge anchor_y: above the item, or below it (height in
// cells) when it would start above the screen.
std::array<float, 2> tooltip_position(float logical_width, float logical_height, std::span<const TooltipLine> lines,
                                      float anchor_x, float anchor_y, std::uint8_t item_height);

// Items the smith does not repair.
bool item_needs_no_repair(std::uint32_t code);

struct RepairCost {
  std::uint32_t cost = 0;
  std::uint8_t durability = 0;
  std::uint16_t maximum = 0;
  friend bool operator==(const RepairCost&, const RepairCost&) = default;
};
// `step` raises the cost by 5 % a step.
RepairCost repair_cost(const ItemTable& table, const ItemData& item, std::uint32_t step);
// Over the worn-down items of the inventory that the repair-all covers.
std::uint32_t repair_all_cost(const ItemTable& table, std::span<const SlotItem> inventory, std::uint32_t step);
// The shop's repair-mode tooltip; none for an item it does not repair.
std::optional<std::vector<TooltipLine>> repair_cost_lines(const ItemData& item, const ItemTable& table,
                                                          const text_table::TextTable& texts, std::uint32_t step);

// A line of an information box, centred on x.
struct InfoLine {
  std::string text;
  Color colour{};
  float x = 0, y = 0;
  friend bool operator==(const InfoLine&, const InfoLine&) = default;
};
// Layout 0: a red first line and orange lines below it at (350, 130); 1: a
// yellow name and pale lines at (320, 159); 2: the trade warning, its fourth
// line red. Other layouts give no lines.
std::vector<InfoLine> info_box_lines(std::uint8_t layout, std::span<const std::string> texts,
                                     std::optional<std::string_view> name = std::nullopt);

}  // namespace zarn_3d::items::tooltip
