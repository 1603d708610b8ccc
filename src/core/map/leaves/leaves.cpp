/*
 * Picks the weather of a map and moves its particles. weather_for names how particles are
 * refilled, moved and drawn; a spawn function fills one Leaf around a reference point, and a
 * motion function advances it one step and clears alive when it is finished. The spawn functions
 * leave alive and light untouched. Random numbers come from the SceneRandom passed in, so adding,
 * dropping or reordering a draw shifts the ones after it. A null terrain counts as ground at
 * height 0.
 */
#include <zarn_3d/core/map/leaves.hpp>

#include <cmath>

#include <zarn_3d/core/map/terrain/truncate.hpp>

namespace zarn_3d::effects::leaves {
namespace {

constexpr double deg_to_rad = 3.14159265358979323846 / 180.0;

float ground(const terrain::Terrain* terrain, float x, float y) { return terrain ? terrain->height_at(x, y) : 0; }

// ((d mod m) - h) x f for one draw.
float jitter(SceneRandom& random, std::int32_t m, std::int32_t h, float f) {
  // Expects draws that are not negative: m 32, h 16 and f 0.1 then give -1.6 to 1.5.
  return static_cast<float>(random.next() % m - h) * f;
}

// The slant of the drops that come down at 30 degrees off the vertical.
Vec3 slanted(float s) { return {0, -0.5000002f * s, -0.8660253f * s}; }

void add(Vec3& a, const Vec3& b) {
  for (std::size_t c = 0; c < 3; ++c) a[c] += b[c];
}

// Picks one of eight directions: four diagonals with separate x and y offsets, and four along an
// axis with a single offset. lower pulls the points inwards. With lower 0, case 0 gives offsets of
// 300 to 549 and an axis case 400 to 649; with lower 200 these become 100 to 349 and 200 to 449.
std::array<float, 2> point_around(SceneRandom& random, float x, float y, float lower) {
  const std::int32_t c = random.next() % 8;
  if (c < 4) {
    constexpr std::array<float, 4> k{300, 250, 200, 300};
    const float u = static_cast<float>(random.next() % 250) + k[static_cast<std::size_t>(c)] - lower;
    const float v = static_cast<float>(random.next() % 250) + k[static_cast<std::size_t>(c)] - lower;
    switch (c) {
      case 0: return {x + u, y + v};
      case 1: return {x + u, y - v};
      case 2: return {x - u, y + v};
      default: return {x - u, y - v};
    }
  }
  const float w = static_cast<float>(random.next() % 250) + 400 - lower;
  switch (c) {
    case 4: return {x + w, y};
    case 5: return {x - w, y};
    case 6: return {x, y + w};
    default: return {x, y - w};
  }
}

// The tile under a point lies off the grid, or is no void tile.
bool splashes_over(const terrain::Terrain* terrain, const Vec3& p) {
  if (!terrain) return true;
  const std::int32_t x = terrain::truncate_i32(p[0] / 100), y = terrain::truncate_i32(p[1] / 100);
  constexpr auto side = static_cast<std::int32_t>(terrain::grid_side);
  // The bounds are tested before the casts below, as a negative index would turn into a huge
  // unsigned one.
  if (x < 0 || y < 0 || x >= side || y >= side) return true;
  const auto index = terrain::index_of(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
  return (terrain->attrs[index] & terrain::tile_attr::no_map) == 0;
}

}  // namespace

// An empty result means that the map has no weather. mode matters only for map 34.
std::optional<Weather> weather_for(std::uint8_t map, std::int32_t mode) {
  switch (map) {
    case 0: return Weather{80, Refill::Leaf, Motion::Swirl, Look::Leaves};
    case 2: return Weather{80, Refill::MixedLeaf, Motion::Fall, Look::Billboards};
    case 3:
    case 7:
    case 71: return Weather{80, Refill::Leaf, Motion::Fall, Look::Leaves};
    case 9: return Weather{200, Refill::Rain, Motion::Rain, Look::Rain};
    case 10: return Weather{80, Refill::Drop, Motion::Drop, Look::Rain};
    case 31: return Weather{80, Refill::Cloud, Motion::Fall, Look::None};
    case 34:
      if (mode == 1) return Weather{60, Refill::Rain, Motion::Rain, Look::RainDropsOnly};
      if (mode == 2) return Weather{50, Refill::Cloud, Motion::Fall, Look::None};
      return Weather{80, Refill::None, Motion::Fall, Look::None};
    default:
      if (map >= 18 && map <= 23) return Weather{80, Refill::SizedRain, Motion::RainOverVoid, Look::SizedRain};
      return std::nullopt;
  }
}

RainParams rain_params(float time) {
  const double t = time;
  return {static_cast<float>(10 * std::trunc(std::sin(t * 0.001)) + 30),
          static_cast<float>(20 * std::trunc(std::sin(t * 0.0005 + 50)))};
}

// The leaf starts -800 to 799 in x, -500 to 899 in y and 50 to 349 in z from r. start keeps that
// point so that swirl can measure how far the leaf has drifted.
void spawn_leaf(Leaf& leaf, SceneRandom& random, const Vec3& r, float camera_y) {
  leaf.kind = row::leaf;
  const float x = r[0] + static_cast<float>(random.next() % 1600) - 800;
  const float y = r[1] + static_cast<float>(random.next() % 1400) - 500;
  const float z = r[2] + static_cast<float>(random.next() % 300) + 50;
  leaf.position = leaf.start = {x, y, z};
  const float v = -static_cast<float>(random.next() % 64 + 64) * 0.1f;
  // v runs from -6.4 to -12.7. For a leaf with y below camera_y + 400 the direction is turned
  // round, giving 9.6 to 15.9, so the two zones drift in opposite x directions.
  leaf.velocity[0] = y < camera_y + 400 ? 3.2f - v : v;
  leaf.velocity[1] = jitter(random, 32, 16, 0.1f);
  leaf.velocity[2] = jitter(random, 32, 16, 0.1f);
  leaf.spin[0] = jitter(random, 16, 8, 0.1f);
  leaf.spin[1] = jitter(random, 64, 32, 0.1f);
  leaf.spin[2] = jitter(random, 16, 8, 0.1f);
}

void spawn_mixed_leaf(Leaf& leaf, SceneRandom& random, const Vec3& r) {
  // About one leaf in ten is large, at twice the size of the others.
  const bool large = random.next() % 10 == 0;
  leaf.kind = large ? row::large_leaf : row::leaf;
  leaf.size = large ? 10.0f : 5.0f;
  const float x = r[0] + static_cast<float>(random.next() % 1600) - 800;
  const float y = r[1] + static_cast<float>(random.next() % 1400) - 500;
  const float z = r[2] + static_cast<float>(random.next() % 200) + 200;
  leaf.position = {x, y, z};
  leaf.angles = {-30, 0, 0};
  leaf.velocity = slanted(static_cast<float>(random.next() % 16 + 8));
}

void spawn_drop(Leaf& leaf, SceneRandom& random, const Vec3& r) {
  leaf.kind = row::drop;
  const float x = r[0] + static_cast<float>(random.next() % 1600) - 800;
  const float y = r[1] + static_cast<float>(random.next() % 1400) - 500;
  const float z = r[2] + static_cast<float>(random.next() % 200) + 200;
  leaf.position = {x, y, z};
  leaf.angles = {-30, 0, 0};
  // Speeds are 20 to 43 here, against 8 to 23 for the mixed leaves, on the same slant that the -30
  // degree angle follows.
  leaf.velocity = slanted(static_cast<float>(random.next() % 24 + 20));
}

void spawn_rain(Leaf& leaf, SceneRandom& random, const Vec3& r, RainParams params, bool sized) {
  // The length is drawn only for sized rain, and before the position, so the two kinds of rain use
  // up different amounts of random numbers.
  if (sized) {
    leaf.width = 1;
    leaf.length = static_cast<float>(random.next() % 10 + 30);
  }
  leaf.kind = row::drop;
  const float x = r[0] + static_cast<float>(random.next() % 1600) - 800;
  const float y = r[1] + static_cast<float>(random.next() % 1400) - 500;
  const float z = r[2] + static_cast<float>(random.next() % 200) + 300;
  const bool even = random.next() % 2 == 0;
  const float tilt_draw = static_cast<float>(random.next() % 20);
  // Half of the drops tilt by 20 to 39 degrees, the others by 30 to 49 plus params.b.
  const float t = even ? tilt_draw + 20 : tilt_draw + params.b + 30;
  const float s = params.a + static_cast<float>(random.next() % 40);
  leaf.position = {x, y, z};
  leaf.angles = {-t, 0, 0};
  const double rad = static_cast<double>(t) * deg_to_rad;
  // The same tilt sets the angle and the path, so a streak points along its flight. With t 30 and
  // s 40 the velocity is about (0, -20, -34.6).
  leaf.velocity = {0, static_cast<float>(-std::sin(rad) * s), static_cast<float>(-std::cos(rad) * s)};
}

std::array<float, 2> far_point(SceneRandom& random, float x, float y) { return point_around(random, x, y, 0); }
std::array<float, 2> near_point(SceneRandom& random, float x, float y) { return point_around(random, x, y, 200); }

bool in_map31_cloud_area(const Vec3& r) { return r[0] > 5449 && r[0] < 17822 && r[1] > 6784 && r[1] < 22419; }

// Gives a cloud on about one call in 15, or one in 30 while the reference stands still. An empty
// result does not prove that the leaf lives on: alive is cleared before the draw for the standing
// case.
std::optional<Cloud> cloud_trigger(Leaf& leaf, SceneRandom& random, std::uint8_t map, const Reference& reference,
                                   const terrain::Terrain* terrain) {
  if (random.next() % 15 != 0) return std::nullopt;
  leaf.alive = false;
  const Vec3& r = reference.point;
  std::array<float, 2> p = map == 31 ? far_point(random, r[0], r[1]) : near_point(random, r[0], r[1]);
  if (reference.moving) {
    const double h = static_cast<double>(reference.heading) * deg_to_rad;
    // Moves the point ahead by 45 times the speed. Heading 0 points to -y and heading 90 to +x.
    p[0] += static_cast<float>(45 * reference.speed * std::sin(h));
    p[1] += static_cast<float>(-45 * reference.speed * std::cos(h));
  } else if (random.next() % 2 != 0) {
    return std::nullopt;
  }
  if (map == 31) {
    const float z = static_cast<float>(random.next() % 20) + ground(terrain, p[0], p[1]);
    return Cloud{{p[0], p[1], z}, {0.05f, 0.05f, 0.1f}};
  }
  // Away from map 31 the height is fixed at 400 and ignores the terrain.
  return Cloud{{p[0], p[1], 400}, {0.07f, 0.07f, 0.07f}};
}

// Velocity and spin each take a random walk, so the leaf wanders instead of following a set path.
void swirl(Leaf& leaf, SceneRandom& random) {
  for (std::size_t c = 0; c < 3; ++c) leaf.velocity[c] += jitter(random, 16, 8, 0.1f);
  leaf.spin[0] += jitter(random, 8, 4, 0.02f);
  leaf.spin[1] += jitter(random, 16, 8, 0.02f);
  leaf.spin[2] += jitter(random, 8, 4, 0.02f);
  add(leaf.position, leaf.velocity);
  add(leaf.angles, leaf.spin);
  float d2 = 0;
  for (std::size_t c = 0; c < 3; ++c) d2 += (leaf.position[c] - leaf.start[c]) * (leaf.position[c] - leaf.start[c]);
  // d2 is a squared distance, so the leaf ends about 447 units from its start.
  if (d2 >= 200000) leaf.alive = false;
}

// A leaf on the ground neither moves nor draws; it loses 0.05 of light per step and dies when the
// first channel runs out, about 20 steps from a light of 1. The test comes before the move, so a
// leaf that sinks below the ground is lifted back on the next step.
void fall(Leaf& leaf, SceneRandom& random, const terrain::Terrain* terrain) {
  const float g = ground(terrain, leaf.position[0], leaf.position[1]);
  if (leaf.position[2] <= g) {
    leaf.position[2] = g;
    for (float& c : leaf.light) c -= 0.05f;
    if (leaf.light[0] <= 0) leaf.alive = false;
    return;
  }
  for (std::size_t c = 0; c < 3; ++c) leaf.velocity[c] += jitter(random, 16, 8, 0.1f);
  add(leaf.position, leaf.velocity);
}

// Unlike in fall, the move comes first, so the drop dies in the very step that takes it below the
// ground and is left 10 above it.
void drop(Leaf& leaf, const terrain::Terrain* terrain) {
  add(leaf.position, leaf.velocity);
  const float g = ground(terrain, leaf.position[0], leaf.position[1]);
  if (leaf.position[2] < g) {
    leaf.alive = false;
    leaf.position[2] = g + 10;
  }
}

std::optional<std::uint32_t> rain(Leaf& leaf, SceneRandom& random, const terrain::Terrain* terrain, bool void_test) {
  add(leaf.position, leaf.velocity);
  const float g = ground(terrain, leaf.position[0], leaf.position[1]);
  if (!(leaf.position[2] < g)) return std::nullopt;
  // Over a void tile the drop stays alive and keeps falling below the ground height, without a
  // splash.
  if (void_test && !splashes_over(terrain, leaf.position)) return std::nullopt;
  leaf.alive = false;
  leaf.position[2] = g + 10;
  // One hit in four returns the splash row, the rest the small one. The draw is made only on a
  // hit.
  return random.next() % 4 == 0 ? std::uint32_t{row::splash} : std::uint32_t{row::small_splash};
}

}  // namespace zarn_3d::effects::leaves
