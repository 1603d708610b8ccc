#pragma once

// The skill bar: the skill in hand as an icon in the middle of the bottom
// bar, the popup row of the hero's skills above it, the raven's four command
// icons and the digit hotkeys. Its state lives in the interface; the bottom
// bar draws it and the interface input feeds it keys and clicks.
//
// The selection is an index into the hero's skill list (below 120) or a
// raven command number (120 to 255). It is not adjusted when the list
// shrinks: an index past the list simply means no skill in hand.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/tables/skills.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::ui::interface {

// What the world scene tells the bar about the hero, rebuilt every frame.
struct HeroSkills {
  std::vector<std::uint16_t> skills;  // in the hero's order; 0 an empty entry
  bool can_command = false;           // the class commands a raven
  bool has_raven = false;             // a raven of the hero's own is in the scene
  std::uint32_t energy = 0;
  std::array<std::uint8_t, 10> hotkeys{};  // the skill bound to digit k, 0 none
  std::uint16_t level = 1;
  bool in_castle_run = false;  // maps 18 to 23
};

}  // namespace zarn_3d::ui::interface

namespace zarn_3d::ui::interface::skill_bar {

using texture::TextureInfo;
using Texture = std::optional<TextureInfo>;

inline constexpr std::uint32_t first_command = 120, last_command = 123;

struct SkillBarTextures {
  Texture sheet, sheet2, digits, commands;
};

namespace hit {
struct NoHit {
  friend bool operator==(const NoHit&, const NoHit&) = default;
};
struct CurrentSlot {
  friend bool operator==(const CurrentSlot&, const CurrentSlot&) = default;
};
struct Skill {
  std::size_t index = 0;
  friend bool operator==(const Skill&, const Skill&) = default;
};
struct Command {
  std::uint32_t number = 0;
  friend bool operator==(const Command&, const Command&) = default;
};
}  // namespace hit
using SkillBarHit = std::variant<hit::NoHit, hit::CurrentSlot, hit::Skill, hit::Command>;

struct IconPosition {
  std::size_t index = 0;  // into the hero's skills
  float x = 0, y = 0;
  friend bool operator==(const IconPosition&, const IconPosition&) = default;
};

// The drawing puts the second row 46 above the first, the hit test 52.
inline constexpr float draw_row_step = 46, hit_row_step = 52;

// Where a skill's icon comes from; none past the sheet's 56 cells.
struct IconCell {
  std::uint8_t sheet = 0;  // 0 the first skill sheet, 1 the second, 2 the commands
  std::uint8_t cell = 0;
  friend bool operator==(const IconCell&, const IconCell&) = default;
};
std::optional<IconCell> icon_cell(std::uint32_t skill);

// Per skill, the digit whose hotkey selects it; a later slot naming the same
// skill wins.
std::vector<std::optional<std::uint8_t>> skill_hotkey_codes(const HeroSkills& hero);

// The popup's listed skills (the first 64 entries, no empty ones, no 67 to
// 72, none the table marks as passive), 20 to the first row.
std::vector<IconPosition> skill_bar_icon_positions(std::span<const std::uint16_t> skills,
                                                   const skills::SkillTable& table, float row_step);

// Whether the icon shows reddened: the skill cannot be used now.
bool unusable(std::uint32_t skill, const skills::SkillTable& table, const HeroSkills& hero);

struct SkillBar {
  std::uint64_t selected = 0;
  SkillBarTextures textures;
  std::uint8_t restore_pending = 0;
  std::uint16_t restore_skill = 0;
  std::uint8_t popup_open = 0;

  static SkillBar load(texture::TextureContext ctx);

  // The command number, or the listed skill at the selection; none for an
  // index past the list or an empty entry.
  std::optional<std::uint16_t> in_hand(std::span<const std::uint16_t> skills) const;
  // False while a restore is pending.
  bool ready(std::span<const std::uint16_t> skills) const;

  // At the start of each input: once the hero's skills are known, the
  // remembered skill is selected when the hero still has it.
  void restore(std::span<const std::uint16_t> skills);
  // The digit keys of a frame: Shift+1..4 picks a raven command for a hero
  // who may command one, else each digit its hotkey (not with Alt).
  void digit_keys(std::span<const std::uint8_t> digits, bool shift, bool alt, const HeroSkills& hero);
  static void select_by_hotkey(SkillBar& bar, std::uint8_t digit, const HeroSkills& hero);
  static SkillBarHit hit_test(const SkillBar& bar, float x, float y, const HeroSkills& hero,
                              const skills::SkillTable& table);
  // A left press on the bar: true when it hit something (sound 25 is the
  // caller's).
  bool click(float x, float y, const HeroSkills& hero, const skills::SkillTable& table);

  static void draw_current(const SkillBar& bar, gfx::DrawList& list, const HeroSkills& hero,
                           const skills::SkillTable& table);
  static void draw_icon(const SkillBar& bar, gfx::DrawList& list, const skills::SkillTable& table,
                        const HeroSkills& hero, std::uint32_t skill, float x, float y, draw::Color colour);
};

}  // namespace zarn_3d::ui::interface::skill_bar
