#pragma once

// The random state of one scene's visuals: effects, map objects, ground
// items, weather, characters and monsters all draw from the same state, so
// the order of the draws decides what the scene shows. Every draw advances
// the state whether or not its value is used.

#include <cstdint>

namespace zarn_3d {

struct SceneRandom {
  std::uint32_t state = 1;

  // One step of x = x * 214013 + 2531011 (wrapping), then bits 16 to 30.
  constexpr std::int32_t next() {
    state = state * 214013u + 2531011u;
    return static_cast<std::int32_t>((state >> 16) & 0x7fff);
  }

  friend constexpr bool operator==(const SceneRandom&, const SceneRandom&) = default;
};

}  // namespace zarn_3d
