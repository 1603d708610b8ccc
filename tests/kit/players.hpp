#pragma once

// The files a dressed player is drawn from, made by code: a 50-bone player
// skeleton standing still in every action, the five class body parts of
// every class, shadow and angel bodies, a sword, a shield, wings, the pet
// 13-1, and solid-colour textures for all of them. Tests put them in a
// MemorySource; a data tool writes each file under data::data_key(path)
// into a data folder.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/core/data/bmd.hpp>
#include <zarn_3d/core/creatures/character/gear.hpp>

#include <kit/models.hpp>
#include <kit/textures.hpp>

namespace zarn_3d::test {

// The skeleton's bones that the drawing and the tests look at.
namespace player_bone {
inline constexpr std::int16_t hip = 0;
inline constexpr std::int16_t torso = 1;
inline constexpr std::int16_t right_leg = 3;
inline constexpr std::int16_t left_leg = 4;
inline constexpr std::int16_t head = 6;
inline constexpr std::int16_t right_foot = 9;
inline constexpr std::int16_t left_foot = 10;
inline constexpr std::int16_t guild_mark = 26;
inline constexpr std::int16_t right_hand = 33;
inline constexpr std::int16_t shoulder = 34;
inline constexpr std::int16_t left_hand = 42;
inline constexpr std::int16_t back = 47;
}  // namespace player_bone

inline constexpr std::size_t player_bone_count = 50;

// Where each bone stands (model space; the figure faces -y, its right hand
// at -x). Bones not listed stand at the hip.
inline std::array<float, 3> player_bone_position(std::size_t bone) {
  namespace b = player_bone;
  switch (bone) {
    case b::torso: return {0, 0, 125};
    case b::right_leg: return {-10, 0, 55};
    case b::left_leg: return {10, 0, 55};
    case b::head: return {0, 0, 172};
    case b::right_foot: return {-10, -3, 10};
    case b::left_foot: return {10, -3, 10};
    // Turned a quarter about x (below), the mark's point (20, -5, -10) off
    // this bone lands just behind the back.
    case b::guild_mark: return {-20, 4, 135};
    case b::right_hand: return {-34, -8, 100};
    case b::shoulder: return {22, 0, 150};
    case b::left_hand: return {34, -8, 100};
    case b::back: return {0, 13, 135};
    default: return {0, 0, 90};
  }
}

// Every action holds the same still pose for `keys` keys. The root is bone
// 0; every other bone hangs from it.
inline bmd::Bmd player_skeleton(std::size_t actions = 212, std::uint32_t key_count = 2,
                                std::size_t bones = player_bone_count) {
  bmd::Bmd b;
  b.name = "Player";
  for (std::size_t a = 0; a < actions; ++a) b.actions.push_back({key_count, false, {}, 0, false});
  const auto root = player_bone_position(0);
  for (std::size_t i = 0; i < bones; ++i) {
    std::array<float, 3> p = player_bone_position(i);
    if (i != 0) p = {p[0] - root[0], p[1] - root[1], p[2] - root[2]};
    bmd::BmdBone bone{fmt::format("Bone{:02}", i), false, static_cast<std::int16_t>(i == 0 ? -1 : 0), {}};
    // The mark's bone is turned so the mark stands upright on the back.
    const bmd::Vec3 turn = i == std::size_t(player_bone::guild_mark) ? bmd::Vec3{1.5707964f, 0, 0} : bmd::Vec3{};
    for (std::size_t a = 0; a < actions; ++a) {
      bone.keys.push_back(keys(std::vector<bmd::Vec3>(key_count, p), std::vector<bmd::Vec3>(key_count, turn)));
    }
    b.bones.push_back(std::move(bone));
  }
  return b;
}

// A model of boxes, each on a bone of the skeleton (centred on the bone).
struct BoxOnBone {
  std::int16_t bone = 0;
  std::array<float, 3> centre{};
  std::array<float, 3> half{};
  std::string texture;
};
inline bmd::Bmd boxes_model(std::string name, const std::vector<BoxOnBone>& boxes) {
  bmd::Bmd b;
  b.name = std::move(name);
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    b.meshes.push_back(
        box_mesh(boxes[k].centre, boxes[k].half, boxes[k].bone, boxes[k].texture, static_cast<std::uint16_t>(k)));
  }
  return b;
}

// A worn item's own model: one still bone at its origin.
inline bmd::Bmd item_model(std::string name, const std::vector<BoxOnBone>& boxes, std::size_t actions = 1) {
  bmd::Bmd b = boxes_model(std::move(name), boxes);
  for (std::size_t a = 0; a < actions; ++a) b.actions.push_back({2, false, {}, 0, false});
  bmd::BmdBone bone{"Root", false, -1, {}};
  for (std::size_t a = 0; a < actions; ++a) bone.keys.push_back(keys({{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}));
  b.bones.push_back(std::move(bone));
  return b;
}

// The class body part `part` (0 helm or head, 1 armour, 2 pants, 3 gloves,
// 4 boots). The head wears a skin texture, which the class's skin replaces.
inline bmd::Bmd class_part(std::size_t part) {
  namespace b = player_bone;
  switch (part) {
    case 0: return boxes_model("Head", {{b::head, {}, {12, 12, 14}, "skin_head.jpg"}});
    case 1: return boxes_model("Armor", {{b::torso, {}, {20, 12, 30}, "armor.jpg"}});
    case 2: return boxes_model("Pant", {{b::right_leg, {}, {8, 8, 30}, "pant.jpg"}, {b::left_leg, {}, {8, 8, 30}, "pant.jpg"}});
    case 3: return boxes_model("Glove", {{b::right_hand, {}, {6, 6, 6}, "glove.jpg"}, {b::left_hand, {}, {6, 6, 6}, "glove.jpg"}});
    default: return boxes_model("Boot", {{b::right_foot, {}, {8, 12, 10}, "boot.jpg"}, {b::left_foot, {}, {8, 12, 10}, "boot.jpg"}});
  }
}

// The shadow's and the angel's bodies, on the torso.
inline bmd::Bmd shadow_body() { return boxes_model("Shadow", {{player_bone::torso, {}, {18, 10, 60}, "shadow.jpg"}}); }
inline bmd::Bmd angel_body() { return boxes_model("Angel", {{player_bone::torso, {}, {26, 16, 70}, "angel.jpg"}}); }

// A sword (0-0) pointing ahead of the hand, a shield (6-0) before it.
inline bmd::Bmd sword_model() {
  return item_model("Sword01", {{0, {0, -36, 0}, {3, 36, 4}, "sword.jpg"}, {0, {0, 2, 0}, {8, 3, 3}, "sword.jpg"}});
}
inline bmd::Bmd shield_model() { return item_model("Shield01", {{0, {0, -10, 0}, {20, 3, 24}, "shield.jpg"}}); }
inline bmd::Bmd wings_model() {
  return item_model("Wing01", {{0, {-30, 6, 10}, {28, 2, 30}, "wing.jpg"}, {0, {30, 6, 10}, {28, 2, 30}, "wing.jpg"}}, 2);
}
inline bmd::Bmd pet_model() { return item_model("Helper02", {{0, {}, {7, 7, 7}, "pet.jpg"}}, 2); }

// Game path to file bytes.
using DataFiles = std::map<std::string, zarn_client::Bytes>;

inline void add_solid_texture(DataFiles& files, const std::string& path, std::uint8_t r, std::uint8_t g,
                              std::uint8_t b) {
  files[path] = solid_ozj(4, 4, r, g, b);
}

// Everything a dressed player reads: Player\Player.bmd, the 25 class parts
// "{Helm,Armor,Pant,Glove,Boot}Class{01..05}.bmd", Shadow01.bmd and
// Angel.bmd (textures in Npc\), the item models Item\Sword01.bmd,
// Item\Shield01.bmd, Item\Wing01.bmd and Player\Helper02.bmd, the nine skin
// and hair textures and every mesh texture.
inline DataFiles dressed_player_files(std::size_t actions = 212, std::uint32_t key_count = 2) {
  DataFiles files;
  files["Player\\Player.bmd"] = bmd::write_bmd(player_skeleton(actions, key_count));
  constexpr std::array<const char*, 5> parts{"Helm", "Armor", "Pant", "Glove", "Boot"};
  for (std::size_t c = 1; c <= 5; ++c) {
    for (std::size_t p = 0; p < parts.size(); ++p) {
      files[fmt::format("Player\\{}Class{:02}.bmd", parts[p], c)] = bmd::write_bmd(class_part(p));
    }
  }
  files["Player\\Shadow01.bmd"] = bmd::write_bmd(shadow_body());
  files["Player\\Angel.bmd"] = bmd::write_bmd(angel_body());
  files["Item\\Sword01.bmd"] = bmd::write_bmd(sword_model());
  files["Item\\Shield01.bmd"] = bmd::write_bmd(shield_model());
  files["Item\\Wing01.bmd"] = bmd::write_bmd(wings_model());
  files["Player\\Helper02.bmd"] = bmd::write_bmd(pet_model());

  add_solid_texture(files, "Player\\armor.jpg", 40, 90, 200);
  add_solid_texture(files, "Player\\pant.jpg", 60, 60, 140);
  add_solid_texture(files, "Player\\glove.jpg", 150, 110, 60);
  add_solid_texture(files, "Player\\boot.jpg", 90, 60, 30);
  add_solid_texture(files, "Player\\skin_head.jpg", 255, 0, 255);  // always replaced by the class skin
  add_solid_texture(files, "Player\\shadow.jpg", 0, 0, 0);
  add_solid_texture(files, "Npc\\angel.jpg", 240, 240, 200);
  add_solid_texture(files, "Item\\sword.jpg", 210, 210, 220);
  add_solid_texture(files, "Item\\shield.jpg", 160, 40, 30);
  add_solid_texture(files, "Item\\wing.jpg", 230, 230, 255);
  add_solid_texture(files, "Item\\pet.jpg", 250, 200, 40);
  const std::array<const char*, 8> skins{"skin_barbarian_01.jpg", "level_man022.jpg", "skin_wizard_01.jpg",
                                         "level_man01.jpg",       "skin_archer_01.jpg", "level_man033.jpg",
                                         "skin_special_01.jpg",   "level_man02.jpg"};
  for (const char* s : skins) add_solid_texture(files, fmt::format("Player\\{}", s), 230, 180, 150);
  add_solid_texture(files, "Player\\hair_r.jpg", 60, 30, 10);
  return files;
}

// A sword in the right hand and a shield in the left.
inline character::Gear sword_and_shield() {
  character::Gear g;
  g.slots[character::slot::right_hand] = {1, 0, 0, 0, 0, 0};
  g.slots[character::slot::left_hand] = {1, 6, 0, 0, 0, 0};
  return g;
}

}  // namespace zarn_3d::test
