#pragma once

// What the world scene needs to feed the party, skill and guild windows
// from the client's view, and the skill in hand across maps. Plain
// functions over the view, so the scene's frame stays a list of calls.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_client/client/view.hpp>

namespace zarn_3d::ui::interface::hookups {

// The view's party with whether each member's character is in the scene
// (the hero's own row: whether the hero is placed).
std::vector<PartyMember> party_members(std::span<const zarn_client::client::PartyMember> party,
                                       const std::function<bool(std::string_view)>& in_scene,
                                       std::string_view hero_name, bool hero_placed);

// The heads of the members in the scene: `head` gives the virtual-screen
// point 100 units above a member's character, none behind the camera or
// out of the scene.
std::vector<OverheadMarker> overhead_markers(
    std::span<const PartyMember> members,
    const std::function<std::optional<std::array<float, 2>>(std::string_view)>& head);

// The hero's skills, hotkeys and numbers for the skill bar.
HeroSkills hero_skills(const zarn_client::client::HeroState& hero, bool has_raven, std::uint8_t map);

// None without a guild (or before its member list came).
std::optional<GuildSnapshot> guild_snapshot(const zarn_client::client::WorldView& view);

// The skill in hand across map changes: the remembered skill to restore,
// and the skill to remember (none while a restore is pending or no skill is
// in hand).
void restore_skill_in_hand(Interface& ui, std::optional<std::uint8_t> remembered);
std::optional<std::uint8_t> skill_to_remember(const Interface& ui, std::span<const std::uint16_t> skills);

}  // namespace zarn_3d::ui::interface::hookups
