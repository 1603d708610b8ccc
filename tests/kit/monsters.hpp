#pragma once

// The files monsters, NPCs, mounts, pets, ravens and damage numbers are
// drawn from, made by code: a kind-0 monster (boxes on a small skeleton
// with the eight actions its tick plays), a summon's model on the player
// skeleton, NPC body parts, the two riders and the dark horse, the raven,
// and the digit atlas. Header-only, no gtest: tests put them in a
// MemorySource, a data tool writes each under data::data_key(path).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/core/data/bmd.hpp>

#include <kit/players.hpp>

namespace zarn_3d::test {

// A still figure of `bones` bones, each standing `spacing` above the one
// before (bone 0 at the origin, every other hanging from it), with
// `actions` actions of `key_count` keys.
inline bmd::Bmd still_figure(std::string name, std::size_t bones, std::size_t actions, std::uint32_t key_count,
                             float spacing = 10) {
  bmd::Bmd b;
  b.name = std::move(name);
  for (std::size_t a = 0; a < actions; ++a) b.actions.push_back({key_count, false, {}, 0, false});
  for (std::size_t i = 0; i < bones; ++i) {
    const bmd::Vec3 p{0, 0, i == 0 ? 0.0f : spacing * static_cast<float>(i)};
    bmd::BmdBone bone{fmt::format("Bone{:02}", i), false, static_cast<std::int16_t>(i == 0 ? -1 : 0), {}};
    for (std::size_t a = 0; a < actions; ++a) {
      bone.keys.push_back(keys(std::vector<bmd::Vec3>(key_count, p), std::vector<bmd::Vec3>(key_count, bmd::Vec3{})));
    }
    b.bones.push_back(std::move(bone));
  }
  return b;
}

// The figure with boxes on its bones.
inline bmd::Bmd dressed_figure(bmd::Bmd figure, const std::vector<BoxOnBone>& boxes) {
  bmd::Bmd b = boxes_model(figure.name, boxes);
  b.actions = std::move(figure.actions);
  b.bones = std::move(figure.bones);
  return b;
}

inline constexpr std::size_t monster_bones = 44;  // past the default hand bones 33 and 42

// A four-legged beast of eight actions (so the death action 6 exists):
// body on bone 0, head on bone 4, two more meshes on bones 1 and 2 for the
// passes of some types. Textures "beast_body.jpg" .. "beast_eye.jpg".
inline bmd::Bmd beast_model(std::string name = "Beast", std::uint32_t key_count = 4) {
  return dressed_figure(still_figure(std::move(name), monster_bones, 8, key_count),
                        {{0, {0, 0, 50}, {40, 60, 30}, "beast_body.jpg"},
                         {4, {0, -70, 0}, {18, 18, 18}, "beast_head.jpg"},
                         {1, {0, 60, 40}, {6, 30, 6}, "beast_tail.jpg"},
                         {2, {0, -85, 10}, {4, 4, 4}, "beast_eye.jpg"}});
}

// A summon's own model, worn on the player skeleton like a body part.
inline bmd::Bmd summon_model() {
  namespace b = player_bone;
  return boxes_model("Skeleton", {{b::torso, {}, {18, 10, 34}, "bone.jpg"},
                                  {b::head, {}, {11, 11, 13}, "bone.jpg"},
                                  {b::right_leg, {}, {5, 5, 34}, "bone.jpg"},
                                  {b::left_leg, {}, {5, 5, 34}, "bone.jpg"}});
}

// An NPC of its own model (type 545, "Npc\Man01.bmd") on a skeleton like
// the player's, whose body parts hang from the same bones.
inline bmd::Bmd npc_model() {
  bmd::Bmd skeleton = player_skeleton(8, 2);
  skeleton.name = "Man";
  return dressed_figure(std::move(skeleton), {{player_bone::right_leg, {}, {7, 7, 30}, "man_legs.jpg"},
                                              {player_bone::left_leg, {}, {7, 7, 30}, "man_legs.jpg"}});
}

// An NPC's body part, on the player skeleton's torso.
inline bmd::Bmd npc_part(std::string name, std::string texture) {
  return boxes_model(std::move(name), {{player_bone::torso, {}, {22, 14, 32}, std::move(texture)}});
}

inline constexpr std::size_t horse_bones = 28;  // the breath starts at bone 27

// A horse of eight actions: body on bone 0 lifted to a rider's hip, head
// on bone 27.
inline bmd::Bmd horse_model(std::string name = "DarkHorse") {
  return dressed_figure(still_figure(std::move(name), horse_bones, 8, 4, 4),
                        {{0, {0, 0, 60}, {24, 60, 22}, "horse_body.jpg"},
                         {27, {0, -80, -20}, {10, 22, 12}, "horse_head.jpg"}});
}

inline constexpr std::size_t raven_bones = 12;

// The raven: meshes 0 to 2 its three bodies by level, mesh 3 its wings.
inline bmd::Bmd raven_model() {
  return dressed_figure(still_figure("DarkSpirit", raven_bones, 8, 4, 3),
                        {{0, {0, 0, 0}, {8, 14, 8}, "raven_high.jpg"},
                         {0, {0, 0, 0}, {7, 12, 7}, "raven_mid.jpg"},
                         {0, {0, 0, 0}, {6, 10, 6}, "raven_low.jpg"},
                         {6, {0, 0, 0}, {26, 4, 2}, "raven_wing.jpg"}});
}

// The digit atlas "Interface\FontTest.tga", 256 x 64: digits 0 to 9 in
// 16-pixel cells along the top half, each a block of bars that differs by
// digit, and the marked glyph (a cross) in the first 32 pixels of the
// bottom half. White on transparent.
inline Bytes digit_atlas() {
  constexpr std::uint16_t w = 256, h = 64;
  std::vector<std::uint8_t> rgba(std::size_t{w} * h * 4, 0);
  auto set = [&](std::size_t x, std::size_t y) {
    std::uint8_t* p = &rgba[(y * w + x) * 4];
    p[0] = p[1] = p[2] = p[3] = 255;
  };
  for (std::size_t d = 0; d < 10; ++d) {
    // A frame, and d + 1 rows of the cell's inside filled from the top.
    for (std::size_t y = 2; y < 30; ++y) {
      for (std::size_t x = 2; x < 14; ++x) {
        const bool frame = x == 2 || x == 13 || y == 2 || y == 29;
        if (frame || y < 4 + 2 * (d + 1)) set(d * 16 + x, y);
      }
    }
  }
  for (std::size_t y = 36; y < 62; ++y) {
    for (std::size_t x = 2; x < 30; ++x) {
      const long dx = static_cast<long>(x) - 16, dy = static_cast<long>(y) - 49;
      if (std::labs(dx - dy) < 3 || std::labs(dx + dy) < 3) set(x, y);
    }
  }
  std::vector<std::uint8_t> stored;  // blue, green, red, alpha; bottom row first
  stored.reserve(rgba.size());
  for (std::size_t r = h; r-- > 0;) {
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint8_t* p = &rgba[(r * w + x) * 4];
      stored.insert(stored.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return write_ozt(w, h, stored);
}

// Every file of the monsters' kit, by game path: the beast as monster type
// 415 ("Monster\Monster13.bmd"), the summon of type 227
// ("Skill\Skeleton01.bmd"), the NPC of type 545 ("Npc\Man01.bmd") and
// its parts of types 569 and 571 ("Npc\ManHead01.bmd", "Npc\ManUpper01.bmd"), the mounts and the dark
// horse ("Skill\Rider01.bmd", "Rider02.bmd", "DarkHorse.bmd"), the raven
// ("Skill\DarkSpirit.bmd", its glow "Skill\dkthreebody_r.jpg"), the digit
// atlas, and a texture for every mesh.
inline DataFiles monster_files() {
  DataFiles files;
  files["Monster\\Monster13.bmd"] = bmd::write_bmd(beast_model());
  add_solid_texture(files, "Monster\\beast_body.jpg", 120, 80, 40);
  add_solid_texture(files, "Monster\\beast_head.jpg", 150, 100, 60);
  add_solid_texture(files, "Monster\\beast_tail.jpg", 90, 60, 30);
  add_solid_texture(files, "Monster\\beast_eye.jpg", 250, 40, 20);
  files["Skill\\Skeleton01.bmd"] = bmd::write_bmd(summon_model());
  add_solid_texture(files, "Skill\\bone.jpg", 220, 220, 200);
  files["Npc\\Man01.bmd"] = bmd::write_bmd(npc_model());
  add_solid_texture(files, "Npc\\man_legs.jpg", 50, 50, 90);
  files["Npc\\ManHead01.bmd"] = bmd::write_bmd(npc_part("ManHead", "man_head.jpg"));
  files["Npc\\ManUpper01.bmd"] = bmd::write_bmd(npc_part("ManUpper", "man_upper.jpg"));
  add_solid_texture(files, "Npc\\man_head.jpg", 230, 180, 150);
  add_solid_texture(files, "Npc\\man_upper.jpg", 60, 140, 60);
  files["Skill\\Rider01.bmd"] = bmd::write_bmd(horse_model("Rider01"));
  files["Skill\\Rider02.bmd"] = bmd::write_bmd(horse_model("Rider02"));
  files["Skill\\DarkHorse.bmd"] = bmd::write_bmd(horse_model());
  add_solid_texture(files, "Item\\horse_body.jpg", 200, 200, 210);
  add_solid_texture(files, "Item\\horse_head.jpg", 180, 180, 190);
  add_solid_texture(files, "Skill\\horse_body.jpg", 40, 30, 50);
  add_solid_texture(files, "Skill\\horse_head.jpg", 70, 40, 90);
  files["Skill\\DarkSpirit.bmd"] = bmd::write_bmd(raven_model());
  add_solid_texture(files, "Skill\\raven_high.jpg", 40, 40, 60);
  add_solid_texture(files, "Skill\\raven_mid.jpg", 30, 30, 40);
  add_solid_texture(files, "Skill\\raven_low.jpg", 20, 20, 20);
  add_solid_texture(files, "Skill\\raven_wing.jpg", 10, 10, 10);
  add_solid_texture(files, "Skill\\dkthreebody_r.jpg", 80, 120, 255);
  files["Interface\\FontTest.tga"] = digit_atlas();
  return files;
}

// A beast standing upright with its hand bones (by its type: 33 and 42 by
// default) at its sides, so what it holds shows beside the body: the body
// on bone 0, the head on bone 4.
inline bmd::Bmd armed_figure(std::string name, std::size_t right = 33, std::size_t left = 42) {
  bmd::Bmd f = still_figure(std::move(name), monster_bones, 8, 4);
  const auto place = [&](std::size_t bone, bmd::Vec3 at) {
    for (auto& k : f.bones[bone].keys) k = keys(std::vector<bmd::Vec3>(4, at), std::vector<bmd::Vec3>(4, bmd::Vec3{}));
  };
  place(right, {-38, -10, 70});
  place(left, {38, -10, 70});
  return dressed_figure(std::move(f), {{0, {0, 0, 60}, {22, 16, 50}, "beast_body.jpg"},
                                       {4, {0, 0, 80}, {14, 14, 14}, "beast_head.jpg"}});
}

// A hand item standing up from its grip.
inline bmd::Bmd upright_item(std::string name, std::array<float, 3> half, std::string texture) {
  return item_model(std::move(name), {{0, {0, 0, half[2]}, half, std::move(texture)}});
}

// The armed monsters: class 10 (type 406, "Monster\Monster04.bmd") with
// Sword14 (0-13) in its right hand, and the fortress fighters' two looks,
// types 474 and 475 ("Monster72.bmd", "Monster73.bmd") with CrossBow20
// (4-19) and Staff06 (5-5).
inline DataFiles armed_monster_files() {
  DataFiles files;
  // Type 406 holds its weapons on bones 26 and 36.
  files["Monster\\Monster04.bmd"] = bmd::write_bmd(armed_figure("Monster04", 26, 36));
  files["Monster\\Monster72.bmd"] = bmd::write_bmd(armed_figure("Monster72"));
  files["Monster\\Monster73.bmd"] = bmd::write_bmd(armed_figure("Monster73"));
  files["Item\\Sword14.bmd"] = bmd::write_bmd(upright_item("Sword14", {3, 4, 40}, "sword.jpg"));
  files["Item\\CrossBow20.bmd"] = bmd::write_bmd(upright_item("CrossBow20", {16, 4, 10}, "crossbow.jpg"));
  files["Item\\Staff06.bmd"] = bmd::write_bmd(upright_item("Staff06", {3, 3, 55}, "staff.jpg"));
  add_solid_texture(files, "Item\\sword.jpg", 210, 210, 220);
  add_solid_texture(files, "Item\\crossbow.jpg", 150, 90, 40);
  add_solid_texture(files, "Item\\staff.jpg", 90, 200, 255);
  return files;
}

}  // namespace zarn_3d::test
