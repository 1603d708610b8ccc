/*
 * Runs the skill bar: the slot for the selected skill, a popup with the hero's skills and a row of
 * four commands. The member selected holds two kinds of number: below first_command it is an index
 * into the hero's skill list, from there up it is a command number. Clicks and digit keys set it,
 * and in_hand and the drawing read it back. Drawing and hit testing place the icons through the
 * same function, so both skip the same skills.
 */
#include <zarn_3d/app/ui/interface/skill_bar.hpp>

#include <algorithm>

namespace zarn_3d::ui::interface::skill_bar {
namespace {

constexpr auto interface_state = gfx::state::alpha_test_blend;
constexpr draw::Color bright{1, 0.9f, 0.8f, 1}, dim{0.6f, 0.7f, 0.8f, 1}, reddened{1, 0.5f, 0.5f, 1};
constexpr std::size_t considered = 64, first_row = 20;
constexpr std::size_t cells_per_sheet = 56;  // 8 columns of 7 rows of 36 units in 256

bool command_skill(std::uint32_t s) { return s >= 67 && s <= 72; }

// Must hold before table.kind is called for a skill. The widening comes before the addition, so
// with a 64-bit size_t the largest skill number does not wrap to row 0.
bool has_row(const skills::SkillTable& table, std::uint32_t skill) {
  return (std::size_t{skill} + 1) * skills::row_size <= table.size_bytes();
}

bool in(float v, float lo, float hi) { return v >= lo && v < hi; }

}  // namespace

std::optional<IconCell> icon_cell(std::uint32_t skill) {
  // The cell arithmetic wraps in 8 bits, as the sheets are laid out.
  const auto s = static_cast<std::uint8_t>(skill);
  IconCell c;
  if (skill < 57) {
    // Skills 1 to 56 fill cells 0 to 55. Skill 0 wraps to 255 and is turned away by the check at
    // the end.
    c = {0, static_cast<std::uint8_t>(s - 1)};
  } else if (skill >= first_command && skill <= last_command) {
    c = {2, static_cast<std::uint8_t>(s - first_command)};
  } else {
    c = {1, static_cast<std::uint8_t>(s - 57)};
  }
  // Past the sheet's last cell the rectangle would leave the texture.
  if (c.cell >= cells_per_sheet) return std::nullopt;
  return c;
}

// Gives one entry per skill, in the order of hero.skills, holding the hotkey number bound to it. A
// binding of 0 is an unused key. When two keys hold the same skill the higher one overwrites the
// lower.
std::vector<std::optional<std::uint8_t>> skill_hotkey_codes(const HeroSkills& hero) {
  std::vector<std::optional<std::uint8_t>> codes(hero.skills.size());
  for (std::uint8_t k = 0; k < hero.hotkeys.size(); ++k) {
    const auto bound = hero.hotkeys[k];
    if (bound == 0) continue;
    const auto it = std::ranges::find(hero.skills, bound);
    if (it != hero.skills.end()) codes[static_cast<std::size_t>(it - hero.skills.begin())] = k;
  }
  return codes;
}

std::vector<IconPosition> skill_bar_icon_positions(std::span<const std::uint16_t> skills,
                                                   const skills::SkillTable& table, float row_step) {
  std::vector<std::size_t> listed;
  for (std::size_t i = 0; i < std::min(skills.size(), considered); ++i) {
    const auto s = skills[i];
    if (s == 0 || command_skill(s)) continue;
    if (has_row(table, s) && table.kind(s) == 1) continue;
    listed.push_back(i);
  }
  // Centres the first row on x 320: three icons start at 272 and end at 368, and twenty or more
  // start at 0. Icons past the twentieth start again from the same x, row_step units higher.
  const float x0 = 320 - 16 * static_cast<float>(std::min(listed.size(), first_row));
  std::vector<IconPosition> out;
  out.reserve(listed.size());
  for (std::size_t j = 0; j < listed.size(); ++j) {
    if (j < first_row)
      out.push_back({listed[j], x0 + 32 * static_cast<float>(j), 370});
    else
      out.push_back({listed[j], x0 + 32 * static_cast<float>(j - first_row), 370 - row_step});
  }
  return out;
}

bool unusable(std::uint32_t skill, const skills::SkillTable& table, const HeroSkills& hero) {
  if (has_row(table, skill) && table.kind(static_cast<std::uint16_t>(skill)) == 2) return true;
  switch (skill) {
    case 44: case 45: case 46: case 47: case 57: case 73: case 74:
      return true;
    default:
      break;
  }
  if (hero.in_castle_run && (skill == 49 || skill == 62 || (skill >= first_command && skill <= last_command)))
    return true;
  // Caps the energy at 16 bits, as a plain cast would turn 70000 into 4464.
  const auto energy = static_cast<std::uint16_t>(std::min<std::uint32_t>(hero.energy, 0xFFFF));
  return table.check_use(static_cast<std::uint16_t>(skill), energy, hero.level);
}

SkillBar SkillBar::load(texture::TextureContext ctx) {
  SkillBar bar;
  bar.textures.sheet = texture::load_texture_info(ctx, "Interface\\Skill.jpg");
  bar.textures.sheet2 = texture::load_texture_info(ctx, "Interface\\Skill2.jpg");
  bar.textures.digits = texture::load_texture_info(ctx, "Interface\\FontTest.tga");
  bar.textures.commands = texture::load_texture_info(ctx, "Interface\\command.jpg");
  return bar;
}

// Splits selected at first_command: a command number up to 255 is returned as it is, while an
// index is looked up and gives nothing if it is past the list or its entry is 0.
std::optional<std::uint16_t> SkillBar::in_hand(std::span<const std::uint16_t> skills) const {
  if (selected >= first_command && selected <= 255) return static_cast<std::uint16_t>(selected);
  if (selected < first_command && selected < skills.size() && skills[selected] != 0) return skills[selected];
  return std::nullopt;
}

// A selected command does not count as ready, nor does anything while a restore is still pending.
bool SkillBar::ready(std::span<const std::uint16_t> skills) const {
  return !restore_pending && selected < first_command && selected < skills.size() && skills[selected] != 0;
}

// Selects the remembered skill again. An empty list leaves the request pending for a later call;
// the first filled list ends it even if the skill is not in it, and selected then stays as it was.
void SkillBar::restore(std::span<const std::uint16_t> skills) {
  if (skills.empty()) return;
  const bool was = restore_pending != 0;
  restore_pending = 0;
  if (!was) return;
  const auto it = std::ranges::find(skills, restore_skill);
  if (it != skills.end()) selected = static_cast<std::uint64_t>(it - skills.begin());
}

// Shift with a digit from 1 to 4 picks command 120 to 123 and ends there, using just the first
// such digit. Otherwise, unless alt is held, the digits are tried in order as hotkeys and the last
// one that finds a skill wins.
void SkillBar::digit_keys(std::span<const std::uint8_t> digits, bool shift, bool alt, const HeroSkills& hero) {
  if (hero.can_command && shift) {
    const auto it = std::ranges::find_if(digits, [](std::uint8_t d) { return d >= 1 && d <= 4; });
    if (it != digits.end()) {
      selected = 119u + *it;
      return;
    }
  }
  if (alt) return;
  for (const auto d : digits) select_by_hotkey(*this, d, hero);
}

void SkillBar::select_by_hotkey(SkillBar& bar, std::uint8_t digit, const HeroSkills& hero) {
  const auto codes = skill_hotkey_codes(hero);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == digit && !command_skill(hero.skills[i])) {
      bar.selected = i;
      return;
    }
  }
}

// The slot at the bottom is tested first and reacts with the popup closed too. Icons take clicks
// over 42 units of height though they are drawn 36 high, and they come before the commands, so an
// icon wins where they overlap.
SkillBarHit SkillBar::hit_test(const SkillBar& bar, float x, float y, const HeroSkills& hero,
                               const skills::SkillTable& table) {
  if (hero.skills.empty()) return hit::NoHit{};
  if (in(x, 304, 336) && in(y, 444, 480)) return hit::CurrentSlot{};
  if (!bar.popup_open) return hit::NoHit{};
  for (const auto& p : skill_bar_icon_positions(hero.skills, table, hit_row_step)) {
    if (in(x, p.x, p.x + 32) && in(y, p.y, p.y + 42)) return hit::Skill{p.index};
  }
  if (hero.has_raven && in(y, 330, 366)) {
    for (std::uint32_t k = 0; k < 4; ++k) {
      const float left = 256 + 32 * static_cast<float>(k);
      if (in(x, left, left + 32)) return hit::Command{first_command + k};
    }
  }
  return hit::NoHit{};
}

bool SkillBar::click(float x, float y, const HeroSkills& hero, const skills::SkillTable& table) {
  const auto h = hit_test(*this, x, y, hero, table);
  if (const auto* s = std::get_if<hit::Skill>(&h)) {
    selected = s->index;
    popup_open = 0;
  } else if (const auto* c = std::get_if<hit::Command>(&h)) {
    selected = c->number;
    popup_open = 0;
  } else if (std::holds_alternative<hit::CurrentSlot>(h)) {
    popup_open ^= 1;
  } else {
    return false;
  }
  return true;
}

void SkillBar::draw_icon(const SkillBar& bar, gfx::DrawList& list, const skills::SkillTable& table,
                         const HeroSkills& hero, std::uint32_t skill, float x, float y, draw::Color colour) {
  const auto cell = icon_cell(skill);
  if (!cell) return;
  const Texture& sheet = cell->sheet == 0   ? bar.textures.sheet
                         : cell->sheet == 1 ? bar.textures.sheet2
                                            : bar.textures.commands;
  if (unusable(skill, table, hero)) colour = reddened;
  // Cell 10 is column 2 of row 1, so its corner lies at 64/256 and 36/256.
  const float u = static_cast<float>(cell->cell % 8) * 32 / 256, v = static_cast<float>(cell->cell / 8) * 36 / 256;
  list.push_ui_view();
  draw::push_rect(list, sheet, interface_state, {x, y, 32, 36}, {u, v, 32.0f / 256, 35.0f / 256}, colour);
}

void SkillBar::draw_current(const SkillBar& bar, gfx::DrawList& list, const HeroSkills& hero,
                            const skills::SkillTable& table) {
  if (hero.skills.empty()) return;
  const auto codes = skill_hotkey_codes(hero);
  // The bound check matters because selected may hold a command number or an index past the end of
  // the list.
  const auto digit_of = [&](std::uint64_t index) -> std::optional<std::uint8_t> {
    return index < codes.size() ? codes[index] : std::nullopt;
  };
  if (const auto skill = bar.in_hand(hero.skills)) {
    draw_icon(bar, list, table, hero, *skill, 304, 444, bright);
    if (const auto d = digit_of(bar.selected))
      draw::draw_digits(list, bar.textures.digits, 308, 470, *d, 9, 10, bright);
  }
  if (!bar.popup_open) return;
  for (const auto& p : skill_bar_icon_positions(hero.skills, table, draw_row_step)) {
    draw_icon(bar, list, table, hero, hero.skills[p.index], p.x, p.y, p.index == bar.selected ? bright : dim);
    if (const auto d = codes[p.index]) draw::draw_digits(list, bar.textures.digits, p.x + 4, p.y + 26, *d, 9, 10, bright);
  }
  if (!hero.has_raven) return;
  for (std::uint32_t k = 0; k < 4; ++k) {
    const auto command = first_command + k;
    draw_icon(bar, list, table, hero, command, 256 + 32 * static_cast<float>(k), 330,
              bar.selected == command ? bright : dim);
  }
}

}  // namespace zarn_3d::ui::interface::skill_bar
