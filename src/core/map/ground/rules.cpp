/*
 * Decides how an item lying on the ground looks, sounds and moves. make_item settles model, light,
 * position and pose once; tick_item then advances the toss until the item reaches the height given
 * by rest_height. Both take the pose from display_pose, so a landed item ends up with the angles
 * it would have had if placed directly. The last functions spread a heap of coins from a fixed
 * scatter table, so the same heap keeps its shape.
 */
#include <zarn_3d/core/map/ground.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/items/model_light.hpp>

namespace zarn_3d::ground {
namespace {

constexpr std::uint32_t number_of(std::uint32_t group, std::uint32_t index) { return group * 512 + index; }

bool in(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

// The models of groups 0 to 5 rest higher.
constexpr std::int32_t high_rest_first = 634, high_rest_last = 3705;
// Models in this range spin about the other axis while falling.
constexpr std::int32_t group6_first = 3706, group6_last = 4217;

// The floating-point root is only an estimate; the loops correct it to the exact floor. Their
// products are 64-bit because 65536 squared would wrap to 0 in 32 bits.
std::uint32_t isqrt(std::uint32_t v) {
  auto r = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(v)));
  while (std::uint64_t{r} * r > v) --r;
  while (std::uint64_t{r + 1} * (r + 1) <= v) ++r;
  return r;
}

}  // namespace

// Some items change model with their level. A level without a case falls through to the ordinary
// model, which is the item number plus a fixed start.
std::int32_t ground_model(const ItemWords& item) {
  const std::uint32_t n = item_number(item);
  const std::uint32_t g = n / 512, i = n % 512;
  const std::uint8_t level = item_level(item);
  const auto plain = static_cast<std::int32_t>(first_item_model + n);
  if (g == 13) {
    if (i == 11 && level == 1) return 8944;
    if (i == 14 && level == 1) return 8942;
    // The level test also guards the array index.
    if (i == 19 && level <= 2) return std::array{3204, 653, 2700}[level];
    if (i == 20 && level == 0) return 8941;
    if (i == 20 && (level == 1 || level == 3)) return 8940;
  } else if (g == 14) {
    if (i == 9 && level == 1) return 8933;
    if (i == 11) {
      switch (level) {
        case 1: return 8930;
        case 2: return 8931;
        case 3: return 8932;
        case 5: return 8934;
        case 6: return 8935;
        case 13: return 8932;
        case 14: return 8943;
        default:
          if (level >= 8 && level <= 12) return 8936;
          break;
      }
    }
    if (i == 20 && level >= 1 && level <= 5) return 7813;
    if (i == 21 && (level == 1 || level == 2)) return 8937;
    if (i == 23 && level == 1) return 8938;
    if (i == 24 && level == 1) return 8939;
    // Three models in a row: index 32 is number 7200 and gives 8947, index 34 gives 8949.
    if (i >= 32 && i <= 34 && level == 1) return static_cast<std::int32_t>(n + 1747);
  }
  return plain;
}

// Changes a copy; make_item keeps the original words beside it.
ItemWords shown_item(const ItemWords& item) {
  ItemWords shown = item;
  if (item_number(item) == number_of(13, 19) && item_level(item) <= 2) shown.option = 0;
  return shown;
}

std::uint16_t drop_sound(const ItemWords& item) {
  const std::uint32_t n = item_number(item);
  if (n == number_of(14, 15)) return 31;
  for (std::uint32_t k : {number_of(14, 13), number_of(14, 14), number_of(14, 16), number_of(12, 15),
                          number_of(14, 22), number_of(14, 31)}) {
    if (n == k) return 69;
  }
  if (n == number_of(14, 41)) return 721;
  return 30;
}

ItemLight item_model_light(std::int32_t model, float time, SceneRandom& random) {
  const items::ItemModelLight l = items::item_model_light(model, time, random);
  return {.scale = l.base_light,
          .blend_mesh = l.special_mesh,
          .blend_light = l.colour_factor,
          .scroll_u = l.scroll[0],
          .scroll_v = l.scroll[1],
          .hidden_mesh = l.hidden_mesh};
}

// A null terrain puts the ground at height 0. The light supplies a scale first, which the pose
// replaces if it has one of its own, so the pose must come later.
GroundItem make_item(const ItemWords& item, std::uint8_t tile_x, std::uint8_t tile_y, bool dropped,
                     const terrain::Terrain* terrain, float time, SceneRandom& random) {
  GroundItem g;
  g.item = item;
  g.shown_item = shown_item(item);
  g.model = ground_model(item);
  const ItemLight light = item_model_light(g.model, time, random);
  g.scale = light.scale;
  g.blend_mesh = light.blend_mesh;
  g.blend_light = light.blend_light;
  g.scroll_u = light.scroll_u;
  g.scroll_v = light.scroll_v;
  g.hidden_mesh = light.hidden_mesh;
  // The centre of the tile, at 100 units per tile: tile 10 gives 1050.
  const float x = (static_cast<float>(tile_x) + 0.5f) * 100, y = (static_cast<float>(tile_y) + 0.5f) * 100;
  float z = terrain ? terrain->height_at(x, y) : 0;
  if (dropped) {
    // These two start just above the ground and below their resting height. The speed of 50 lifts
    // them to 53 on the first tick, past the usual rest at 30, so they do not land at once.
    const bool low_toss = g.model == 8934 || g.model == 8935;
    z += low_toss ? 3 : 180;
    g.fall_speed = low_toss ? 50 : 20;
  }
  g.position = {x, y, z};
  const GroundPose pose = display_pose(g.model);
  g.angles = pose.angles;
  if (pose.scale) g.scale = *pose.scale;
  g.box_min = {x - 30, y - 30, z - 30};
  g.box_max = {x + 30, y + 30, z + 30};
  g.tile_x = tile_x;
  g.tile_y = tile_y;
  return g;
}

// Read from the terrain on each call, at the item's own x and y.
float rest_height(const GroundItem& item, const terrain::Terrain* terrain) {
  const float ground = terrain ? terrain->height_at(item.position[0], item.position[1]) : 0;
  return ground + 30 + (in(item.model, high_rest_first, high_rest_last) ? 40.0f : 0.0f);
}

// One step of the toss; the return value says whether a sparkle is due. The speed is positive
// upwards, so an ordinary drop climbs by 20, 14, 8 and 2 before it sinks.
bool tick_item(GroundItem& item, const terrain::Terrain* terrain) {
  item.position[2] += item.fall_speed;
  item.fall_speed -= 6;
  const float rest = rest_height(item, terrain);
  // Clamping to the rest height keeps a fast fall from ending below the ground, and the pose
  // replaces whatever angle the spin left.
  if (item.position[2] <= rest) {
    item.position[2] = rest;
    const GroundPose pose = display_pose(item.model);
    item.angles = pose.angles;
    if (pose.scale) item.scale = *pose.scale;
  } else {
    // An angle set from the current speed, not added up: after the first tick of an ordinary drop
    // the speed is 14 and the angle -140.
    const float spin = item.fall_speed * -10;
    item.angles[in(item.model, group6_first, group6_last) ? 1 : 0] = spin;
  }
  // Uses the count before the increment, so a fresh count of 0 is due at once.
  const std::uint32_t before = item.ticks++;
  return before % sparkle_every == 0;
}

// Uses a generator of its own, so building the table does not advance the scene's random sequence.
// coin_offset reads the entries both as distances and as degrees.
std::array<std::int32_t, 100> make_scatter() {
  std::array<std::int32_t, 100> out{};
  SceneRandom own;
  for (std::int32_t& v : out) v = own.next() % 360;
  return out;
}

// Grows with the square root: 10000 shows 50 coins, and from 25600 on it stays at 80. Amounts
// below 36 show 3, which is also what 36 itself gives.
std::uint32_t pile_coins(std::uint32_t amount) {
  const std::uint32_t k = isqrt(amount);
  if (k < 6) return 3;
  return std::min<std::uint32_t>(k / 2, 80);
}

// Coin c of a heap lands at the same place on every call. With s = 3 and c = 4 the distance comes
// from entry 7 and the angle from entry 64.
std::array<float, 2> coin_offset(const std::array<std::int32_t, 100>& scatter, std::uint16_t ground_id,
                                 std::uint32_t c, std::uint32_t coins) {
  const std::uint32_t s = scatter_id(ground_id);
  // The distance stays below coins + 20, so larger heaps spread wider.
  const auto r = static_cast<float>(static_cast<std::uint32_t>(scatter[(s + c) % 100]) % (coins + 20));
  const double a = static_cast<double>(scatter[(20 * s + c) % 100]) * 3.14159265358979323846 / 180.0;
  return {r * static_cast<float>(std::cos(a)), r * static_cast<float>(std::sin(a))};
}

}  // namespace zarn_3d::ground
