#pragma once

// What the monster record's sources share: the sound set slots and small
// tests of the rules.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include <zarn_3d/core/scene_random.hpp>

namespace zarn_3d::monster::detail {

// The first slot of each pair in a monster sound set.
namespace sound_slot {
inline constexpr std::size_t idle = 0;
inline constexpr std::size_t attack = 2;
inline constexpr std::size_t death = 4;
}  // namespace sound_slot

inline bool any_of(std::uint16_t v, std::initializer_list<std::uint16_t> list) {
  return std::ranges::find(list, v) != list.end();
}

// One step; bit 16 of the new state.
inline bool bit16(SceneRandom& random) {
  random.next();
  return ((random.state >> 16) & 1) != 0;
}

}  // namespace zarn_3d::monster::detail
