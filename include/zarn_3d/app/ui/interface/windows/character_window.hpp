#pragma once

// The character window (key C): the hero's name, class, level and
// experience, the five stats with the add-point buttons while points are
// unspent, and the combat numbers the stats and the worn items give. All of
// it is worked out again every frame from the `HudStatus` and the item list.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/app/ui/interface/hud.hpp>

namespace zarn_3d::ui::interface {

struct CharacterTotals {
  std::uint16_t damage_min = 0, damage_max = 0;
  std::uint16_t wizardry_min = 0, wizardry_max = 0;
  std::uint16_t defence = 0, defence_rate = 0;
  friend bool operator==(const CharacterTotals&, const CharacterTotals&) = default;
};

// From the class, stats and level of `hud` and the worn items (slots 0..11)
// of `inventory`; worn-out items count for less, broken ones not at all.
CharacterTotals character_totals(const items::ItemTable& table, const HudStatus& hud,
                                 std::span<const SlotItem> inventory);

// What is left of a value an item gives after its wear: the maximum
// durability from the row's base, the level and the excellent or set bits.
std::uint32_t worn_value(std::uint32_t value, std::uint8_t durability, std::uint8_t base_durability,
                         std::uint8_t level, bool excellent, bool set_item);

// The class title's game text number by class and tier.
std::uint64_t class_title_text(std::uint8_t hero_class, std::uint8_t tier);

// The window's own pictures; the frame is the NPC dialog frame.
struct LevelSet {
  std::optional<texture::TextureInfo> close, name_box, plus, plus_pressed;
  static LevelSet load(texture::TextureContext ctx);
};

struct CharacterWindow {
  static constexpr float x0 = 450;

  struct Draw {
    std::optional<texture::TextureInfo> frame_upper, frame_lower;
    const LevelSet* level = nullptr;
    const HudStatus* hud = nullptr;
    CharacterTotals totals;
    std::string_view name;
    std::array<float, 2> mouse{};
    bool left_held = false;
    float clock_ms = 0;
  };
  static void draw(gfx::DrawList& list, text::Fonts& fonts, const text_table::TextTable& texts, const Draw& args);
};

}  // namespace zarn_3d::ui::interface
