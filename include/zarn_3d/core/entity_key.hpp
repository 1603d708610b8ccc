#pragma once

// A character or monster as the effects and the world's lookups name it: a
// kind tag and the object id. The hero, the players and the monsters of a
// map share one id space.

#include <cstdint>

namespace zarn_3d {

namespace entity_kind {
inline constexpr std::uint16_t monster = 0;
inline constexpr std::uint16_t player = 1;
inline constexpr std::uint16_t hero = 2;  // the id is not looked at
}  // namespace entity_kind

struct EntityKey {
  std::uint16_t kind = entity_kind::monster;
  std::uint16_t id = 0;

  friend constexpr bool operator==(const EntityKey& a, const EntityKey& b) {
    return a.kind == b.kind && (a.kind == entity_kind::hero || a.id == b.id);
  }
};

}  // namespace zarn_3d
