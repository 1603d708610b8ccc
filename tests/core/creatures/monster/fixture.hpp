#pragma once

// Monsters for the record and tick tests: class rows, a model map holding
// the kit's beast under a type, and the player skeleton, all without GL.

#include <cstdint>
#include <vector>

#include <zarn_3d/core/creatures/monster.hpp>

#include <kit/monsters.hpp>

namespace zarn_3d::monster::testing_kit {

inline MonsterClass row(std::uint16_t class_number) { return MonsterClass::find(class_number).value(); }

// The beast as the model of `type`, every action at `speed`, action 6 held
// on its last key as the loader marks it.
inline MonsterModelMap beast_as(std::uint16_t type, float speed = 0.5f, std::uint32_t keys = 4) {
  MonsterModelMap map;
  model::Model m;
  m.bmd = test::beast_model("Beast", keys);
  for (auto& a : m.bmd.actions) a.speed = speed;
  m.bmd.actions[6].play_once = true;
  map.models.emplace(type, std::move(m));
  return map;
}

// The still player skeleton at the load-time speeds.
inline PlayerModels skeleton_models() {
  PlayerModels p;
  p.player.emplace();
  p.player->bmd = test::player_skeleton(212, 4, 2);
  character::set_up_player_model(*p.player);
  return p;
}

// A monster of the class on tile (10, 10), its actions chosen for the map.
inline Monster make(std::uint16_t class_number, std::uint8_t map = 0, const terrain::Terrain* t = nullptr) {
  Monster m = Monster::create(row(class_number), 10, 10, t);
  m.choose_actions(items::ItemTable{}, map);
  return m;
}

inline std::vector<Tile> row_of(std::uint8_t x0, std::uint8_t y, std::size_t count) {
  std::vector<Tile> out;
  for (std::size_t k = 0; k < count; ++k) out.push_back({static_cast<std::uint8_t>(x0 + k), y});
  return out;
}

}  // namespace zarn_3d::monster::testing_kit
