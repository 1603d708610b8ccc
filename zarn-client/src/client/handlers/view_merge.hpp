#pragma once

// The view maps' merges; each gives true when it changed something (and
// the view is to be published).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zarn_client/proto/msg/server_message.hpp>

#include "client/world.hpp"

namespace zarn_client::items {
class ItemAttrTable;
}
namespace zarn_client::monsters {
class MonsterTable;
}

namespace zarn_client::client::view {

bool merge_players(WorldState& w, const std::vector<proto::msg::SeenPlayer>& list, std::uint16_t hero_id,
                   std::uint8_t map);
bool put_monster(WorldState& w, const monsters::MonsterTable* table, Pos pos, std::uint16_t id,
                 std::uint16_t monster_class, std::optional<std::string> owner, bool summoned);
bool merge_monsters(WorldState& w, const monsters::MonsterTable* table,
                    const std::vector<proto::msg::SeenMonster>& list, std::uint8_t map);
bool merge_summons(WorldState& w, const monsters::MonsterTable* table,
                   const std::vector<proto::msg::SeenSummon>& list, std::uint8_t map);
bool merge_ground(WorldState& w, const std::vector<proto::msg::GroundEntry>& list, std::uint8_t map,
                  const items::ItemAttrTable* items);
bool remove_ground(WorldState& w, const std::vector<std::uint16_t>& ids);
bool object_died(WorldState& w, std::uint16_t id);
bool objects_gone(WorldState& w, const std::vector<std::uint16_t>& ids);
bool object_walked(WorldState& w, std::uint16_t id, std::uint8_t x, std::uint8_t y, std::optional<Direction> dir);
bool player_action(WorldState& w, std::uint16_t id, Direction dir, std::uint8_t action);
bool set_pet_owner(WorldState& w, std::uint16_t id, const std::string& owner);
bool set_player_status(WorldState& w, std::uint16_t id, std::uint8_t status);
// One changed piece of a player's gear (slots 0 to 8); ids not in view and
// other slots change nothing.
bool set_appearance_slot(WorldState& w, std::uint16_t id, const proto::msg::GearChange& piece);
// The guild of another player, kept whether the player is in view or not;
// role 2 is no guild. Only a change of what the view shows counts.
bool set_player_guild(WorldState& w, std::uint16_t id, std::uint32_t number, std::uint8_t role);
// Empties players, monsters, ground drops and the players' guilds.
void clear(WorldState& w);

}  // namespace zarn_client::client::view
