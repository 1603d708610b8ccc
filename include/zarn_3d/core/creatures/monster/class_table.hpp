#pragma once

// The built-in classes of monsters, NPCs and summons, by the 16-bit class
// number the server names them with: how a class looks (model kind and
// type, scale, hand items, body parts, meshes, tint), how fast it walks and
// which sound set it uses. Read-only; plain data, no GL.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include <zarn_3d/core/creatures/character/gear.hpp>
#include <zarn_3d/core/creatures/monster/table.hpp>

namespace zarn_3d::monster {

struct ClassItem {
  std::uint16_t flag = 0;  // 1: present
  std::uint16_t code = 0;  // 634 and up an item code, below an NPC part model
  friend bool operator==(const ClassItem&, const ClassItem&) = default;
};

struct MonsterClass {
  std::array<ClassItem, 5> part_items{};  // helm, armour, pants, gloves, boots
  std::array<ClassItem, 2> hand_items{};  // right, left
  std::uint16_t kind = 0;  // 0 monster model, 1 skill model on the player skeleton, 2 player body parts
  std::uint16_t model_type = 0;
  float scale = 1;
  std::int32_t hidden_mesh = -1;
  float speed = 10;  // world units a tick
  float target_alpha = 1;
  std::int32_t effect_mesh = -1;  // -2: a mode of the model draw
  float brightness = 1;
  float height = 0;  // added to the ground height when the monster is made
  std::uint16_t class_number = 0;
  std::array<std::uint8_t, 2> hand_levels{};
  std::uint16_t tint = 0;
  // 9: the second sound set; 403 on type 403: drawn green; any other value
  // on sound types 494 and 497 to 501: the visual flag.
  std::uint16_t variant = 0;
  std::uint8_t lit = 1;  // 0: the ground light counts a tenth
  std::uint8_t death_seen = 0;
  std::uint8_t part_level = 0;
  std::uint8_t part_tint = 0;  // 6 and up: the dark light tint

  // The first row of the class; none for a class the table lacks.
  static std::optional<MonsterClass> find(std::uint16_t class_number);
  // Classes 163 to 173 (odd) look one of two ways: type 474 with a crossbow
  // (flag clear) or type 475 with a staff (flag set). None for others.
  static std::optional<MonsterClass> variant_row(std::uint16_t class_number, bool flag);

  // What monster::load_monster_model loads for the class.
  table::ClassModels class_models() const;

  friend bool operator==(const MonsterClass&, const MonsterClass&) = default;
};
static_assert(sizeof(MonsterClass) == 72);

// Every row in table order.
std::span<const MonsterClass> monster_classes();

// The body-part slots of a player-model class: a present slot for each part
// with its flag set and an item code (634 and up), at the given level.
std::array<character::GearSlot, 5> part_gear(const MonsterClass& row, std::uint8_t level);

// Whether a monster may be aimed at: alive, and not of classes 100 to 110.
bool targetable(bool dying, const MonsterClass& row);

}  // namespace zarn_3d::monster
