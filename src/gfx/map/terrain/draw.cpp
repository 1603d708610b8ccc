/*
 * Turns the terrain into draw calls: the ground in the camera's view and, separately, decals laid
 * over it. For each visible tile, draw sorts vertices into one list per texture slot and purpose,
 * then hands the lists over as base layer, blended layer, water overlay and grass, so that
 * blending lands on ground already queued. The lists live in the terrain and are refilled on each
 * call, while wave and scroll are worked out once per call from the time and the map number.
 * draw_decal uses none of that and pushes its tiles directly.
 */
#include <zarn_3d/gfx/map/terrain.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include <zarn_3d/core/map/terrain/truncate.hpp>

namespace zarn_3d::terrain {
namespace {

using gfx::Vertex;

// Layer numbers are bytes, so 256 lists per block leave room for layer 255. The blended lists
// therefore start at 256, the overlay is list 512 and the grass starts at 513.
constexpr std::size_t slot_lists = 256;
constexpr std::size_t base_first = 0;
constexpr std::size_t blend_first = base_first + slot_lists;
constexpr std::size_t overlay_list = blend_first + slot_lists;
constexpr std::size_t grass_first = overlay_list + 1;
constexpr std::size_t list_count = grass_first + grass_slots;

// The quad's corner order in its two triangles.
constexpr std::array<std::size_t, 6> quad_order{top_left, top_right, bottom_right, top_left, bottom_right, bottom_left};

struct CornerData {
  std::array<Vec3, 4> pos;
  std::array<Rgb, 4> light;
  std::array<float, 4> alpha;
};

// Slots number the tile textures first and the grass textures after them, as the loader does. A
// slot past both, or one with no texture, gets white, so its tiles still show in their vertex
// colours.
TextureId slot_texture(const Terrain& t, std::size_t slot) {
  if (slot < tile_slots) return t.tile_textures[slot].value_or(gfx::white_texture);
  if (slot < tile_slots + grass_slots) return t.grass_textures[slot - tile_slots].value_or(gfx::white_texture);
  return gfx::white_texture;
}

// The share of the texture that one tile covers: a width of 256 gives 64 / 256 = 0.25, so four
// tiles span it. Slots past the tile textures have no stored size and count as 1 by 1.
std::array<float, 2> slot_step(const Terrain& t, std::size_t slot) {
  const std::array<float, 2> size = slot < tile_slots ? t.tile_sizes[slot] : std::array<float, 2>{1, 1};
  return {64 / size[0], 64 / size[1]};
}

struct Water {
  float scroll = 0;
  std::array<float, grid_side> wave{};
};

Water water_motion(std::uint8_t map, float time) {
  Water w;
  const std::int32_t ms = truncate_i32(time);
  // The scroll climbs from 0 towards 1 and starts over: at time 5000 with a period of 20000 it is
  // 0.25. Tile textures are loaded as repeating, so the jump back to 0 does not show.
  const std::int32_t period = map == 8 ? 40000 : 20000;
  w.scroll = static_cast<float>(ms % period) / static_cast<float>(period);
  if (map == 30) w.scroll = -w.scroll;
  const float q = map == 8 ? 50.0f : 5.0f;
  // Wrapping the time before scaling keeps the phase below 1440, where a float still resolves
  // small steps of the sine.
  const float phase = std::fmod(time, 720000.0f) * 0.002f;
  for (std::size_t i = 0; i < grid_side; ++i) w.wave[i] = 10 * std::sin(static_cast<float>(i) * q + phase);
  return w;
}

// The six vertices of a tile layer with the slot's texture step and,
// for water, the scroll and the wave.
void push_layer(std::vector<Vertex>& out, const CornerData& c, std::size_t x, std::size_t y,
                std::array<float, 2> step, const Water* water, bool corner_alpha) {
  float u0 = static_cast<float>(x) * step[0];
  const float v0 = static_cast<float>(y) * step[1];
  std::array<float, 4> v_shift{};
  if (water) {
    u0 += water->scroll;
    // The right edge takes the wave of the next column, which is what that column uses for its own
    // left edge, so neighbours meet without a seam. The last column wraps to column 0. A wave of
    // 10, the largest, shifts the texture by 0.02.
    const float left = water->wave[x] * 0.002f, right = water->wave[(x + 1) % grid_side] * 0.002f;
    v_shift = {left, right, right, left};
  }
  const std::array<std::array<float, 2>, 4> uv{{{u0, v0 + v_shift[top_left]},
                                                {u0 + step[0], v0 + v_shift[top_right]},
                                                {u0 + step[0], v0 + step[1] + v_shift[bottom_right]},
                                                {u0, v0 + step[1] + v_shift[bottom_left]}}};
  for (std::size_t k : quad_order) {
    out.push_back(Vertex{c.pos[k], uv[k], {c.light[k][0], c.light[k][1], c.light[k][2], corner_alpha ? c.alpha[k] : 1}});
  }
}

}  // namespace

void draw(const Terrain& t, gfx::DrawList& list, const camera::ViewVolume& volume, float time) {
  const Water water = water_motion(t.map, time);
  const bool grass_allowed = t.map != 7 && t.grass && !(t.map >= 11 && t.map <= 17);
  auto& lists = t.draw_lists;
  // Clearing instead of rebuilding lets the vectors keep their capacity between calls. They are
  // shared state behind a const terrain, so two draws of one terrain must not run at the same
  // time.
  lists.resize(list_count);
  for (auto& l : lists) l.clear();

  t.for_each_visible(volume, [&](Tile tile) {
    const std::size_t x = tile.x, y = tile.y, x1 = (x + 1) % grid_side, y1 = (y + 1) % grid_side;
    // Positions, light and alpha must follow this one corner order, because push_layer reads them
    // with the same index.
    const std::array<std::size_t, 4> at{index_of(x, y), index_of(x1, y), index_of(x1, y1), index_of(x, y1)};
    const std::array<float, 4> h = t.corner_heights(tile);
    const float wx = static_cast<float>(x) * tile_size, wy = static_cast<float>(y) * tile_size;
    CornerData c;
    c.pos = {Vec3{wx, wy, h[0]}, Vec3{wx + tile_size, wy, h[1]}, Vec3{wx + tile_size, wy + tile_size, h[2]},
             Vec3{wx, wy + tile_size, h[3]}};
    for (std::size_t k = 0; k < 4; ++k) {
      c.light[k] = t.light[at[k]];
      c.alpha[k] = t.mapping.alpha[at[k]];
    }
    const std::size_t i = index_of(tile);
    const std::uint8_t layer1 = t.mapping.layer1[i], layer2 = t.mapping.layer2[i];
    // Alphas of 1, 1, 1, 1 mean the second layer hides the first and is drawn alone as the base.
    // With 0, 0, 0.5, 0 the first is the base and the second is blended over it. With four zeros
    // only the first is drawn, and grass may stand on it.
    const bool covered = std::ranges::all_of(c.alpha, [](float a) { return a >= 1; });
    const bool shows = std::ranges::any_of(c.alpha, [](float a) { return a > 0; });
    const bool bare = std::ranges::all_of(c.alpha, [](float a) { return a <= 0; });

    const std::uint8_t base = covered ? layer2 : layer1;
    push_layer(lists[base_first + base], c, x, y, slot_step(t, base),
               !covered && base == water_slot ? &water : nullptr, false);

    bool overlaid = false;
    if (t.map == 7 && shows && layer2 == water_slot) {
      // Set even if the current frame is out of range, so such a tile does not fall back to the
      // ordinary blended layer.
      overlaid = true;
      if (t.water_frame < t.water_frames.size()) {
        const WaterFrame& f = t.water_frames[t.water_frame];
        // A frame 64 wide gives 16 / 64 = 0.25 per tile. The corner alpha goes into the colour and
        // the vertex alpha stays 1, so an alpha of 0 gives a black vertex.
        const std::array<float, 2> k{16 / f.width, 16 / f.height};
        const std::array<std::array<float, 2>, 4> corner{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        for (std::size_t q : quad_order) {
          const float col = static_cast<float>(x) + corner[q][0], row = static_cast<float>(y) + corner[q][1];
          lists[overlay_list].push_back(
              Vertex{c.pos[q], {col * k[0], row * k[1]}, {c.alpha[q], c.alpha[q], c.alpha[q], 1}});
        }
      }
    }
    if (!covered && shows && layer2 != no_layer && !overlaid) {
      // A second water layer moves only above a first water layer; above other ground it is drawn
      // still.
      const bool both_water = layer1 == water_slot && layer2 == water_slot;
      push_layer(lists[blend_first + layer2], c, x, y, slot_step(t, layer2), both_water ? &water : nullptr, true);
    }

    if (grass_allowed && bare && layer1 < grass_slots && t.grass_textures[layer1]) {
      const float g = t.grass_heights[layer1];
      const float u = static_cast<float>(x) * 0.25f + t.grass_offsets[y];
      const float lean_a = water.wave[x], lean_b = water.wave[(x + 1) % grid_side];
      const auto colour = [&](std::size_t k) {
        return std::array<float, 4>{c.light[k][0], c.light[k][1], c.light[k][2], 1};
      };
      // One upright quad stands on the tile's diagonal from top left to bottom right. Only the two
      // upper vertices take the shift of 50 and the wave, so the tips sway while the roots stay on
      // the ground.
      const Vertex a{{wx - 50, wy + lean_a, h[top_left] + g}, {u, 0}, colour(top_left)};
      const Vertex b{{wx + tile_size - 50, wy + tile_size + lean_b, h[bottom_right] + g}, {u + 0.25f, 0},
                     colour(top_right)};
      const Vertex cc{{wx + tile_size, wy + tile_size, h[bottom_right]}, {u + 0.25f, 1}, colour(bottom_right)};
      const Vertex d{{wx, wy, h[top_left]}, {u, 1}, colour(bottom_left)};
      lists[grass_first + layer1].insert(lists[grass_first + layer1].end(), {a, b, cc, a, cc, d});
    }
  });

  for (std::size_t slot = 0; slot < slot_lists; ++slot) {
    // The exception holds for the base pass only; the blended pass below still draws slot 100.
    if (t.map == 39 && slot == 100) continue;
    const std::uint64_t state = t.map == 39 && slot == 3 ? render_state::blended_ground : render_state::ground;
    list.push(slot_texture(t, slot), state, lists[base_first + slot]);
  }
  for (std::size_t slot = 0; slot < slot_lists; ++slot) {
    list.push(slot_texture(t, slot), render_state::blended_ground, lists[blend_first + slot]);
  }
  if (!lists[overlay_list].empty()) {
    // The list has vertices only if water_frame was inside water_frames, so the index is valid
    // here.
    list.push(t.water_frames[t.water_frame].texture, render_state::water_overlay, lists[overlay_list]);
  }
  for (std::size_t g = 0; g < grass_slots; ++g) {
    if (t.grass_textures[g]) list.push(*t.grass_textures[g], render_state::blended_ground, lists[grass_first + g]);
  }
}

void draw_decal(const Terrain& t, gfx::DrawList& list, const Decal& d) {
  const float r = std::max(d.size_a, d.size_b);
  // The texture coordinates divide by both; a size of 0 would make them
  // infinite.
  if (!(r > 0) || !(d.size_b > 0)) return;
  // Sizes are in tiles: r = 1.5 gives n = 2, and a centre in column 10 gives columns 8 to 12. The
  // 64-bit type keeps the sums of centre and n from overflowing.
  const std::int64_t n = std::int64_t{truncate_i32(r)} + 1;
  const float c = std::cos(d.angle * 0.0174533f), s = std::sin(d.angle * 0.0174533f);
  const float cx = d.x / tile_size, cy = d.y / tile_size;
  const std::int64_t tx = truncate_i32(cx), ty = truncate_i32(cy);
  const float aspect = d.size_a / d.size_b;
  const std::array<std::array<std::int64_t, 2>, 4> offsets{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  // The tiles a decal may cover: those of the square around its centre that
  // lie in columns and rows 0 to 254.
  for (std::int64_t row = std::max<std::int64_t>(ty - n, 0); row <= std::min<std::int64_t>(ty + n, 254); ++row) {
    for (std::int64_t col = std::max<std::int64_t>(tx - n, 0); col <= std::min<std::int64_t>(tx + n, 254); ++col) {
      std::array<Vertex, 4> corner;
      for (std::size_t k = 0; k < 4; ++k) {
        const std::int64_t X = col + offsets[k][0], Y = row + offsets[k][1];
        // Offsets are divided by r, turned, and moved by 0.5, so the decal's centre samples the
        // middle of the texture. With equal sizes and angle 0, a corner half of r to the right
        // gets 0.5 + 0.5 = 1. Corners farther out get values outside 0 to 1.
        const float a = (static_cast<float>(X) - cx) / r, b = (static_cast<float>(Y) - cy) / r;
        const float height = t.heights[index_of(static_cast<std::size_t>(X), static_cast<std::size_t>(Y))];
        corner[k] = Vertex{{static_cast<float>(X) * tile_size, static_cast<float>(Y) * tile_size, height + d.lift},
                           {(c * a - s * b) * aspect + 0.5f, (s * a + c * b) + 0.5f},
                           {d.colour[0], d.colour[1], d.colour[2], d.alpha}};
      }
      std::array<Vertex, 6> quad;
      for (std::size_t k = 0; k < 6; ++k) quad[k] = corner[quad_order[k]];
      list.push(d.texture, d.state, quad);
    }
  }
}

}  // namespace zarn_3d::terrain
