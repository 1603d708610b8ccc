#pragma once

// Writers of a map's object files: the placement file (the reader's
// records, scrambled as the game stores them) and small object models made
// by code, plus a town of map 0 (a few houses, trees, street lights, a
// bonfire and a fence) and the coin model money piles are drawn with.
// Header-only and free of the test framework, so tests and the demo data
// generator make the same files.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/core/data/bmd.hpp>
#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_3d/core/map/objects.hpp>

#include <kit/models.hpp>
#include <kit/players.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::test {

// ---- the placement file ----

// The plain file: two unread bytes, the count (the records' number unless
// given) and the 30-byte records.
inline Bytes placement_plain(std::span<const objects::ObjectPlacement> records,
                             std::optional<std::int16_t> count = std::nullopt) {
  const auto n = static_cast<std::uint16_t>(count.value_or(static_cast<std::int16_t>(records.size())));
  Bytes out{0, 0, static_cast<std::uint8_t>(n & 0xff), static_cast<std::uint8_t>(n >> 8)};
  auto f32 = [&](float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
  };
  for (const auto& r : records) {
    out.push_back(static_cast<std::uint8_t>(r.type & 0xff));
    out.push_back(static_cast<std::uint8_t>(r.type >> 8));
    for (float v : r.position) f32(v);
    for (float v : r.angles) f32(v);
    f32(r.scale);
  }
  return out;
}

// As stored: the plain file under the terrain files' 16-byte scramble.
inline Bytes placement_file(std::span<const objects::ObjectPlacement> records,
                            std::optional<std::int16_t> count = std::nullopt) {
  return data::scramble_terrain_file(placement_plain(records, count));
}

inline std::pair<std::string, Bytes> placement_entry(std::uint8_t map,
                                                     std::span<const objects::ObjectPlacement> records) {
  return {objects::placement_path(map), placement_file(records)};
}

// ---- object models ----

// A still model of boxes on one root bone, with `actions` actions of
// `keys` keys.
inline bmd::Bmd object_model(std::string name, const std::vector<BoxOnBone>& boxes, std::size_t actions = 1,
                             std::uint32_t keys_per_action = 2) {
  bmd::Bmd b = boxes_model(std::move(name), boxes);
  bmd::BmdBone bone{"Root", false, -1, {}};
  for (std::size_t a = 0; a < actions; ++a) {
    b.actions.push_back({keys_per_action, false, {}, 0, false});
    bone.keys.push_back(keys(std::vector<bmd::Vec3>(keys_per_action, bmd::Vec3{}),
                             std::vector<bmd::Vec3>(keys_per_action, bmd::Vec3{})));
  }
  b.bones.push_back(std::move(bone));
  return b;
}

// A model of `bones` bones in a row up the z axis, 10 apart, one box on the
// root: for effects placed at bones.
inline bmd::Bmd boned_model(std::size_t bones, std::size_t meshes = 1) {
  bmd::Bmd b;
  b.name = "Boned";
  for (std::size_t m = 0; m < meshes; ++m) {
    b.meshes.push_back(box_mesh({0, 0, 20.0f * static_cast<float>(m)}, 10, 0, fmt::format("mesh{}.jpg", m),
                                static_cast<std::uint16_t>(m)));
  }
  b.actions.push_back({2, false, {}, 0, false});
  for (std::size_t i = 0; i < bones; ++i) {
    const bmd::Vec3 p = i == 0 ? bmd::Vec3{} : bmd::Vec3{0, 0, 10};
    b.bones.push_back({fmt::format("Bone{}", i), false, static_cast<std::int16_t>(i == 0 ? -1 : i - 1),
                       {keys({p, p}, {{0, 0, 0}, {0, 0, 0}})}});
  }
  return b;
}

// The names map 0's load reads, slot by slot: (slot, file).
inline std::vector<std::pair<std::size_t, std::string>> map0_model_names() {
  std::vector<std::pair<std::size_t, std::string>> out;
  for (const objects::ModelGroup& g : objects::map0_model_groups) {
    for (std::size_t k = 1; k <= g.count; ++k) out.emplace_back(g.first + k - 1, fmt::format("{}{:02}.bmd", g.name, k));
  }
  return out;
}

// ---- a town of map 0 ----

namespace map0_type {
inline constexpr std::uint16_t tree = 0;
inline constexpr std::uint16_t bonfire = 52;
inline constexpr std::uint16_t fence = 81;
inline constexpr std::uint16_t street_light = 90;
inline constexpr std::uint16_t house = 115;
}  // namespace map0_type

inline bmd::Bmd town_tree() {
  return object_model("Tree01", {{0, {0, 0, 60}, {10, 10, 60}, "bark.jpg"}, {0, {0, 0, 150}, {55, 55, 45}, "leaves.jpg"}});
}
inline bmd::Bmd town_house() {
  return object_model("House01", {{0, {0, 0, 90}, {150, 110, 90}, "wall.jpg"}, {0, {0, 0, 200}, {165, 125, 20}, "roof.jpg"}});
}
// Mesh 1 is the lamp, drawn bright as the street light's blend mesh.
inline bmd::Bmd town_street_light() {
  return object_model("StreetLight01",
                      {{0, {0, 0, 100}, {5, 5, 100}, "pole.jpg"}, {0, {0, 0, 210}, {16, 16, 14}, "lamp.jpg"}});
}
inline bmd::Bmd town_bonfire() {
  return object_model("Bonfire01", {{0, {0, 0, 12}, {40, 40, 12}, "logs.jpg"}, {0, {0, 0, 45}, {22, 22, 25}, "flame.jpg"}});
}
inline bmd::Bmd town_fence() { return object_model("Fence01", {{0, {0, 0, 30}, {120, 6, 30}, "fence.jpg"}}); }

// The coin of money piles, "Item\Gold01.bmd", lying flat.
inline bmd::Bmd coin_model() { return item_model("Gold01", {{0, {0, 0, 2}, {7, 7, 2}, "gold.jpg"}}); }

// The town's placements around tile (128, 128): houses, trees along a
// street, two street lights, a bonfire and a fence.
inline std::vector<objects::ObjectPlacement> town_placements() {
  namespace t = map0_type;
  return {
      {t::house, {12450, 13150, 0}, {0, 0, 0}, 1},       {t::house, {13150, 13250, 0}, {0, 0, 90}, 1},
      {t::tree, {12650, 12600, 0}, {0, 0, 0}, 1},        {t::tree, {12900, 13050, 0}, {0, 0, 30}, 1.2f},
      {t::tree, {13050, 12900, 0}, {0, 0, 60}, 0.9f},    {t::street_light, {12750, 12950, 0}, {0, 0, 0}, 1},
      {t::street_light, {12950, 12750, 0}, {0, 0, 0}, 1}, {t::bonfire, {12650, 12650, 0}, {0, 0, 0}, 1},
      {t::fence, {12600, 12850, 0}, {0, 0, 90}, 1},
  };
}

// Every file of the town: its models and textures in "Object1\" and the
// placement file, plus the coin and the sword of the players' kit for the
// ground. Game path to bytes.
inline DataFiles town_files() {
  DataFiles files;
  files["Object1\\Tree01.bmd"] = bmd::write_bmd(town_tree());
  files["Object1\\House01.bmd"] = bmd::write_bmd(town_house());
  files["Object1\\StreetLight01.bmd"] = bmd::write_bmd(town_street_light());
  files["Object1\\Bonfire01.bmd"] = bmd::write_bmd(town_bonfire());
  files["Object1\\Fence01.bmd"] = bmd::write_bmd(town_fence());
  add_solid_texture(files, "Object1\\bark.jpg", 110, 70, 35);
  add_solid_texture(files, "Object1\\leaves.jpg", 40, 140, 50);
  add_solid_texture(files, "Object1\\wall.jpg", 200, 180, 150);
  add_solid_texture(files, "Object1\\roof.jpg", 150, 50, 40);
  add_solid_texture(files, "Object1\\pole.jpg", 60, 60, 70);
  add_solid_texture(files, "Object1\\lamp.jpg", 255, 230, 140);
  add_solid_texture(files, "Object1\\logs.jpg", 90, 55, 30);
  add_solid_texture(files, "Object1\\flame.jpg", 250, 140, 30);
  add_solid_texture(files, "Object1\\fence.jpg", 130, 100, 60);
  const auto placements = town_placements();
  auto [path, bytes] = placement_entry(0, placements);
  files[path] = std::move(bytes);
  files["Item\\Gold01.bmd"] = bmd::write_bmd(coin_model());
  add_solid_texture(files, "Item\\gold.jpg", 240, 200, 40);
  files["Item\\Sword01.bmd"] = bmd::write_bmd(sword_model());
  add_solid_texture(files, "Item\\sword.jpg", 210, 210, 220);
  return files;
}

}  // namespace zarn_3d::test
