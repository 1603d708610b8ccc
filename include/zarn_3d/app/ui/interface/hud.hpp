#pragma once

// The bottom bar: the bar artwork, the life and mana orbs, the AG and SD
// gauges, the experience bar, the window buttons with their hints, the
// quick-item slots with their counts and the shown tile. It only draws; its
// buttons are hit-tested by the interface input and clicked by the
// interface click. `HudStatus` is the hero's per-frame summary that the bar
// and the character window read; the world scene builds it every frame.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_client/client/view.hpp>
#include <zarn_client/types.hpp>

namespace zarn_3d::ui::interface {

using zarn_client::SlotItem;

namespace item_models {
struct ItemModelDrawer;
}

// The hero's numbers of the bottom bar, the character window and the clicks.
struct HudStatus {
  std::uint64_t next_level_exp = 100;  // total experience at which the next level begins
  std::uint32_t exp = 0;
  std::uint16_t level = 1;
  std::uint16_t life = 0, life_max = 0;
  std::uint16_t mana = 0, mana_max = 0;
  std::uint16_t sd = 0, sd_max = 0;
  std::uint16_t ag = 0, ag_max = 0;
  std::uint8_t tile_x = 0, tile_y = 0;
  std::uint16_t strength = 0, agility = 0, vitality = 0, energy = 0;
  std::uint16_t command = 0;       // class 4 only
  std::uint16_t points = 0;        // unspent level-up points
  std::uint16_t attack_speed = 0;  // 0 while the library has none
  std::uint8_t hero_class = 0;     // 0..4
  std::uint8_t tier = 1;           // 1..3
  bool life_orb_green = false;
  bool safe_zone = false;

  // The --demo-interface numbers: half life, a level-30 swordsman.
  static HudStatus sample();
  // Offline without sample numbers: a fresh level-1 hero.
  static HudStatus offline_default();
  friend bool operator==(const HudStatus&, const HudStatus&) = default;
};

// The total experience at which a hero of `level` reaches the next level;
// 0 for level 0.
std::uint64_t level_up_experience(std::uint32_t level);

// From the hero record in play; the tile and the safe-zone flag are the
// world's to add (`safe_zone` stays false here).
HudStatus hud_status(const zarn_client::client::HeroState& hero, std::uint8_t tile_x, std::uint8_t tile_y);

// One quick-item slot: the code (group x 512 + index) and level it looks for.
struct QuickSlot {
  std::uint16_t code = 0;
  std::uint8_t level = 0, spare = 0;
  friend bool operator==(const QuickSlot&, const QuickSlot&) = default;
};
inline constexpr std::array<QuickSlot, 3> start_quick_slots{{{14 * 512 + 0, 0, 0}, {14 * 512 + 4, 0, 0},
                                                              {14 * 512 + 8, 0, 0}}};

// The bag items a quick slot would use, first the one used next: the code's
// family from its highest code down, each code's items from the highest bag
// slot down. Equipment slots never count.
std::vector<SlotItem> find_quick_item(std::span<const SlotItem> inventory, std::uint16_t code, std::uint8_t level);
// The stack counts summed per slot.
std::array<std::uint32_t, 3> quick_item_counts(const std::array<QuickSlot, 3>& slots,
                                               std::span<const SlotItem> inventory);

// In the item-model pass: each slot's next item as its model in the slot's
// 20 x 20 cell (x 208, 239, 270 at y 454); an empty slot draws nothing.
void draw_quick_items(item_models::ItemModelDrawer& drawer, gfx::DrawList& list,
                      const std::array<QuickSlot, 3>& slots, std::span<const SlotItem> inventory);

// Side-window flags as the bar reads them: party, character, inventory,
// move list, guild.
using HudWindows = std::array<std::uint8_t, 5>;

// The fifteen pictures of the bar; an empty slot draws nothing.
struct Hud {
  enum Picture : std::uint8_t {
    BarLeft, BarMiddle, BarRight, Corners, LifeOrb, ManaOrb, LifeOrbGreen, PartyLit, CharacterLit, InventoryLit,
    MoveListLit, GuildLit, AgFill, SdFill, Digits
  };
  std::array<std::optional<texture::TextureInfo>, 15> textures;

  static Hud load(texture::TextureContext ctx);

  void draw_frame(gfx::DrawList& list) const;
  void draw_experience(text::Fonts& fonts, const text_table::TextTable& texts, gfx::DrawList& list,
                       std::array<float, 2> mouse, const HudStatus& hud) const;
  void draw_ag_gauge(text::Fonts& fonts, const text_table::TextTable& texts, gfx::DrawList& list,
                     std::array<float, 2> mouse, const HudStatus& hud) const;
  void draw_sd_gauge(text::Fonts& fonts, const text_table::TextTable& texts, gfx::DrawList& list,
                     std::array<float, 2> mouse, const HudStatus& hud) const;
  // The orbs, the window buttons with their hints, the skill bar's icon
  // (drawn by `skill_icon` when given) and the numbers.
  void draw_main(text::Fonts& fonts, const text_table::TextTable& texts, gfx::DrawList& list,
                 std::array<float, 2> mouse, const HudStatus& hud, const HudWindows& windows,
                 const std::array<std::uint32_t, 3>& quick_counts,
                 const std::function<void(gfx::DrawList&)>& skill_icon = {}) const;
};

// The experience bar's numbers: the fill 0..1 and the whole tenths shown.
struct ExperienceFill {
  float fill = 0;
  std::uint32_t tenths = 0;
  friend bool operator==(const ExperienceFill&, const ExperienceFill&) = default;
};
ExperienceFill experience_fill(const HudStatus& hud);
// The height of an orb's empty part, 0..48; a maximum of 0 shows an empty orb.
float orb_empty(std::uint16_t current, std::uint16_t maximum);
// A gauge's shown value and fill height 0..36.
struct GaugeFill {
  std::uint16_t current = 0, maximum = 1;
  std::uint32_t height = 0;
  friend bool operator==(const GaugeFill&, const GaugeFill&) = default;
};
GaugeFill gauge_fill(std::uint16_t current, std::uint16_t maximum);

}  // namespace zarn_3d::ui::interface
