// Building a character, walking it along a path on a smooth curve through
// the tile centres, running up to speed, and placing it on a tile.

#include <zarn_3d/core/creatures/character.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/core/map/terrain/truncate.hpp>

#include "angles.hpp"

namespace zarn_3d::character {
namespace {

constexpr float deg_to_rad = 0.0174533f;
// Longer paths are cut to their first 15 tiles by take_path; create reserves the same number.
constexpr std::size_t max_path = 15;

// A tile is 100 world units wide, so tile 3 has its centre at 350. Height is left at 0 for the
// caller to fill in.
Vec3 centre(Tile t) { return {(t.x + 0.5f) * 100, (t.y + 0.5f) * 100, 0}; }

// A world coordinate's tile, saturated to the grid.
std::uint8_t tile_of(float v) {
  // The clamp comes before the narrowing cast: without it a position beyond the grid would wrap
  // round to a tile on the far side.
  return static_cast<std::uint8_t>(std::clamp(terrain::truncate_i32(v / 100), 0, 255));
}

terrain::TileAttr attr_at(const terrain::Terrain& t, std::size_t tx, std::size_t ty) {
  return t.attrs[terrain::index_of(tx, ty)];
}

bool safe_at(const terrain::Terrain* t, Tile tile) {
  return t && (attr_at(*t, tile.x, tile.y) & terrain::tile_attr::safe_zone) != 0;
}

// Swimming: on a water map, outside the safe zone under the position.
bool swimming_at(const terrain::Terrain* t, std::uint8_t map, float x, float y) {
  if (!t || !water_map(map)) return false;
  return (attr_at(*t, tile_of(x), tile_of(y)) & terrain::tile_attr::safe_zone) == 0;
}

// Riding 13-3 floats above the ground, higher on maps 8 and 10.
float flight_height(std::uint8_t map) { return (map == 8 || map == 10) ? 90.0f : 30.0f; }

// Degrees into 0..360 by one turn when negative.
float positive(float a) { return a < 0 ? a + 360 : a; }

// Catmull-Rom weights at a quarter, a half and three quarters of the way from the second point to
// the third. Each row sums to 1, so the curve point does not drift with the size of the
// coordinates.
constexpr std::array<std::array<float, 4>, 3> catmull_rom{{
    {-0.0703125f, 0.8671875f, 0.2265625f, -0.0234375f},
    {-0.0625f, 0.5625f, 0.5625f, -0.0625f},
    {-0.0234375f, 0.2265625f, 0.8671875f, -0.0703125f},
}};

}  // namespace

// Heading 0 points to negative y, 90 to positive x. For dx 100 and dy 100 the arctangent gives 45,
// so 135; for dx -100 and dy 100 it gives -45, so 45 plus 180 is 225. The two early returns keep
// the division away from a zero dx and settle the straight directions.
float heading_to(float dx, float dy) {
  if (std::abs(dx) < 0.0001f) return dy < 0 ? 0.0f : 180.0f;
  if (std::abs(dy) < 0.0001f) return dx < 0 ? 270.0f : 90.0f;
  float h = std::atan(dy / dx) / 3.1415927f * 180 + 90;
  if (dx < 0) h += 180;
  return h;
}

// Aims the heading at the next curve point and returns true once the path is done; the caller does
// the moving. Each tile-to-tile stretch has four targets: three on the curve, then the next centre
// itself. An empty path counts as done.
bool PathWalker::path_step() {
  const std::size_t length = path.size();
  if (path_index >= length) return true;
  const std::size_t n = length - 1;
  const std::size_t i = static_cast<std::size_t>(path_index);
  auto p = [&](std::size_t k) { return centre(path[std::min(k, n)]); };

  // The tile switches to the next one as the stretch begins, before the position gets there, so
  // the safe flag read from it runs ahead of x and y.
  if (sub_step == 0) tile = path[std::min(i + 1, n)];
  Vec3 target{};
  if (sub_step < 3) {
    const auto& w = catmull_rom[sub_step];
    // At both ends the missing neighbour is replaced by the end point itself: p caps the index at
    // the last tile, and the first stretch uses tile 0 twice.
    const std::array<Vec3, 4> pts{p(i == 0 ? 0 : i - 1), p(i), p(i + 1), p(i + 2)};
    for (std::size_t c = 0; c < 2; ++c) {
      target[c] = w[0] * pts[0][c] + w[1] * pts[1][c] + w[2] * pts[2][c] + w[3] * pts[3][c];
    }
  } else {
    target = p(i + 1);
  }

  const float dx = target[0] - x, dy = target[1] - y;
  // The radius of 20 is larger than the longest step, 17 units, so a walker heading for the point
  // cannot jump across it.
  if (std::sqrt(dx * dx + dy * dy) <= 20) {
    ++sub_step;
    if (sub_step == 4) {
      sub_step = 0;
      ++path_index;
    }
    // The last target is the final centre, and the position snaps onto it, removing the up to 20
    // units still open.
    if (path_index >= n) {
      path_index = n;
      tile = path[n];
      x = target[0];
      y = target[1];
      return true;
    }
  }

  const float t = positive(heading_to(dx, dy));
  const float h = positive(heading);
  const float d = angles::short_difference(h, t);
  // Turns of 45 degrees or more are taken at once, smaller ones by half each tick: from 350
  // towards 10 the difference is 20, giving 360, wrapped to 0.
  heading = std::abs(d) >= 45 ? t : angles::wrap360(h + d / 2);
  return false;
}

Character Character::create(std::uint8_t class_byte, std::uint8_t tile_x, std::uint8_t tile_y,
                            std::uint8_t direction, std::uint8_t map, const terrain::Terrain* terrain) {
  Character c;
  c.tile = {tile_x, tile_y};
  const Vec3 at = centre(c.tile);
  c.x = at[0];
  c.y = at[1];
  c.z = terrain ? terrain->height_at(c.x, c.y) : 0;
  c.heading = static_cast<float>((static_cast<int>(direction) - 1) * 45);
  c.path.reserve(max_path);
  c.scale = class_scales[character::class_index(class_byte)];
  c.class_byte = class_byte;
  c.map = map;
  // Both flags must be known before the standing action below is chosen from them.
  c.safe = safe_at(terrain, c.tile);
  c.swimming = swimming_at(terrain, map, c.x, c.y);
  c.action = {1, 1, 0, 0};
  c.action.set(stand_action(c.gear, c.elf(), c.safe, c.swimming, map, items::ItemTable{}));
  return c;
}

bool PathWalker::take_path(std::span<const Tile> tiles) {
  if (tiles.size() < 2) return false;
  path.assign(tiles.begin(), tiles.begin() + static_cast<std::ptrdiff_t>(std::min(tiles.size(), max_path)));
  path_index = 0;
  sub_step = 0;
  return true;
}

void PathWalker::put_on(Tile t) {
  tile = t;
  const Vec3 at = centre(tile);
  x = at[0];
  y = at[1];
  path.clear();
  path_index = 0;
  sub_step = 0;
}

// A refused path, from a dying character or with fewer than two tiles, leaves a walk already under
// way untouched.
void Character::set_path(std::span<const Tile> tiles) {
  if (dying_counter == 0 && take_path(tiles)) moving = true;
}

// Safety goes by the tile, swimming by the position, and the two can differ while walking. A
// showcase character never swims.
void Character::refresh_tile_flags(const terrain::Terrain* terrain) {
  safe = safe_at(terrain, tile);
  swimming = !showcase && swimming_at(terrain, map, x, y);
}

std::optional<std::uint32_t> rides_mount(const Gear& g, bool safe) {
  if (safe || !holds_mount(g)) return std::nullopt;
  return g.pet().code();
}

bool rides_dark_horse(const Gear& g, bool safe) { return !safe && holds_dark_horse(g); }

bool keeps_flight_action(const Gear& g, bool safe, std::uint8_t map) {
  return !safe && g.pet().is(13, 3) && (map == 8 || map == 10 || map == 39);
}

// World units per tick. Wings and mounts count only outside the safe zone; inside it, except on a
// fortress map, the run-up decides, and move_along_path holds that at 0, giving 12.
float Character::walk_speed() const {
  if (fortress_map(map)) return 15;
  if (rides_dark_horse(gear, safe)) return 17;
  if ((!safe && gear.wings().held()) || rides_mount(gear, safe)) {
    return (gear.wings().is(12, 5) || gear.wings().is(12, 36)) ? 16 : 15;
  }
  return run_up < 40 ? 12 : 15;
}

// Expects refresh_tile_flags to have run in the same tick, since safe steers the run-up, the
// action and the speed.
void Character::move_along_path(const items::ItemTable& items, const terrain::Terrain* terrain, bool is_hero,
                                std::uint32_t boots_gloves) {
  if (safe) {
    run_up = 0;
  } else if (run_up < 40) {
    // The low half of the packed value describes boots and the high half gloves: lowest bit for
    // presence, upper byte for level. 0x0501 means boots at level 5, just enough to run.
    const bool packed_boots = (boots_gloves & 1) != 0 && ((boots_gloves >> 8) & 0xFF) >= 5;
    const bool packed_gloves = (boots_gloves & 0x10000) != 0 && ((boots_gloves >> 24) & 0xFF) >= 5;
    bool climbs = class_byte >= 96;
    if (water_map(map)) {
      const GearSlot& gloves = gear.slots[slot::gloves];
      climbs = climbs || (gloves.held() && gloves.level >= 5) || packed_gloves;
    } else {
      const GearSlot& boots = gear.slots[slot::boots];
      climbs = climbs || (boots.held() && boots.level >= 5) || packed_boots;
    }
    // Running begins after 40 such steps, 1.6 seconds at 40 ms a tick.
    if (climbs) ++run_up;
  }

  if (!keeps_flight_action(gear, safe, map)) action.set(walk_action(gear, elf(), safe, map, run_up >= 40, items));

  float speed = 0;
  if (path_step()) {
    moving = false;
    run_up = 0;
    action.set(own_stand_action(items));
    if (is_hero) return;
    // Others take one more step past the last centre, at the speed they
    // would walk now.
    speed = walk_speed();
  } else {
    speed = walk_speed();
    if (fortress_map(map) ||
        (!safe && (gear.wings().held() || holds_mount(gear) || holds_dark_horse(gear)))) {
      // Wings, mounts and fortress maps skip the run-up, so the next tick already picks the
      // running action.
      run_up = 40;
    }
  }

  const float h = heading * deg_to_rad;
  x += speed * std::sin(h);
  y += -speed * std::cos(h);
  if (terrain) {
    // The height is read afresh each step, so the lift for 13-3 does not add up from tick to tick.
    z = terrain->height_at(x, y);
    if (const auto mount = rides_mount(gear, safe); mount && *mount == item_code(13, 3)) z += flight_height(map);
  }
}

// Counts the ticks by walking a copy in the same order as update. It walks as the hero, so no
// extra step follows the last centre. The cap of 1000 ends a walk that would not finish.
std::uint32_t Character::walk_ticks(std::span<const Tile> tiles, const items::ItemTable& items,
                                    const terrain::Terrain* terrain, std::uint32_t boots_gloves) const {
  Character copy = *this;
  copy.set_path(tiles);
  std::uint32_t count = 0;
  while (copy.moving && count < 1000) {
    copy.refresh_tile_flags(terrain);
    copy.move_along_path(items, terrain, true, boots_gloves);
    ++count;
  }
  return count;
}

void Character::place_at_tile(std::uint8_t tile_x, std::uint8_t tile_y, const terrain::Terrain* terrain,
                              const items::ItemTable& items) {
  dying_counter = 0;
  dead_shown = false;
  // The position must be set first: the flags are read from it, and the lift below depends on the
  // fresh safe flag.
  put_on({tile_x, tile_y});
  z = terrain ? terrain->height_at(x, y) : 0;
  moving = false;
  refresh_tile_flags(terrain);
  if (terrain && !safe && gear.pet().is(13, 3)) z += flight_height(map);
  run_up = 0;
  action.set(own_stand_action(items));
}

void Character::face_point(float px, float py) { heading = heading_to(px - x, py - y); }

void Character::set_gear(const Gear& next, const items::ItemTable& items) {
  if (same_gear(gear, next)) return;
  gear = next;
  const std::uint64_t a = action.action;
  // Seated, attacking, moving or dying characters take the new gear but keep their current action,
  // so a change of item does not break it off.
  const bool seated = a >= 199 && a <= 206;
  const bool attacking = a >= 34 && a <= 151;
  if (!moving && dying_counter == 0 && !seated && !fortress_map(map) && !attacking) {
    run_up = 0;
    action.set(own_stand_action(items));
  }
}

const model::Model* PlayerModels::item_model(std::uint8_t group, std::uint8_t index) const {
  const auto it = item_models.find({group, index});
  if (it == item_models.end() || !it->second.model) return nullptr;
  return &*it->second.model;
}

const model::Model* PlayerModels::body_part(std::uint8_t part, std::uint8_t class_index) const {
  const auto it = body_parts.find({part, class_index});
  return it == body_parts.end() ? nullptr : &it->second;
}

}  // namespace zarn_3d::character
