#pragma once

// What the object routines of maps 9 to 39 leave behind, written as short
// lines so a table of cases can say it in order: the sprite effects,
// trails, sprite requests and model effects made, the terrain's working
// light at the object, the sounds and how many values were drawn. Models
// whose meshes each have a texture of their own (600 + mesh), so a batch
// tells which mesh it drew.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "fixture.hpp"

namespace zarn_3d::objects::test_fixture {

inline constexpr gfx::TextureId mesh_texture = 600;
inline constexpr gfx::TextureId chrome_texture = 77;

// `bones` bones up the z axis 10 apart, `meshes` boxes on the root.
inline model::Model meshes_model(std::size_t bones, std::size_t meshes = 1) {
  model::Model m = model::Model::from_bmd(test::boned_model(bones, meshes));
  for (std::size_t i = 0; i < m.textures.size(); ++i) m.textures[i] = mesh_texture + static_cast<gfx::TextureId>(i);
  return m;
}

// A model posed for an object as the draw poses it.
struct Posed {
  model::Model model;
  model::ModelPose pose;
  model::ModelDraw draw;

  Posed(model::Model m, const MapObject& o) : model(std::move(m)) {
    model.animate_rotated(pose, o.action, o.angles);
    draw = *draw_object(model, o, nullptr, wide_view(), pose);
  }
  PosedModel posed(const MapObject& o) const { return {model, pose.bones, o.scale, o.position}; }
};

// The steps from one generator state to another (at most 10000).
inline std::size_t draws_between(SceneRandom from, const SceneRandom& to) {
  for (std::size_t n = 0; n <= 10000; ++n) {
    if (from == to) return n;
    from.next();
  }
  return 10001;
}

// The generator state right before a draw whose value passes `wanted`.
template <class F>
SceneRandom before_draw(F&& wanted, SceneRandom r = {}) {
  for (int k = 0; k < 100000; ++k) {
    SceneRandom probe = r;
    if (wanted(probe.next())) return r;
    r.next();
  }
  return r;
}

// The first n values of the default generator.
inline std::vector<std::int32_t> first_values(std::size_t n, SceneRandom r = {}) {
  std::vector<std::int32_t> out;
  for (std::size_t k = 0; k < n; ++k) out.push_back(r.next());
  return out;
}

inline std::string xyz(const Vec3& v) { return fmt::format("{:g},{:g},{:g}", v[0], v[1], v[2]); }

// Everything made in the pools, pool by pool, each in slot order.
inline std::vector<std::string> made(const effects::Effects& fx, const model_effects::ModelEffects* mfx = nullptr) {
  std::vector<std::string> out;
  for (const auto& s : fx.sprites()) {
    if (!s.alive) continue;
    std::string line = fmt::format("fx {} @{} rgb {} sub {} x{:g} t{:g}", s.kind, xyz(s.position), xyz(s.light),
                                   s.sub_kind, s.scale, s.created);
    if (s.owner_object) line += fmt::format(" own {}", *s.owner_object);
    out.push_back(line);
  }
  for (const auto& j : fx.joints()) {
    if (j.alive) {
      out.push_back(fmt::format("trail {} {}>{} sub {} w{:g}", j.kind, xyz(j.position), xyz(j.target_position),
                                j.sub_kind, j.width));
    }
  }
  for (const auto& r : fx.sprite_requests()) {
    if (r.pending) {
      out.push_back(fmt::format("req {} @{} rgb {} x{:g} rot {:g}", r.kind, xyz(r.position), xyz(r.light),
                                r.scale, r.rotation));
    }
  }
  if (mfx) {
    for (const auto& m : mfx->effects()) {
      if (!m.alive) continue;
      out.push_back(fmt::format("model {} @{} rgb {} sub {} flag {} speed {:g}", m.kind,
                                xyz(m.position), xyz(m.light), m.sub_kind, m.flag_cf, m.velocity[1]));
    }
  }
  return out;
}

// The batches of a list: texture, blend mode and, for more than one box,
// the number of boxes.
inline std::vector<std::string> batch_lines(const gfx::DrawList& list) {
  std::vector<std::string> out;
  for (const gfx::Batch& b : test::batches(list)) {
    std::string line = fmt::format("{}:{}", b.texture, b.state.blend);
    const std::size_t boxes = (b.end - b.first) / box_vertices;
    if (boxes > 1) line += fmt::format("*{}", boxes);
    out.push_back(line);
  }
  return out;
}

inline std::string light_at(const terrain::Terrain& t, const MapObject& o) {
  const terrain::Rgb c = t.light_at(o.position[0], o.position[1]);
  return fmt::format("{:.3g},{:.3g},{:.3g}", c[0], c[1], c[2]);
}

using Lines = std::vector<std::string>;

}  // namespace zarn_3d::objects::test_fixture
