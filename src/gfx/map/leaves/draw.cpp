/*
 * Weather particles live in a fixed set of slots that are moved, refilled and drawn by the rules
 * `weather_for` gives for the map and weather. In each update a live slot moves one step and a
 * dead one is filled again near the reference point, so a particle that dies is replaced an update
 * later at the earliest. Drawing changes nothing and turns live slots into quads, either facing
 * the camera or turned by their own angles. Both sides ask for the same weather, so they agree on
 * what a slot means.
 */
#include <zarn_3d/gfx/map/leaves.hpp>

#include <array>

#include <zarn_3d/gfx/render/model.hpp>

namespace zarn_3d::effects::leaves {
namespace {

constexpr gfx::RenderState additive{false, true, false, false, static_cast<std::uint8_t>(gfx::BlendMode::Additive)};
constexpr gfx::RenderState alpha_tested{true, true, true, false, static_cast<std::uint8_t>(gfx::BlendMode::Alpha)};
constexpr float cloud_scale = 0.4f;
constexpr std::uint32_t cloud_sub_kind = 8;

void refill(Effects& fx, Leaf& leaf, Refill how, SceneRandom& random, const Reference& ref, float camera_y,
            const terrain::Terrain* terrain, RainParams rain_now, float time) {
  switch (how) {
    case Refill::None: break;
    case Refill::Leaf: spawn_leaf(leaf, random, ref.point, camera_y); break;
    case Refill::MixedLeaf: spawn_mixed_leaf(leaf, random, ref.point); break;
    case Refill::Drop: spawn_drop(leaf, random, ref.point); break;
    case Refill::Rain: spawn_rain(leaf, random, ref.point, rain_now, false); break;
    case Refill::SizedRain: spawn_rain(leaf, random, ref.point, rain_now, true); break;
    // The cloud itself is a separate effect; the slot serves as its trigger. On map 31 a reference
    // point outside the cloud area stops this before any trigger is tried.
    case Refill::Cloud:
      if (fx.map == 31 && !in_map31_cloud_area(ref.point)) break;
      if (const auto cloud = cloud_trigger(leaf, random, fx.map, ref, terrain)) {
        fx.create(random, time, cloud_kind, cloud->position, {0, 0, 0}, cloud->light, cloud_sub_kind, cloud_scale);
      }
      break;
  }
}

void move(Effects& fx, Leaf& leaf, Motion how, SceneRandom& random, const terrain::Terrain* terrain, float time) {
  switch (how) {
    case Motion::Swirl: swirl(leaf, random); break;
    case Motion::Fall: fall(leaf, random, terrain); break;
    case Motion::Drop: drop(leaf, terrain); break;
    case Motion::Rain:
    case Motion::RainOverVoid:
      // The result names the kind of splash, if any. It is created from the leaf's place as `rain`
      // left it, so the step must come first.
      if (const auto splash = rain(leaf, random, terrain, how == Motion::RainOverVoid)) {
        fx.create(random, time, *splash, leaf.position, leaf.angles, leaf.light, 0, 1.0f);
      }
      break;
  }
}

using Corners = std::array<Vec3, 4>;

void push_quad(gfx::DrawList& list, gfx::TextureId texture, std::uint64_t state, const Corners& c,
               const std::array<float, 4>& colour) {
  // Corners come in the order lower left, lower right, upper right, upper left, with v at 1 along
  // the lower edge. The two triangles share the diagonal from corner 0 to corner 2.
  constexpr std::array<std::array<float, 2>, 4> uv{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
  constexpr std::array<std::size_t, 6> order{0, 1, 2, 0, 2, 3};
  std::array<gfx::Vertex, 6> v{};
  for (std::size_t k = 0; k < order.size(); ++k) v[k] = {c[order[k]], uv[order[k]], colour};
  list.push(texture, state, v);
}

Vec3 plus(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

void draw_billboards(const Effects& fx, gfx::DrawList& list, const camera::Mat4& view) {
  // These are the first two rows of the view matrix's rotation, which are the camera's right and
  // up axes in world space. Quads built on them face the camera.
  const Vec3 right{view[0], view[4], view[8]}, up{view[1], view[5], view[9]};
  for (const Leaf& leaf : fx.leaves) {
    if (!leaf.alive) continue;
    const EffectTexture* row = fx.texture_row(leaf.kind);
    if (!row) continue;
    const float h = leaf.size * 0.5f;
    auto at = [&](float a, float b) {
      return Vec3{leaf.position[0] + (right[0] * a + up[0] * b) * h, leaf.position[1] + (right[1] * a + up[1] * b) * h,
                  leaf.position[2] + (right[2] * a + up[2] * b) * h};
    };
    // An additive row gets full alpha, and another takes the red part of the light. The blend
    // state is additive in both cases.
    const float alpha = row->additive ? 1.0f : leaf.light[0];
    push_quad(list, row->texture, additive.pack(), {at(-1, -1), at(1, -1), at(1, 1), at(-1, 1)},
              {leaf.light[0], leaf.light[1], leaf.light[2], alpha});
  }
}

}  // namespace

void update(Effects& fx, SceneRandom& random, const Reference& reference, float camera_y,
            const terrain::Terrain* terrain, float time) {
  const std::uint8_t map = fx.map;
  const auto weather = weather_for(map, fx.weather);
  if (!weather) return;
  if (map == 10 || (map >= 18 && map <= 23)) {
    // The rain level moves one step per update towards 100, from either side, and then rests
    // there.
    if (fx.rain < 100) ++fx.rain;
    else if (fx.rain > 100) --fx.rain;
  }
  const RainParams rain_now = rain_params(time);
  // The slot count must not exceed the size of `fx.leaves`, as the loop indexes it without a
  // check.
  for (std::size_t i = 0; i < weather->slots; ++i) {
    Leaf& leaf = fx.leaves[i];
    if (leaf.alive) {
      move(fx, leaf, weather->motion, random, terrain, time);
      continue;
    }
    // Map 10's drizzle swells: only the first slots carry drops at first.
    if (map == 10 && static_cast<std::int64_t>(i) >= 2 * std::int64_t{fx.rain}) continue;
    // These defaults go in before the refill, so whatever the spawn routine writes to the leaf
    // stands.
    leaf.light = {1, 1, 1};
    leaf.alive = true;
    refill(fx, leaf, weather->refill, random, reference, camera_y, terrain, rain_now, time);
  }
}

void draw(const Effects& fx, gfx::DrawList& list, const camera::Mat4& view) {
  const auto weather = weather_for(fx.map, fx.weather);
  if (!weather || weather->look == Look::None) return;
  if (weather->look == Look::Billboards) {
    draw_billboards(fx, list, view);
    return;
  }
  const bool rainy = weather->look != Look::Leaves;
  const EffectTexture* row = fx.texture_row(rainy ? row::drop : row::leaf);
  if (!row) return;
  // One state and one texture serve the whole batch; the kind of a leaf matters below only to
  // leave out non-drops.
  const std::uint64_t state = fx.map == 7 || fx.map == 10 ? additive.pack() : alpha_tested.pack();
  for (const Leaf& leaf : fx.leaves) {
    if (!leaf.alive) continue;
    if (weather->look == Look::RainDropsOnly && leaf.kind != row::drop) continue;
    // These are half sizes: a leaf is 6 high and a plain rain streak 40.
    float w = 3, h = 3;
    if (weather->look == Look::SizedRain) {
      w = leaf.width;
      h = leaf.length;
    } else if (rainy) {
      w = 1;
      h = 20;
    }
    const model::BoneMatrix r = model::rotation_from_angles(leaf.angles);
    // The first value goes to both x and y, so before rotation the quad stands upright along the
    // diagonal between those axes. A half width of 3 thus spans about 8.5 units.
    auto corner = [&](float a, float b) { return plus(leaf.position, model::rotate_by_bone({a, a, b}, r)); };
    push_quad(list, row->texture, state, {corner(-w, -h), corner(w, -h), corner(w, h), corner(-w, h)}, {1, 1, 1, 1});
  }
}

}  // namespace zarn_3d::effects::leaves
