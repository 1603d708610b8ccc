/*
 * Turns placement records into map objects. place_objects copies each record, then applies the
 * setup of its map, the seat table and the map 55 rule, in that order, because the later steps act
 * on the copied values. Map 30 also gets a fixed set of objects ahead of the placed ones, and its
 * effect states follow a flag that scroll_map30_object applies again on each call.
 */
#include <zarn_3d/core/map/objects.hpp>

#include <algorithm>
#include <initializer_list>

#include <zarn_3d/core/map/terrain/truncate.hpp>

namespace zarn_3d::objects {
namespace {

bool one_of(std::uint64_t type, std::initializer_list<std::uint64_t> types) {
  return std::ranges::find(types, type) != types.end();
}

bool within(std::uint64_t type, std::uint64_t low, std::uint64_t high) { return type >= low && type <= high; }

void set_blend(MapObject& o, std::int32_t mesh) { o.blend_mesh = mesh; }

void setup_map0(MapObject& o) {
  const std::uint64_t t = o.type;
  if (t == 52) set_blend(o, 1);
  if (t == 59) o.anim_speed = 0;
  if (t == 80) o.view_margin = -50;
  if (t == 90 || t == 150) {
    set_blend(o, 1);
    o.anim_speed = 0.3f;
  }
  if (t == 96 || t == 97) o.anim_speed = 0.3f;
  if (t == 98 || t == 119) set_blend(o, 2);
  if (t == 105) set_blend(o, 3);
  if (t == 117 || t == 122) set_blend(o, 4);
  if (t == 118) set_blend(o, 8);
  if (t == 133) o.effect_state = -2;
}

// The doors keep a whole heading and remember where they stand closed.
void setup_map2(MapObject& o) {
  const std::uint64_t t = o.type;
  if (one_of(t, {19, 92, 93})) set_blend(o, 0);
  if (one_of(t, {20, 65, 86, 88})) {
    // Drops the fraction and full turns, so 365.7 becomes 5. This must come before the copy to
    // start_angles, or the stored closed heading would differ from the actual one.
    o.angles[2] = static_cast<float>(terrain::truncate_i32(o.angles[2]) % 360);
    o.start_angles = o.angles;
    o.start_position = o.position;
  }
  if (t == 54 || t == 56) set_blend(o, 1);
  if (t == 78) set_blend(o, 3);
  if (t == 91 || t == 100) o.effect_state = -2;
}

void setup_map3(MapObject& o) {
  const std::uint64_t t = o.type;
  if (t == 1) set_blend(o, 1);
  if (t == 9) set_blend(o, 3);
  if (one_of(t, {17, 19, 37})) set_blend(o, 0);
  if (t == 18) set_blend(o, 2);
  if (t == 38) o.effect_state = -2;
}

void setup_maps71_72(MapObject& o, std::uint8_t map) {
  const std::uint64_t t = o.type;
  // Type 58 is special on map 71 only; the rules below hold for both maps.
  if (map == 71 && t == 58) set_blend(o, 0);
  if (t == 0) set_blend(o, 1);
  if (t == 1) {
    set_blend(o, 1);
    o.anim_speed = 0.3f;
  }
  if (t == 2) o.anim_speed = 0.3f;
  if (t == 3) set_blend(o, 2);
}

// Marks one object type on one map as a seat; tall_box gives it the 160 high box in place of the
// default.
struct SeatRow {
  std::uint8_t map;
  std::uint16_t type;
  bool tall_box;
};
constexpr SeatRow seat_rows[] = {
    {0, 6, false},   {0, 133, true},  {0, 145, false}, {0, 146, false}, {1, 59, false},  {1, 60, true},
    {2, 22, false},  {2, 25, false},  {2, 40, false},  {2, 45, false},  {2, 55, false},  {2, 73, false},
    {2, 91, true},   {3, 8, false},   {3, 38, false},  {7, 39, false},  {8, 78, false},  {30, 77, false},
    {30, 84, false}, {38, 3, false},  {71, 63, false}, {72, 4, false},  {72, 74, false}, {72, 75, false},
};

}  // namespace

// Fields that the record does not carry keep the defaults of MapObject.
MapObject from_placement(const ObjectPlacement& p) {
  MapObject o;
  o.type = p.type;
  o.position = p.position;
  o.angles = p.angles;
  o.scale = p.scale;
  return o;
}

void apply_map_setup(MapObject& o, std::uint8_t map, SceneRandom& load_random) {
  const std::uint64_t t = o.type;
  switch (map) {
    case 0: setup_map0(o); break;
    case 1:
      if (t == 60) o.effect_state = -2;
      break;
    case 2: setup_map2(o); break;
    case 3: setup_map3(o); break;
    case 7:
      if (t == 39) o.effect_state = -2;
      break;
    case 30: init_map30_object(o, false); break;
    case 31:
      // The phase falls between 0 and 9.99. Only these two types draw, so their order in the file
      // decides which phase each one gets.
      if (t == 27 || t == 54) o.phase = static_cast<float>(load_random.next() % 1000) * 0.01f;
      break;
    case 39:
      // The shift is relative, so running the setup twice on one object would lower it by 4000.
      if (t == 0) o.position[2] -= 2000;
      if (one_of(t, {32, 47, 51, 52, 53, 54, 57, 58, 70})) o.effect_state = -2;
      break;
    case 71:
    case 72: setup_maps71_72(o, map); break;
    default:
      if (is_maps18_23(map) && (within(t, 18, 21) || within(t, 24, 35))) {
        o.effect_state = -2;
        // Kept after the copy from the placement, so it holds the position as placed.
        o.start_position = o.position;
      }
      break;
  }
}

// The result tells the caller whether a seat was found, so that it can count towards max_seats.
bool apply_map_flags(MapObject& o, std::uint8_t map) {
  for (const SeatRow& row : seat_rows) {
    if (row.map != map || row.type != o.type) continue;
    o.seat = true;
    if (row.tall_box) o.seat_box_max = {40, 40, 160};
    return true;
  }
  return false;
}

// These two types ignore their placement: position, angles and scale are all replaced by fixed
// values.
void apply_map55_rule(MapObject& o, std::uint8_t map) {
  if (map != 55 || (o.type != 86 && o.type != 90)) return;
  o.position = {8600, 25000, 5000};
  o.angles = {0, 0, 0};
  o.scale = o.type == 86 ? 60.0f : 110.0f;
}

// The two lists answer the flag in opposite ways: with flag true, type 4 gets -1 and type 16 gets
// -2. Types in neither list keep their state.
void initial_effect_state(MapObject& o, bool flag) {
  const std::uint64_t t = o.type;
  if (one_of(t, {4, 11, 37, 41, 88}) || within(t, 43, 48) || within(t, 67, 69) || within(t, 71, 76)) {
    o.effect_state = flag ? -1 : -2;
  } else if (one_of(t, {16, 38, 39, 40, 50, 58, 59, 78}) || within(t, 80, 87)) {
    o.effect_state = flag ? -2 : -1;
  }
}

void init_map30_object(MapObject& o, bool flag) {
  if (o.type == 19) o.scale = 1;
  if (o.type == 39) o.effect_state = -2;
  if (o.type == siege_slot) {
    o.scale = 1;
    o.effect_state = flag ? -2 : -1;
  }
  initial_effect_state(o, flag);
}

// The five objects differ only in x.
std::vector<MapObject> siege_objects(bool flag) {
  std::vector<MapObject> out;
  for (float x : {6500.0f, 7100.0f, 9100.0f, 11800.0f, 12300.0f}) {
    MapObject o;
    o.type = siege_slot;
    o.position = {x, 11300, 270};
    init_map30_object(o, flag);
    out.push_back(o);
  }
  return out;
}

void scroll_map30_object(MapObject& o, float time, bool flag) {
  if (o.type == 83 || o.type == 81) {
    o.blend_mesh = 1;
    o.blend_light = 1;
    // The offset comes from the absolute time and does not add up between calls: at time 1000 type
    // 83 is at -0.4 and type 81 at 0.2.
    o.scroll_v = time * (o.type == 83 ? -0.0004f : 0.0002f);
  }
  initial_effect_state(o, flag);
}

PlacedObjects place_objects(std::uint8_t map, std::span<const ObjectPlacement> placements) {
  PlacedObjects placed;
  // These objects stand at the front of the list, draw no random numbers and take no part in the
  // seat count.
  if (map == 30) placed.objects = siege_objects(false);
  placed.objects.reserve(placed.objects.size() + placements.size());
  SceneRandom load_random;
  std::size_t seats = 0;
  for (const ObjectPlacement& p : placements) {
    // Types beyond the model slots are dropped before the setup, so they use up no draw and no
    // seat.
    if (p.type >= model_slots) continue;
    MapObject o = from_placement(p);
    apply_map_setup(o, map, load_random);
    // The point is recorded in addition to the object, which still goes into the list.
    if (map == 30 && o.type == 79) placed.type79_points.push_back({o.position, o.angles, o.light});
    // The limit is tested first, so once max_seats is reached apply_map_flags is no longer called
    // and later objects are not marked as seats.
    if (seats < max_seats && apply_map_flags(o, map)) ++seats;
    apply_map55_rule(o, map);
    placed.objects.push_back(o);
  }
  return placed;
}

}  // namespace zarn_3d::objects
