#pragma once

// The world record of a player character (the hero, other players, and the
// characters the character and login scenes show): where it stands and
// walks, what it wears, which action it plays and how it changes tick by
// tick. The rules that pick actions, the walking along a path, the 40 ms
// tick and the hero's walking helpers are here, without GL.
//
// Drawing and bone points (Character::draw, bone_point and the rest marked
// below) need the animated skeleton and live in zarn_3d_gfx
// (<zarn_3d/gfx/creatures/character.hpp>); the rest links without it.
//
// Every random draw comes from the scene's one SceneRandom in the order the
// rules give: the order is what the players see.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <zarn_3d/core/creatures/character/gear.hpp>
#include <zarn_3d/core/creatures/character/player_models.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::item_draw {
struct ItemInstance;
}

namespace zarn_3d::character {

struct CharacterDrawArgs;
struct CharacterEffects;

using model::ActionState;
using model::BoneMatrix;
using terrain::Tile;
using Vec3 = std::array<float, 3>;

// Class scale by class index (Dw, Dk, Elf, Mg, Dl).
inline constexpr std::array<float, 5> class_scales{0.9f, 0.9f, 0.88f, 0.95f, 0.92f};

// Class index of a class byte: byte >> 5, 4 when bit 7 is set.
constexpr std::uint8_t class_index(std::uint8_t class_byte) {
  return (class_byte & 0x80) ? 4 : static_cast<std::uint8_t>(class_byte >> 5);
}
constexpr bool is_elf(std::uint8_t class_byte) { return (class_byte & 0xE0) == 0x40; }
constexpr bool in_range(std::uint8_t v, std::uint8_t lo, std::uint8_t hi) { return v >= lo && v <= hi; }
// The fortress maps 18 to 23.
constexpr bool fortress_map(std::uint8_t map) { return in_range(map, 18, 23); }
// Maps where a character swims outside the safe zone: 7, 36, 24 to 29.
constexpr bool water_map(std::uint8_t map) { return map == 7 || map == 36 || in_range(map, 24, 29); }

// The heading toward a point at offset (dx, dy), degrees: 0 faces -y, 90 +x.
float heading_to(float dx, float dy);

// The walking state that monsters share with characters: the path, where on
// it the walker is, position, heading and tile.
struct PathWalker {
  std::vector<Tile> path;     // at most 15 tiles; the first is the walker's own
  std::uint64_t path_index = 0;  // the tile being left
  std::uint8_t sub_step = 0;     // which of the step's four curve points is next
  float x = 0, y = 0;            // world units, 100 a tile
  float z = 0;
  float heading = 0;  // degrees
  Tile tile;

  // Steers toward the next point of the curve through the path's tile
  // centres; true when the path is finished.
  bool path_step();
  // Takes the first 15 tiles and starts at the first; false, taking
  // nothing, for fewer than 2.
  bool take_path(std::span<const Tile> tiles);
  // On the tile's centre with no path; the height is the caller's.
  void put_on(Tile t);
};

// What a pose order gives back.
struct PoseDone {
  friend bool operator==(const PoseDone&, const PoseDone&) = default;
};
struct PoseSound {
  std::uint16_t id = 0;  // for the caller to queue
  friend bool operator==(const PoseSound&, const PoseSound&) = default;
};
struct PoseRefused {
  friend bool operator==(const PoseRefused&, const PoseRefused&) = default;
};
using PoseResult = std::variant<PoseDone, PoseSound, PoseRefused>;

struct CharacterTickResult {
  bool bubble = false;
  Vec3 bubble_point{};
  bool skill_moment = false;
  std::uint8_t skill = 0;
  bool death_end = false;     // the first time the dying action completes
  std::uint8_t footsteps = 0;  // 0 to 2, the hero only
  friend bool operator==(const CharacterTickResult&, const CharacterTickResult&) = default;
};

// Packed boots and gloves of the hero's own slots: bit 0 boots present,
// bits 8 to 15 their level, bit 16 gloves present, bits 24 to 31 their level.
constexpr std::uint32_t pack_boots_gloves(const GearSlot& boots, const GearSlot& gloves) {
  return std::uint32_t{boots.held()} | std::uint32_t{boots.level} << 8 | std::uint32_t{gloves.held()} << 16 |
         std::uint32_t{gloves.level} << 24;
}

class Character : public PathWalker {
 public:
  bool moving = false;
  std::string name;
  std::vector<std::uint16_t> sounds;  // queued by actions; the scene plays and empties it
  std::optional<std::uint32_t> draw_override;
  ActionState action{1, 1, 0, 0};
  ActionState wings_animation{};
  ActionState pet_animation{};
  float head_yaw = 0, head_pitch = 0;
  float target_yaw = 0, target_pitch = 0;
  float scale = 1;
  Vec3 light{0.3f, 0.3f, 0.3f};
  float alpha = 1, target_alpha = 1;
  std::uint32_t effect_flags = 0;
  Vec3 effect_point{};
  std::uint32_t extra_draw_value = 0;
  Gear gear;
  bool first_footstep = false, second_footstep = false;
  bool safe = false;
  bool swimming = false;
  bool event_mark = false;
  std::optional<gfx::TextureId> guild_mark;  // the picture of the character's guild
  bool dead_shown = false;
  bool showcase = false;
  bool full_set = false;
  std::uint8_t class_byte = 0;
  std::uint8_t name_colour = 0;
  std::uint8_t map = 0;
  std::uint8_t attack_counter = 0;
  std::uint8_t skill_counter = 0;  // 0: no skill in progress
  std::uint8_t fade_state = 0;     // 0 none, 1 fading out, 2 faded
  std::uint8_t skill = 0;          // 0 for a normal attack
  std::uint8_t skill_charge = 0;
  std::uint8_t dying_counter = 0;  // 0 while alive
  std::uint8_t run_up = 0;         // 0 to 40; running at 40
  std::uint8_t draw_byte = 0;      // the castle-run weapon carried, 1 to 3

  // A character standing on the tile's centre, facing the direction code.
  static Character create(std::uint8_t class_byte, std::uint8_t tile_x, std::uint8_t tile_y, std::uint8_t direction,
                          std::uint8_t map, const terrain::Terrain* terrain);

  std::uint8_t class_index() const { return character::class_index(class_byte); }
  bool elf() const { return is_elf(class_byte); }

  // ---- actions ----
  static std::uint64_t stand_action(const Gear& gear, bool elf, bool safe, bool swimming, std::uint8_t map,
                                    const items::ItemTable& items);
  static std::uint64_t walk_action(const Gear& gear, bool elf, bool safe, std::uint8_t map, bool running,
                                   const items::ItemTable& items);
  // The stand action for the character's own gear, flags and map.
  std::uint64_t own_stand_action(const items::ItemTable& items) const {
    return stand_action(gear, elf(), safe, swimming, map, items);
  }
  PoseResult take_pose(std::uint8_t direction, std::uint8_t code, const items::ItemTable& items,
                       SceneRandom& random);
  void play_skill(std::uint8_t skill, bool variant, const items::ItemTable& items, SceneRandom& random);
  void hit_reaction(std::uint16_t damage, SceneRandom& random);
  void attack_action(const items::ItemTable& items, SceneRandom& random);

  // ---- gear ----
  void set_gear(const Gear& gear, const items::ItemTable& items);

  // ---- movement and tick ----
  void set_path(std::span<const Tile> tiles);
  CharacterTickResult update(const PlayerModels& models, const terrain::Terrain* terrain, bool is_hero,
                             std::uint32_t boots_gloves, SceneRandom& random);
  void move_along_path(const items::ItemTable& items, const terrain::Terrain* terrain, bool is_hero,
                       std::uint32_t boots_gloves);
  float walk_speed() const;
  // Ticks the walk of those tiles would take (0 to 1000), on a copy.
  std::uint32_t walk_ticks(std::span<const Tile> tiles, const items::ItemTable& items,
                           const terrain::Terrain* terrain, std::uint32_t boots_gloves) const;
  void refresh_tile_flags(const terrain::Terrain* terrain);
  void place_at_tile(std::uint8_t tile_x, std::uint8_t tile_y, const terrain::Terrain* terrain,
                     const items::ItemTable& items);
  void face_point(float px, float py);

  // ---- bone points (zarn_3d_gfx) ----
  // The skeleton animated for the character into `buffer`; a bone's world
  // point for a local point is (M p + T) x scale + position. None without a
  // player model or for a bone the pose lacks.
  std::optional<Vec3> bone_point(const PlayerModels& models, model::ModelPose& buffer, std::size_t bone,
                                 const Vec3& local) const;
  std::optional<Vec3> hand_point(const PlayerModels& models, model::ModelPose& buffer, const Vec3& local) const;
  std::optional<Vec3> hand_origin(const PlayerModels& models, model::ModelPose& buffer) const;
  std::optional<BoneMatrix> hand_matrix(const PlayerModels& models, model::ModelPose& buffer) const;
  // The attachment bone's matrix scaled by the class scale and moved to the
  // character.
  std::optional<BoneMatrix> attach_frame(const PlayerModels& models, model::ModelPose& buffer) const;
  // Points of an already animated buffer: bones first, first + step + 1, ...
  // skipping bones the model marks hidden, at most count.
  std::vector<Vec3> bone_points(const Vec3& local, std::span<const BoneMatrix> buffer,
                                std::span<const bmd::BmdBone> bones, std::size_t first, std::size_t step,
                                std::size_t count) const;
  std::vector<Vec3> body_points(const PlayerModels& models, model::ModelPose& buffer, const Vec3& local) const;
  // Animates the skeleton for the character; false without a player model.
  bool animate_skeleton(const PlayerModels& models, model::ModelPose& buffer) const;

  // ---- drawing (zarn_3d_gfx) ----
  // One player-model figure from its arguments (a character's, or a
  // player-model monster's): shadow, outline, body or angel, guild mark,
  // back, wings, pet and hand items, then the body's effect passes.
  // `scratch` is the scene's one pose with its random words, overwritten.
  static void draw(const PlayerModels& models, item_draw::ItemInstance& scratch, gfx::DrawList& list,
                   const terrain::Terrain* terrain, std::uint8_t map, bool highlight, const CharacterDrawArgs& args,
                   CharacterEffects* effects);
};

// ---- action pieces ----
std::uint64_t weapon_attack_action(const Gear& gear, std::uint8_t attack_counter, const items::ItemTable& items,
                                   SceneRandom& random);
std::uint64_t mounted_attack_action(const Gear& gear, const items::ItemTable& items);
std::optional<std::uint64_t> bow_skill_action(const Gear& gear, bool elf);
std::optional<std::uint16_t> swing_sound(const Gear& gear, SceneRandom& random);
// Reach of a normal attack in tiles.
float attack_reach(bool right_present, std::uint16_t right_number, bool left_present, std::uint16_t left_number);
// The two-hand flag of an item's row; a missing row counts as clear.
bool two_handed(const items::ItemTable& items, const GearSlot& slot);

struct ActionSpeed {
  std::uint64_t action = 0;
  float speed = 0;
  friend bool operator==(const ActionSpeed&, const ActionSpeed&) = default;
};
// The attack and skill actions' speeds for the hero's attack and magic
// speeds, in the order applied (a later entry for the same action wins).
std::vector<ActionSpeed> player_action_speeds(std::uint16_t attack_speed, std::uint16_t magic_speed);
// Nothing without a player model; actions the model lacks are skipped.
void set_player_action_speeds(model::Model* player, std::uint16_t attack_speed, std::uint16_t magic_speed);
// 0.3 without a model or for an action beyond its list.
float action_speed(const model::Model* player, std::uint64_t action);

struct PlayerActionSetting {
  float speed = 0.3f;
  bool clamp = false;  // stops on its last key instead of looping
  friend bool operator==(const PlayerActionSetting&, const PlayerActionSetting&) = default;
};
// What every action of the loaded skeleton plays at, replacing the file's.
PlayerActionSetting player_action_setting(std::size_t action);
void set_up_player_model(model::Model& player);

// The game text number of the class's name.
std::uint32_t class_text_number(std::uint8_t class_byte);

// ---- tick pieces ----
// One step of an animation at `speed`; true when it completed (a held
// action reached its last key, a looping one wrapped). `lead` counts for
// the wrap test only: some figures end their loops that many keys early.
bool advance_action(ActionState& state, const bmd::BmdAction& action, float speed, float lead = 0);
// The action record to advance, when the model has the action with two
// keys or more.
const bmd::BmdAction* animated_action(const model::Model& model, std::uint64_t action);
// Player-model actions that end by going back to standing.
bool returns_to_stand(std::uint64_t action);
// Skill 52 holds its shot at frame 5.
bool holds_skill_52(std::uint8_t skill, std::uint64_t action, float frame);
bool skill_moment(std::uint8_t skill, std::uint64_t action, float frame, std::uint8_t skill_counter);
std::uint16_t death_sound(std::uint8_t map, std::uint8_t class_byte, SceneRandom& random);

// ---- riding ----
// 13-2 or 13-3 outside a safe zone: the mount's item code.
std::optional<std::uint32_t> rides_mount(const Gear& gear, bool safe);
bool rides_dark_horse(const Gear& gear, bool safe);
// 13-3 outside a safe zone on maps 8, 10 and 39 keeps whatever it flies with.
bool keeps_flight_action(const Gear& gear, bool safe, std::uint8_t map);

// A character that is not dying.
inline bool is_alive(const Character& c) { return c.dying_counter == 0; }

}  // namespace zarn_3d::character
