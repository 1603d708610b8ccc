#pragma once

// The random state of one scene's visuals: effects, map objects, ground
// items, weather, characters and monsters all draw from the same state, so
// the order of the draws decides what the scene shows. Every draw advances
// the state whether or not its value is used.

#include <cstdint>

namespace zarn_3d {

struct SceneRandom {
  std::uint32_t state = 1;
  // How many values were drawn; for tests and inspection, never for visuals.
  std::uint64_t draws = 0;

  // One step of x = x * 214013 + 2531011 (wrapping), then bits 16 to 30.
  constexpr std::int32_t next() {
    state = state * 214013u + 2531011u;
    ++draws;
    return static_cast<std::int32_t>((state >> 16) & 0x7fff);
  }

  // Two records are the same random source when their states are equal,
  // however many draws each has counted.
  friend constexpr bool operator==(const SceneRandom& a, const SceneRandom& b) { return a.state == b.state; }
};

}  // namespace zarn_3d
