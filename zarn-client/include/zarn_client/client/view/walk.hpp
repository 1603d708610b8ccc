#pragma once

// Where a walking hero stands at a given instant, from the walk the session
// started: the steps are timed from the walk's start, straight steps taking
// step_ms and diagonal ones step_ms * 14 / 10.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include <zarn_client/types.hpp>

namespace zarn_client::client::view {

using Instant = std::chrono::steady_clock::time_point;

struct Walk {
  Instant start{};
  std::uint64_t step_ms = 0;
  std::vector<Direction> steps;  // only the low three bits count
  std::uint8_t start_x = 0;
  std::uint8_t start_y = 0;
  friend bool operator==(const Walk&, const Walk&) = default;
};

// Milliseconds one step of this direction code takes.
std::uint64_t step_duration_ms(std::uint64_t step_ms, Direction code);

struct WalkPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const WalkPoint&, const WalkPoint&) = default;
};

// The hero's cell at `at`: the stored position without a walk; with one, the
// target cell of the step in progress, the start cell before the start, the
// end cell after the last step. A step that would leave the map ends the walk.
Pos walk_position(const Pos& stored, const std::optional<Walk>& walk, Instant at);

// The fractional tile position at `at`: interpolated inside the step in
// progress, else the cell of walk_position.
WalkPoint walk_point(const Pos& stored, const std::optional<Walk>& walk, Instant at);

}  // namespace zarn_client::client::view
