#pragma once

// The air of a map: falling and swirling leaves, rain and drizzle drops,
// and the slots that now and then leave a ground cloud behind. The
// particles are Leaf records in a pool of 200 that the scene's Effects
// owns; this part holds the record, which weather each map has, and the
// refill and motion rules, each drawing from the scene's SceneRandom in
// the order the weather needs. The tick over the pool and the drawing are
// in <zarn_3d/gfx/map/leaves.hpp>.

#include <array>
#include <cstdint>
#include <optional>

#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>

namespace zarn_3d::effects::leaves {

using Vec3 = std::array<float, 3>;

inline constexpr std::size_t pool_size = 200;

// Effect texture rows of the weather.
namespace row {
inline constexpr std::int32_t leaf = 130;
inline constexpr std::int32_t large_leaf = 131;
inline constexpr std::int32_t drop = 132;
inline constexpr std::int32_t splash = 133;
inline constexpr std::int32_t small_splash = 134;
}  // namespace row
inline constexpr std::uint32_t cloud_kind = 2075;

struct Leaf {
  std::int32_t kind = 0;  // the effect texture row
  float size = 0;         // billboard size (map 2)
  Vec3 light{};
  Vec3 position{};
  Vec3 start{};  // where it was spawned (map 0)
  Vec3 angles{};
  Vec3 velocity{};
  Vec3 spin{};
  float width = 0, length = 0;  // the drop quad of maps 18 to 23
  bool alive = false;
};
using LeafPool = std::array<Leaf, pool_size>;

// What the weather follows: the point the camera follows and how the hero
// moves.
struct Reference {
  Vec3 point{};
  float heading = 0;  // degrees
  float speed = 0;
  bool moving = false;
};

enum class Refill : std::uint8_t { None, Leaf, MixedLeaf, Drop, Rain, SizedRain, Cloud };
enum class Motion : std::uint8_t { Swirl, Fall, Drop, Rain, RainOverVoid };
enum class Look : std::uint8_t { None, Leaves, Billboards, Rain, SizedRain, RainDropsOnly };

struct Weather {
  std::size_t slots = 0;  // the pool's first slots in use
  Refill refill = Refill::None;
  Motion motion = Motion::Fall;
  Look look = Look::None;
  friend bool operator==(const Weather&, const Weather&) = default;
};
// The weather of a map (map 34's by its weather mode); none for a map
// without particles.
std::optional<Weather> weather_for(std::uint8_t map, std::int32_t mode);

// The rain's speed and slant of a tick.
struct RainParams {
  float a = 30;
  float b = 0;
};
RainParams rain_params(float time);

// ---- refills: what a free slot becomes ----
void spawn_leaf(Leaf& leaf, SceneRandom& random, const Vec3& r, float camera_y);
void spawn_mixed_leaf(Leaf& leaf, SceneRandom& random, const Vec3& r);
void spawn_drop(Leaf& leaf, SceneRandom& random, const Vec3& r);
// `sized`: maps 18 to 23 draw their drop's length first.
void spawn_rain(Leaf& leaf, SceneRandom& random, const Vec3& r, RainParams params, bool sized);

// Points around (x, y) in one of eight directions; near_point keeps closer.
std::array<float, 2> far_point(SceneRandom& random, float x, float y);
std::array<float, 2> near_point(SceneRandom& random, float x, float y);

// Map 31 makes clouds only while the reference is inside this area.
bool in_map31_cloud_area(const Vec3& r);

// A cloud to make: where and in which light.
struct Cloud {
  Vec3 position{};
  Vec3 light{};
};
// The cloud refill of maps 31 and 34: one time in 15 the slot is freed
// again and a cloud may come (map 31 puts it on the ground).
std::optional<Cloud> cloud_trigger(Leaf& leaf, SceneRandom& random, std::uint8_t map, const Reference& reference,
                                   const terrain::Terrain* terrain);

// ---- motions of a live particle ----
void swirl(Leaf& leaf, SceneRandom& random);
void fall(Leaf& leaf, SceneRandom& random, const terrain::Terrain* terrain);
void drop(Leaf& leaf, const terrain::Terrain* terrain);
// The splash kind when the drop reached the ground and splashes there.
// Over void tiles (the no-map bit) the drop keeps falling; a tile off the
// grid is no void tile.
std::optional<std::uint32_t> rain(Leaf& leaf, SceneRandom& random, const terrain::Terrain* terrain, bool void_test);

}  // namespace zarn_3d::effects::leaves
