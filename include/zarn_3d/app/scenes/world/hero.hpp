#pragma once

// The hero's own walking and looking helpers: the step codes of a path, the
// time per step sent with a walk, and where the head and body turn toward
// the mouse. Mouse positions are in the 640 x 480 interface screen.
//
// All inline: small rules the world scene's input and its tests share.

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <zarn_3d/core/creatures/character.hpp>

namespace zarn_3d::scenes::world::hero {

using terrain::Tile;

// The direction code of a one-tile step; none for any other difference.
inline std::optional<std::uint8_t> step_direction(Tile from, Tile to) {
  const int dx = int{to.x} - int{from.x};
  const int dy = int{to.y} - int{from.y};
  // Codes by (dy + 1) * 3 + (dx + 1); 255 for no step.
  constexpr std::uint8_t codes[9] = {0, 1, 2, 7, 255, 3, 6, 5, 4};
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return std::nullopt;
  const std::uint8_t code = codes[(dy + 1) * 3 + (dx + 1)];
  if (code == 255) return std::nullopt;
  return code;
}

// The codes of the path's steps; pairs that are no one-tile step are left out.
inline std::vector<std::uint8_t> path_steps(std::span<const Tile> tiles) {
  std::vector<std::uint8_t> out;
  for (std::size_t k = 1; k < tiles.size(); ++k) {
    if (const auto code = step_direction(tiles[k - 1], tiles[k])) out.push_back(*code);
  }
  return out;
}

// Milliseconds per straight step for a walk of `ticks` ticks: a straight
// step counts 1.0, a diagonal 1.4, the sum at least 1.
inline std::uint64_t walk_time(std::span<const std::uint8_t> codes, std::uint32_t ticks) {
  double weighted = 0;
  for (std::uint8_t c : codes) weighted += (c % 2 == 1) ? 1.0 : 1.4;
  if (weighted < 1.0) weighted = 1.0;
  return static_cast<std::uint64_t>(std::round(static_cast<double>(ticks) * 40.0 / weighted));
}

struct HeadAngles {
  float yaw = 0, pitch = 0;
};

// The head turned toward the mouse, at most 60 degrees either side of the
// body (written in 0..360), and nodding with the mouse's height.
inline HeadAngles head_angles(float mouse_x, float mouse_y, std::uint32_t viewport_width, float heading) {
  const float dx = mouse_x - static_cast<float>(viewport_width / 2);
  const float dy = mouse_y - 180;
  const float a = std::fmod(std::trunc(heading + character::heading_to(dx, dy)) + 315, 360.0f);
  const float c = std::fmin(std::fmax(a, 120.0f), 240.0f);
  return {a >= 180 ? c - 180 : c + 180, (180 - std::fmin(mouse_y, 480.0f)) * 0.05f};
}

// The heading the body takes toward the mouse.
inline float mouse_heading(float mouse_x, float mouse_y, std::uint32_t viewport_width) {
  const float dx = static_cast<float>(viewport_width / 2) - mouse_x;
  const float dy = 180 - mouse_y;
  return std::fmod(405 - std::trunc(character::heading_to(dx, dy)), 360.0f);
}

}  // namespace zarn_3d::scenes::world::hero
