#pragma once

// The effect models and effect textures a world scene's effect pools read,
// made by code: an arrow, the two falling stones and the two stone coffins
// as small boxes on one bone, and soft round glows for the sprites, trails
// and flashes that the arrows, the stone ring and the held sparks make.
// Merged into a world's files by the tests and benchmarks that show model
// effects; header-only, no gtest.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <kit/players.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::test {

// A w x w glow: `colour` at the centre fading to black at the edge, so an
// additive billboard shows a round spot rather than a square.
inline Bytes glow_ozj(std::uint32_t w, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px;
  px.reserve(static_cast<std::size_t>(w) * w * 3);
  const float half = static_cast<float>(w) / 2;
  for (std::uint32_t y = 0; y < w; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float k = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      px.insert(px.end(), {static_cast<std::uint8_t>(r * k), static_cast<std::uint8_t>(g * k),
                           static_cast<std::uint8_t>(b * k)});
    }
  }
  return write_ozj(write_jpeg(w, w, 3, px));
}

// The arrow (247) points along -y, the way it flies; its head is the
// lighter box.
inline bmd::Bmd arrow_model() {
  return item_model("Arrow01", {{0, {0, 0, 0}, {3, 40, 3}, "arrow_shaft.jpg"},
                                {0, {0, -44, 0}, {6, 8, 6}, "arrow_head.jpg"}});
}
inline bmd::Bmd stone_model(std::string name, std::array<float, 3> half) {
  return item_model(std::move(name), {{0, {0, 0, half[2]}, half, "stone.jpg"}});
}
inline bmd::Bmd coffin_model(std::string name) {
  return item_model(std::move(name), {{0, {0, 0, 30}, {25, 55, 30}, "coffin.jpg"}});
}

// Effect models under the paths the pool loads them from (the coffins'
// textures in Monster\), and the effect textures of the kinds named above.
inline DataFiles effect_files() {
  DataFiles files;
  files["Skill\\Arrow01.bmd"] = bmd::write_bmd(arrow_model());
  add_solid_texture(files, "Skill\\arrow_shaft.jpg", 150, 110, 60);
  add_solid_texture(files, "Skill\\arrow_head.jpg", 230, 230, 240);
  files["Skill\\Stone01.bmd"] = bmd::write_bmd(stone_model("Stone01", {14, 12, 10}));
  files["Skill\\Stone02.bmd"] = bmd::write_bmd(stone_model("Stone02", {10, 14, 8}));
  add_solid_texture(files, "Skill\\stone.jpg", 120, 110, 100);
  files["Object12\\StoneCoffin01.bmd"] = bmd::write_bmd(coffin_model("StoneCoffin01"));
  files["Object12\\StoneCoffin02.bmd"] = bmd::write_bmd(coffin_model("StoneCoffin02"));
  add_solid_texture(files, "Monster\\coffin.jpg", 90, 90, 100);
  files["Effect\\Chrome01.jpg"] = glow_ozj(16, 200, 200, 255);
  files["Effect\\Fire01.jpg"] = glow_ozj(32, 255, 150, 60);
  files["Effect\\Spark02.jpg"] = glow_ozj(16, 255, 230, 160);
  files["Effect\\Explotion01.jpg"] = glow_ozj(32, 255, 200, 120);
  files["Effect\\Shiny02.jpg"] = glow_ozj(32, 140, 180, 255);
  files["Effect\\flare01.jpg"] = glow_ozj(32, 200, 220, 255);
  files["Effect\\JointThunder01.jpg"] = glow_ozj(16, 160, 190, 255);
  files["Effect\\smoke01.jpg"] = glow_ozj(32, 90, 90, 90);
  return files;
}

}  // namespace zarn_3d::test
