#pragma once

// What stands on a map besides the ground and the characters: the records
// of the placed objects, the placement file, the per-map set-up applied
// while loading, the seats, map 30's fixed siege pieces, falling stones, and
// the rules of the object frame that need no graphics (the animation step,
// the fade, the view tests, bone points). Loading the models, the update
// and the drawing live in <zarn_3d/gfx/map/objects.hpp>.
//
// Objects are named by their type, the index of their model slot.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/data/source.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/water.hpp>
#include <zarn_client/bytes.hpp>

namespace zarn_3d::objects {

using Vec3 = std::array<float, 3>;
using model::ActionState;
using model::BoneMatrix;

inline constexpr std::size_t model_slots = 160;
inline constexpr std::size_t map30_model_slots = 481;
// Map 30's siege pieces use the slot past the placement file's types.
inline constexpr std::size_t siege_slot = 480;
inline constexpr std::size_t max_seats = 200;
inline constexpr std::size_t max_debris = 200;

// The model slots of a map.
constexpr std::size_t slot_count(std::uint8_t map) { return map == 30 ? map30_model_slots : model_slots; }

// Map 0 names its models by kind: slot first + k - 1 holds
// "{name}{k:02}.bmd" for k from 1 to count; slots of no group stay empty.
struct ModelGroup {
  std::string_view name;
  std::size_t first;
  std::size_t count;
};
inline constexpr std::array<ModelGroup, 39> map0_model_groups{{
    {"Tree", 0, 13},          {"Grass", 20, 8},          {"Stone", 30, 5},         {"StoneStatue", 40, 3},
    {"SteelStatue", 43, 1},   {"Tomb", 44, 3},           {"FireLight", 50, 2},     {"Bonfire", 52, 1},
    {"DoungeonGate", 55, 1},  {"MerchantAnimal", 56, 2}, {"TreasureDrum", 58, 1},  {"TreasureChest", 59, 1},
    {"Ship", 60, 1},          {"SteelWall", 65, 3},      {"SteelDoor", 68, 1},     {"StoneWall", 69, 6},
    {"StoneZarnWall", 75, 4}, {"Bridge", 80, 1},         {"Fence", 81, 4},         {"BridgeStone", 85, 1},
    {"StreetLight", 90, 1},   {"Cannon", 91, 3},         {"Curtain", 95, 1},       {"Sign", 96, 2},
    {"Carriage", 98, 4},      {"Straw", 102, 2},         {"Waterspout", 105, 1},   {"Well", 106, 4},
    {"Hanging", 110, 1},      {"Stair", 111, 1},         {"House", 115, 5},        {"Tent", 120, 1},
    {"HouseWall", 121, 6},    {"HouseEtc", 127, 3},      {"Light", 130, 3},        {"PoseBox", 133, 1},
    {"Furniture", 140, 7},    {"Candle", 150, 1},        {"Beer", 151, 3},
}};

// One record of the placement file.
struct ObjectPlacement {
  std::uint16_t type = 0;
  Vec3 position{};
  Vec3 angles{};  // degrees
  float scale = 1;
  friend bool operator==(const ObjectPlacement&, const ObjectPlacement&) = default;
};
inline constexpr std::size_t placement_header = 4;
inline constexpr std::size_t placement_record = 30;

// "World{w}\EncTerrain{w}.obj", w the map's world folder number.
std::string placement_path(std::uint8_t map);
// The records of an unscrambled placement file: at most the stored count
// (signed 16 bits at byte 2; 0 or less is none) and at most the whole
// records the file holds. Types are not checked here.
std::vector<ObjectPlacement> parse_placements(zarn_client::ByteView plain);
// Read, unscramble and parse; the error is the data source's.
std::expected<std::vector<ObjectPlacement>, std::string> read_placements(const data::DataSource& source,
                                                                         std::uint8_t map);

struct MapObject {
  std::uint64_t type = 0;
  ActionState action;
  Vec3 position{};
  Vec3 angles{};
  // The rest pose some maps copy from the placement (doors).
  Vec3 start_angles{};
  Vec3 start_position{};
  // Working values of the per-map routines: the motion of kicked and
  // floating objects.
  Vec3 velocity{};
  Vec3 spin{};
  float phase = 0;
  float scale = 1;
  float alpha = 1;
  float target_alpha = 1;
  std::int32_t blend_mesh = -1;
  float blend_light = 1;
  float scroll_u = 0;
  float scroll_v = 0;
  // -1: effects still to come or running; -2: model not drawn, one-time
  // effects done. Also the hidden mesh of the object's draw.
  std::int32_t effect_state = -1;
  Vec3 light{};  // added to the ground light
  float anim_speed = 0.16f;
  float view_margin = -30;
  Vec3 seat_box_min{-40, -40, 0};
  Vec3 seat_box_max{40, 40, 80};
  std::int32_t countdown = 0;
  std::int16_t state = 0;
  bool lit = true;       // false: a tenth of the ground light
  bool visible = false;  // passed the view test at the last draw
  bool seat = false;
};

// Map 30 keeps a copy of each type-79 object.
struct Type79Point {
  Vec3 position{};
  Vec3 angles{};
  Vec3 light{};
  friend bool operator==(const Type79Point&, const Type79Point&) = default;
};

// A falling stone: a type-9 object with its speed and direction, a life in
// ticks and whether it has touched the water yet.
struct Debris {
  MapObject object;
  float speed = 0;
  Vec3 direction{};
  std::int32_t life = 0;
  bool splashed = false;
};

MapObject from_placement(const ObjectPlacement& p);

// ---- the load's set-up ----

// The per-map set-up of one object as it is read. `load_random` is the
// load's own generator (map 31's phases), started at state 1.
void apply_map_setup(MapObject& o, std::uint8_t map, SceneRandom& load_random);
// The seat lists: true when it made the object a seat.
bool apply_map_flags(MapObject& o, std::uint8_t map);
// Map 55 moves its types 86 and 90 to one place.
void apply_map55_rule(MapObject& o, std::uint8_t map);

// Map 30: which types show their effects with the map's flag on or off.
void initial_effect_state(MapObject& o, bool flag);
void init_map30_object(MapObject& o, bool flag);
// The five type-480 pieces that stand on map 30 before the file's objects.
std::vector<MapObject> siege_objects(bool flag);
// Map 30's banners scroll with the game time; then the flag's rule.
void scroll_map30_object(MapObject& o, float time, bool flag);

struct PlacedObjects {
  std::vector<MapObject> objects;
  std::vector<Type79Point> type79_points;
};
// The object list of a map from its placement records: map 30's siege
// pieces first, records of a type past the 160 slots left out, each object
// set up, seated (at most 200) and moved as its map asks.
PlacedObjects place_objects(std::uint8_t map, std::span<const ObjectPlacement> placements);

// ---- the frame's rules ----

// One tick of an object's animation by `speed` keys over the model's
// actions (nothing for an action past the list or of one key).
void animation_step(ActionState& state, std::span<const bmd::BmdAction> actions, float speed);
// alpha eases toward target_alpha by 0.05, within 0 and 1.
void fade(MapObject& o);

// The 16 x 16-tile block of a position against the ground quadrilateral,
// with a margin of 180.
bool block_in_view(const camera::ViewVolume& view, const Vec3& position);
// The position (in tiles) against each edge: above `margin` on all four.
bool point_in_view(const camera::ViewVolume& view, const Vec3& position, float margin);

// A bone's frame with the object's scale and position, and a point in the
// bone's space taken to the world.
struct BoneFrame {
  const BoneMatrix& bone;
  float scale = 1;
  Vec3 position{};
};
Vec3 transform_point(const BoneFrame& frame, const Vec3& point);
// The local point on a bone of a posed model; none past its bones.
std::optional<Vec3> bone_point(std::span<const BoneMatrix> bones, float scale, const Vec3& position,
                               std::size_t bone, const Vec3& local);

// The hero's class code: bits 5 to 7 of the class byte, above 4 taken as 4.
constexpr std::uint8_t class_code(std::uint8_t class_byte) {
  const std::uint8_t c = class_byte >> 5;
  return c > 4 ? 4 : c;
}

// Game time cut to a whole number for the scrolling textures (toward zero,
// saturating; not a number gives 0).
std::int32_t whole_time(float time);

// ---- type tests shared by the per-map routines ----

constexpr bool is_maps11_17(std::uint8_t map) { return map >= 11 && map <= 17; }
constexpr bool is_maps18_23(std::uint8_t map) { return map >= 18 && map <= 23; }
constexpr bool is_abyss_map(std::uint8_t map) { return (map >= 24 && map <= 29) || map == 36; }
constexpr bool is_maps37_39(std::uint8_t map) { return map >= 37 && map <= 39; }
// Types 37 to 40 of the Abyss maps keep their effects off.
void abyss_effect_off(MapObject& o);
constexpr bool is_monster_466_472(std::uint16_t monster_class) { return monster_class >= 466 && monster_class <= 472; }
constexpr bool is_monster_494_501(std::uint16_t monster_class) {
  return monster_class == 494 || (monster_class >= 497 && monster_class <= 501);
}
// A monster whose flag is set, its class read as 626 while its override
// flag is set.
constexpr bool is_monster_494_501_flagged(bool flag, std::uint16_t monster_class, bool override_class) {
  return flag && is_monster_494_501(override_class ? 626 : monster_class);
}

// ---- falling stones ----

// A new stone at `point`; nothing (and no draw) when the list is full.
void spawn_debris(std::vector<Debris>& debris, const Vec3& point, SceneRandom& random);
// One tick of a stone; false once its life has run out.
bool step_debris(Debris& stone, SceneRandom& random, water::RippleWater* water);
// Every stone in order; the spent ones leave, the rest keep their order.
void step_all_debris(std::vector<Debris>& debris, SceneRandom& random, water::RippleWater* water);

}  // namespace zarn_3d::objects
