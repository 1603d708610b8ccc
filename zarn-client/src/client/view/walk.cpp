/*
 * Works out where a walker is at a given instant from the walk's start cell, start time and steps.
 * The steps are replayed against the elapsed time; walk_position then gives a whole cell, counting
 * a step in progress as already arrived, while walk_point interpolates between the two cells. No
 * progress is stored between calls.
 */
#include <zarn_client/client/view/walk.hpp>

#include <limits>

namespace zarn_client::client::view {

namespace {

constexpr int dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

struct Progress {
  int x = 0, y = 0;              // the cell before the step in progress, or the end cell
  bool moving = false;           // a step is in progress
  int to_x = 0, to_y = 0;        // its target cell
  double fraction = 0;           // time spent in it / its duration
};

std::int64_t ms_to_ns(std::uint64_t ms) {
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 1'000'000);
  return ms > max ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(ms) * 1'000'000;
}

Progress progress(const Walk& walk, Instant at) {
  Progress p{walk.start_x, walk.start_y};
  if (at < walk.start) return p;
  std::int64_t left = std::chrono::duration_cast<std::chrono::nanoseconds>(at - walk.start).count();
  for (Direction code : walk.steps) {
    int nx = p.x + dx[code & 7];
    int ny = p.y + dy[code & 7];
    // A step off the 256 by 256 grid ends the walk at the last cell inside.
    if (nx < 0 || nx > 255 || ny < 0 || ny > 255) break;
    std::int64_t duration = ms_to_ns(step_duration_ms(walk.step_ms, code));
    // With step_ms 400, a straight then a diagonal step take 400 and 560 ms; at 680 ms, 280 are
    // left, so the fraction is 0.5. A step whose time is exactly used up counts as done, and a
    // zero duration never reaches the division.
    if (duration > left) {
      p.moving = true;
      p.to_x = nx;
      p.to_y = ny;
      p.fraction = static_cast<double>(left) / static_cast<double>(duration);
      return p;
    }
    left -= duration;
    p.x = nx;
    p.y = ny;
  }
  return p;
}

}  // namespace

std::uint64_t step_duration_ms(std::uint64_t step_ms, Direction code) {
  // Odd codes are the straight directions in dx and dy, even ones the diagonals.
  if (code & 1) return step_ms;
  constexpr auto max = std::numeric_limits<std::uint64_t>::max();
  return step_ms > max / 14 ? max / 10 : step_ms * 14 / 10;
}

Pos walk_position(const Pos& stored, const std::optional<Walk>& walk, Instant at) {
  if (!walk) return stored;
  auto p = progress(*walk, at);
  int x = p.moving ? p.to_x : p.x;
  int y = p.moving ? p.to_y : p.y;
  return Pos{stored.map, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
}

WalkPoint walk_point(const Pos& stored, const std::optional<Walk>& walk, Instant at) {
  if (!walk) return {static_cast<float>(stored.x), static_cast<float>(stored.y)};
  auto p = progress(*walk, at);
  if (!p.moving) return {static_cast<float>(p.x), static_cast<float>(p.y)};
  return {static_cast<float>(p.x + (p.to_x - p.x) * p.fraction),
          static_cast<float>(p.y + (p.to_y - p.y) * p.fraction)};
}

}  // namespace zarn_client::client::view
