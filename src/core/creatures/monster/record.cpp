// Making a monster, its gear and actions, where it walks, and the sounds
// its set gives.

#include <zarn_3d/core/creatures/monster.hpp>

#include <algorithm>
#include <cstdlib>

#include "common.hpp"

namespace zarn_3d::monster {

using namespace detail;

namespace {

// Room reserved for the path up front, one more than the farthest distance that is still walked.
constexpr std::size_t max_path = 15;
// Farther moves are not walked: the monster is put there.
constexpr int walk_reach = 14;

struct HandBones {
  std::uint16_t type;
  std::size_t right, left;
};
// Type, right bone, left bone. Both hands may share a bone, as in 449, 463 and 471.
constexpr std::array<HandBones, 39> hand_bone_table{{
    {403, 42, 33}, {433, 42, 33}, {404, 19, 14}, {406, 26, 36}, {407, 41, 32}, {408, 41, 32}, {413, 41, 32},
    {411, 29, 38}, {414, 30, 39}, {419, 30, 39}, {432, 30, 39}, {437, 30, 39}, {438, 30, 39}, {456, 30, 39},
    {460, 30, 39}, {421, 26, 35}, {422, 31, 22}, {424, 24, 19}, {425, 25, 16}, {427, 39, 30}, {429, 16, 25},
    {430, 17, 28}, {439, 52, 65}, {443, 20, 33}, {444, 23, 42}, {445, 43, 42}, {447, 55, 70}, {449, 39, 39},
    {450, 27, 38}, {451, 32, 43}, {455, 36, 45}, {458, 27, 18}, {462, 33, 20}, {463, 1, 1},   {467, 29, 49},
    {469, 13, 14}, {470, 56, 42}, {471, 60, 60}, {472, 41, 51},
}};

// A hand slot from a class item: present for flag 1 and an item code.
character::GearSlot hand_slot(const ClassItem& item, std::uint8_t level) {
  // Codes below 634 would wrap the unsigned subtraction, so they count as an empty hand.
  if (item.flag != 1 || item.code < 634) return {};
  const std::uint32_t n = item.code - 634u;
  // Code 3199 gives 3199 - 634 = 2565: shifted by 9 that is 5, and its low byte is 5.
  return {1, static_cast<std::uint8_t>(n >> 9), static_cast<std::uint8_t>(n & 0xff), level, 0, 0};
}

}  // namespace

// A type missing from the table gets 33 and 42, the same pair the player model uses.
std::array<std::size_t, 2> hand_bones_of(std::uint16_t model_type) {
  for (const HandBones& h : hand_bone_table) {
    if (h.type == model_type) return {h.right, h.left};
  }
  return {33, 42};
}

// The player model is returned as a pointer into players, so it is good only as long as players
// keeps it; null when none is loaded.
const model::Model* animating_model(const MonsterClass& row, const MonsterModelMap& models,
                                    const PlayerModels& players) {
  if (row.kind == 1 || row.kind == 2) return players.player ? &*players.player : nullptr;
  return models.get(row.model_type);
}

// Gives nothing unless the tick is attacking or carries a moment.
std::optional<MonsterAttackMoment> attack_moment(const MonsterTick& tick, std::uint16_t monster_id) {
  if (!tick.attacking && !tick.moment) return std::nullopt;
  return MonsterAttackMoment{tick.attacking, tick.counter, monster_id, tick.moment, tick.skill_or_counter};
}

// put_on comes first because the target tile and the ground height are read from the tile, x and y
// it sets. Without terrain the ground counts as 0.
Monster Monster::create(const MonsterClass& row, std::uint8_t tile_x, std::uint8_t tile_y,
                        const terrain::Terrain* terrain) {
  Monster m;
  m.class_row = row;
  m.put_on({tile_x, tile_y});
  m.target_tile = m.tile;
  m.z = (terrain ? terrain->height_at(m.x, m.y) : 0) + row.height;
  m.path.reserve(max_path);
  // A blow queues a sound or two at a time; the scene empties the list
  // each frame, so it never needs to grow in a fight.
  m.sounds.reserve(4);
  const bool player_model = row.kind == 1 || row.kind == 2;
  m.action = player_model ? ActionState{1, 1, 0, 0} : ActionState{};
  m.stand_action = player_model ? 1 : 0;
  m.walk_action = player_model ? 13 : 2;
  m.scale = row.scale;
  m.hand_levels = row.hand_levels;
  m.death_seen = row.death_seen != 0;
  const std::uint16_t st = m.sound_type();
  m.effect_latch = row.variant != 0 && (st == 494 || (st >= 497 && st <= 501));
  return m;
}

// Narrower than kind 1 alone: the model type has to be 227, 228 or 229.
bool Monster::skeleton() const { return kind() == 1 && model_type() >= 227 && model_type() <= 229; }

bool Monster::has_light() const { return sound_type() >= 503 && sound_type() <= 508; }

std::array<std::size_t, 2> Monster::hand_bones() const {
  return kind() == 0 ? hand_bones_of(model_type()) : std::array<std::size_t, 2>{33, 42};
}

// Has to run once the map is known, since attack_action later reads the map stored here. Kind 0
// keeps the stand and walk actions from create; the others get theirs from the weapons they hold.
void Monster::choose_actions(const items::ItemTable& items, std::uint8_t map_index) {
  map = map_index;
  const std::uint16_t c = class_row.class_number;
  if (c == 34 && map == 9) scale = 1.0f;
  // Class 88 has a right-hand level of 8 on maps 8 to 12 and 0 elsewhere, whatever its row says.
  if (any_of(c, {88, 94, 111, 117, 123, 129, 142})) hand_levels[0] = (map >= 8 && map <= 12) ? 8 : 0;
  if (kind() != 1 && kind() != 2) return;
  const Gear g = weapon_gear();
  stand_action = character::Character::stand_action(g, false, false, character::water_map(map), map, items);
  walk_action = character::Character::walk_action(g, false, false, map, false, items);
  action = {stand_action, stand_action, 0, 0};
}

// Action 6 counts as dead: model type 472 then drops both hands, and 467 only the left.
Gear Monster::weapon_gear() const {
  Gear g;
  const bool dead = action.action == 6;
  if (!(dead && model_type() == 472)) {
    g.slots[character::slot::right_hand] = hand_slot(class_row.hand_items[0], hand_levels[0]);
    if (!(dead && model_type() == 467)) {
      g.slots[character::slot::left_hand] = hand_slot(class_row.hand_items[1], hand_levels[1]);
    }
  }
  return g;
}

// Only kind 2 wears parts. All five places from the helm on are overwritten, empty ones included,
// which needs those slots to lie side by side.
Gear Monster::gear() const {
  Gear g = weapon_gear();
  if (kind() == 2) {
    const auto parts = part_gear(class_row, class_row.part_level);
    std::ranges::copy(parts, g.slots.begin() + character::slot::helm);
  }
  return g;
}

// A dying monster doesn't even try the path, and moving is set only when take_path accepts it.
void Monster::set_path(std::span<const Tile> tiles) {
  if (dying == 0 && take_path(tiles)) moving = true;
}

void Monster::set_target_tile(std::uint8_t tx, std::uint8_t ty, const terrain::Terrain* terrain,
                              SceneRandom& random) {
  if (dying != 0) return;
  target_tile = {tx, ty};
  // The larger of the two axis distances. From (10, 10), tile (24, 12) is 14 away and is left to
  // walking, while (25, 12) is 15 away and the monster is moved at once.
  const int reach = std::max(std::abs(int{tx} - int{tile.x}), std::abs(int{ty} - int{tile.y}));
  if (reach <= walk_reach) return;
  put_on(target_tile);
  // Read after put_on, so it is the height at the new place.
  z = terrain ? terrain->height_at(x, y) : 0;
  moving = false;
  stand(random);
}

void Monster::stand(SceneRandom& random) {
  action.set(stand_action);
  random.next();
  // Four bits must all be 0, so one value in sixteen lets the idle sound through. Bit 16 is 0 by
  // then, which is why queue_pair steps the generator again before choosing; without that step the
  // first sound of the pair would always win.
  if ((random.state & 0xF0000) != 0) return;
  if (kind() == 0 || skeleton()) queue_pair(sound_slot::idle, random);
}

// Variant 9 shifts to the second half of a ten-slot set: for model type 470, the idle value 207
// becomes 212. Kind 1 is judged by its model type instead of its variant.
std::uint16_t Monster::sound_offset() const {
  const std::uint16_t v = kind() == 1 ? model_type() : class_row.variant;
  return table::sound_id_base + (v == 9 ? 5 : 0);
}

// s has to be a valid slot index. A slot marked no_sound adds nothing to the queue.
void Monster::queue_slot(std::size_t s) {
  const std::uint16_t value = table::monster_sounds(sound_type())[s];
  if (value != table::no_sound) sounds.push_back(static_cast<std::uint16_t>(value + sound_offset()));
}

// An empty first slot silences the whole pair and leaves the generator untouched, so later random
// choices do not shift.
void Monster::queue_pair(std::size_t first, SceneRandom& random) {
  if (table::monster_sounds(sound_type())[first] == table::no_sound) return;
  random.next();
  queue_slot(first + ((random.state >> 16) & 1));
}

}  // namespace zarn_3d::monster
