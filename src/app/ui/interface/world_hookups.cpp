/*
 * Converts the client library's view of the world into the plain records the interface draws:
 * party rows, overhead markers, skills and the guild page. The party rows are also the input for
 * the markers, so their in_view flag decides who can get one. The last two functions carry the
 * selected skill across sessions of the skill bar, one putting it in and the other reading it out.
 */
#include <zarn_3d/app/ui/interface/world_hookups.hpp>

#include <cmath>

namespace zarn_3d::ui::interface::hookups {

namespace client = zarn_client::client;

std::vector<PartyMember> party_members(std::span<const client::PartyMember> party,
                                       const std::function<bool(std::string_view)>& in_scene,
                                       std::string_view hero_name, bool hero_placed) {
  std::vector<PartyMember> out;
  out.reserve(party.size());
  for (const auto& m : party) {
    // The hero is matched by name and judged by hero_placed, without asking in_scene.
    const bool seen = m.name == hero_name ? hero_placed : in_scene(m.name);
    out.push_back({m.name, m.life, m.max_life, static_cast<std::uint8_t>(seen ? 1 : 0), m.bytes[0], m.bytes[1],
                   m.bytes[2], m.bar});
  }
  return out;
}

std::vector<OverheadMarker> overhead_markers(
    std::span<const PartyMember> members,
    const std::function<std::optional<std::array<float, 2>>(std::string_view)>& head) {
  std::vector<OverheadMarker> out;
  for (const auto& m : members) {
    if (!m.in_view) continue;
    const auto point = head(m.name);
    // A point off every sensible screen is no head to mark.
    if (!point || !std::isfinite((*point)[0]) || !std::isfinite((*point)[1]) || std::abs((*point)[0]) > 1e6f ||
        std::abs((*point)[1]) > 1e6f)
      continue;
    // The limits above keep these casts within the integer range. Fractions are cut towards zero,
    // so 100.9 becomes 100.
    out.push_back({static_cast<std::int32_t>((*point)[0]), static_cast<std::int32_t>((*point)[1]), m.life_tenths});
  }
  return out;
}

HeroSkills hero_skills(const client::HeroState& hero, bool has_raven, std::uint8_t map) {
  HeroSkills h;
  h.skills.assign(hero.skills.begin(), hero.skills.end());
  h.can_command = hero.character_class() == zarn_client::CharacterClass::Dl;
  h.has_raven = has_raven;
  h.energy = hero.energy;
  h.hotkeys = hero.skill_keys;
  h.level = hero.level;
  // This flag covers maps 18 to 23 and stays false on 11 to 17.
  h.in_castle_run = map >= 18 && map <= 23;
  return h;
}

std::optional<GuildSnapshot> guild_snapshot(const client::WorldView& view) {
  // Role 2 yields no snapshot even when guild data is present.
  if (view.guild_role == 2 || !view.guild) return std::nullopt;
  GuildSnapshot g;
  // The guild's mark entry may be missing; name and mark then keep their defaults and the members
  // are still listed.
  if (const auto it = view.guild_marks.find(view.guild_number); it != view.guild_marks.end()) {
    g.name = it->second.name;
    g.mark = it->second.mark;
  }
  for (const auto& m : view.guild->members)
    g.members.push_back({m.name, m.a, m.b, static_cast<std::uint8_t>(m.c)});
  g.score = view.guild->value;
  g.is_master = view.guild_role == 1 ? 1 : 0;
  // Without a hero the member limit keeps its default, as it depends on level, class and command.
  if (view.hero)
    g.member_limit = guild_member_limit(view.hero->level,
                                        view.hero->character_class() == zarn_client::CharacterClass::Dl,
                                        view.hero->command);
  return g;
}

void restore_skill_in_hand(Interface& ui, std::optional<std::uint8_t> remembered) {
  // The flag is kept apart from the number because an absent skill is also stored as 0.
  ui.skill_bar.restore_pending = remembered ? 1 : 0;
  ui.skill_bar.restore_skill = remembered.value_or(0);
}

std::optional<std::uint8_t> skill_to_remember(const Interface& ui, std::span<const std::uint16_t> skills) {
  const auto& bar = ui.skill_bar;
  // While a restore is pending the selection is not yet the remembered one, so nothing is
  // reported. The size check guards the index used next.
  if (bar.restore_pending || bar.selected >= skill_bar::first_command || bar.selected >= skills.size()) return std::nullopt;
  const auto skill = skills[bar.selected];
  // Zero is not remembered, and a number above 255 would be cut to a different skill by the cast.
  if (skill == 0 || skill > 255) return std::nullopt;
  return static_cast<std::uint8_t>(skill);
}

}  // namespace zarn_3d::ui::interface::hookups
