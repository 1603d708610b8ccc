/*
 * Turns a posed model into triangle lists, pushed to a draw list with one texture and one packed
 * render state per mesh. Ordinary draws go through draw_one, which copies the light and sets a
 * starting colour and state; render_mesh_impl then picks texture, blending and coordinates from
 * the draw's flags and builds the vertices. Shadows take a separate path that reads only posed
 * positions and flattens them. The pose must be transformed for the model first, and both paths
 * borrow its scratch list. The effect-texture functions build a changed ModelDraw and feed it to
 * the same mesh code.
 */
#include <zarn_3d/gfx/render/model.hpp>

#include <cmath>
#include <limits>
#include <utility>

namespace zarn_3d::model {
namespace {

using gfx::BlendMode;
using gfx::RenderState;

constexpr std::uint8_t blend(BlendMode m) { return static_cast<std::uint8_t>(m); }

// Casting NaN or an out-of-range float to an integer is undefined, so NaN becomes 0 and values at
// or beyond 2^63 in size are clamped first. The cast drops the fraction: 12.9 gives 12.
std::int64_t truncate_time(float t) {
  if (std::isnan(t)) return 0;
  if (t >= 9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::max();
  if (t <= -9.2233720368547758e18f) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(t);
}

// How a mesh's texture coordinates are made.
enum class Coords : std::uint8_t {
  Zero,           // (0, 0)
  Mesh,           // the mesh's own, scrolled when scrolling applies
  Generated,      // the formula of the active flag from the normal at the corner's normal index
  GeneratedScroll,  // the same plus the draw's scroll
  NormalTimesMesh,  // normal (x, y) at the corner's vertex index times the mesh's, plus scroll
};

// The per-mesh parameters of the generated coordinates.
struct Generator {
  std::uint32_t flags = 0;
  float t = 0, g1 = 0, g2 = 0, g3 = 0, g4 = 0;

  // The remainders make repeating ramps. At time 12500, T % 10000 is 2500, so g1 is 0.25, and T %
  // 5000 is 2500, so g2 is 0.6 - 0.4 = 0.2.
  Generator(std::uint32_t f, float time) : flags(f), t(time) {
    const std::int64_t T = truncate_time(time);
    g1 = static_cast<float>(T % 10000) * 0.0001f;
    g2 = static_cast<float>(T % 5000) * 0.00024f - 0.4f;
    g3 = static_cast<float>(std::cos(0.001 * static_cast<double>(time)));
    g4 = static_cast<float>(std::sin(0.002 * static_cast<double>(time)));
  }

  // The first flag found set decides, so the order of the tests is a priority: ENV_WAVE with ENV_C
  // uses the ENV_WAVE formula. With none of them set, a zero normal gives (0.2, 0.5).
  std::array<float, 2> operator()(const Vec3& n) const {
    const float x = n[0], y = n[1], z = n[2];
    const float f = g3 * x + g4 * y + z;
    if (flags & flag::ENV_WAVE) return {2 * g2 + 0.8f * (x + z), 3 * g2 + x + y};
    if (flags & flag::ENV_TILT) {
      const float u = 0 * x - 0.1f * y - 0.8f * z;
      return {u, 1 - u};
    }
    if (flags & flag::ENV_SPIN) return {3 * g4 + 0.5f * y + f, 1 - f - (3 * g1 + 0.5f * z)};
    if (flags & flag::ENV_SPIN_FAST) return {5 * g4 + 3 * y + f, 1 - f - (2.5f * z + g1)};
    if (flags & flag::ENV_C) {
      const float u = 2 * g2 + 0.8f * (x + z);
      return {u, u};
    }
    if (flags & flag::ENV_TIME) {
      const float u = 0.00006f * t + 0.8f * (x + z);
      return {u, u};
    }
    if (flags & flag::ENV_NORMAL) return {x, y};
    if (flags & flag::ENV_A) return {0.5f * z + g1, 2 * g1 + 0.5f * y};
    return {0.5f * z + 0.2f, 0.5f * y + 0.5f};
  }
};

// A negative index or one past the end gives null, and the caller decides what that means: a
// missing position drops the triangle, while a missing normal, light or texture coordinate gets a
// default.
template <typename T>
const T* at(const std::vector<T>& v, std::int16_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < v.size() ? &v[static_cast<std::size_t>(index)] : nullptr;
}

// The scratch list is moved out of the pose while a mesh is built and put
// back afterwards, so its storage is kept from draw to draw.
class Scratch {
 public:
  // The list still holds the last mesh's vertices, so it must be cleared, which keeps its
  // capacity. The pose has to outlive this object.
  explicit Scratch(ModelPose& pose) : pose_(pose), list_(std::move(pose.scratch)) { list_.clear(); }
  // Being in the destructor, the hand-back also happens when building a mesh ends in an exception.
  ~Scratch() { pose_.scratch = std::move(list_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::vector<gfx::Vertex>& list() { return list_; }

 private:
  ModelPose& pose_;
  std::vector<gfx::Vertex> list_;
};

// A quad is cut along the diagonal from corner 0 to corner 2, and both halves keep the same
// winding.
constexpr std::array<std::array<std::size_t, 3>, 2> quad_corners{{{0, 1, 2}, {0, 2, 3}}};

// A corner count other than 4 is treated as a single triangle. The span points at a constant with
// static storage, so it stays valid after the return.
std::span<const std::array<std::size_t, 3>> corner_sets(const bmd::BmdTriangle& t) {
  return std::span(quad_corners).first(t.corners == 4 ? 2 : 1);
}

}  // namespace

// Light, colour and state carry the caller's starting values in and may come back changed, so a
// caller drawing several meshes needs fresh copies for each one.
void Model::render_mesh(gfx::DrawList& list, ModelPose& pose, std::size_t mesh, std::int32_t blend_mesh,
                        const ModelDraw& d, Vec3& light, Color& colour, gfx::RenderState& state) const {
  render_mesh_impl(list, pose, mesh, blend_mesh, d, light, colour, state, nullptr);
}

// Works in two stages: the flags settle texture, state, coordinates and flat colour, then the
// triangle loop applies them to each corner. SOLID is tested before EFFECTS, and both before the
// blend-mesh test. A return in the first stage leaves the mesh undrawn. Note that b is compared
// with the mesh's index for scrolling but with its texture number for blending.
void Model::render_mesh_impl(gfx::DrawList& list, ModelPose& pose, std::size_t i, std::int32_t b,
                             const ModelDraw& d, Vec3& light, Color& c, gfx::RenderState& s,
                             const Color* forced) const {
  if (i >= bmd.meshes.size()) return;
  const bmd::BmdMesh& mesh = bmd.meshes[i];
  if (mesh.triangles.empty()) return;
  // A pose too short for this mesh is a caller's mistake and throws, while an unknown or empty
  // mesh above simply draws nothing. The check must precede the indexing of the pose's lists
  // below.
  if (i >= pose.vertices.size() || i >= pose.normals.size() || i >= pose.lights.size()) {
    throw gfx::ProgrammingError("model drawn with a pose not transformed for it");
  }

  const std::uint32_t fl = d.flags;
  const std::int64_t mi = static_cast<std::int64_t>(i);
  // Alpha of 0.99 or more counts as opaque and becomes exactly 1: 0.995 turns into 1, 0.98 stays
  // as it is.
  const bool translucent = d.alpha < 0.99f;
  const float a1 = translucent ? d.alpha : 1.0f;
  const bool depth = !(fl & flag::NO_DEPTH_TEST);
  const bmd::TextureFlags name_flags = mesh.texture_flags.value_or(bmd::TextureFlags{});

  // Texture of the mesh.
  const std::uint16_t n = mesh.texture;
  // Stays empty when the mesh's texture number has its top bit set or lies past the table. The
  // branches below that need a texture then draw nothing.
  std::optional<TextureId> tex;
  bool tex_alpha = false;
  const bool overridden = d.texture_override.has_value();
  if (overridden) {
    tex = d.texture_override->id;
    tex_alpha = d.texture_override->alpha;
  } else if (!(n & 0x8000) && n < textures.size()) {
    tex = textures[n];
    tex_alpha = texture_alpha[n];
    // Only the id is swapped for the skin or hair; tex_alpha still describes the mesh's own
    // texture.
    if (texture_class[n] == 1 && d.skin) tex = d.skin;
    if (texture_class[n] == 2 && d.hair) tex = d.hair;
  }

  // Bright mesh and per-vertex light.
  const std::int32_t k = d.bright_mesh.value_or(bright_mesh);
  bool per_vertex = d.lit;
  // The bright mesh takes the flat light at full alpha in place of per-vertex light. Some branches
  // below overwrite this colour, but per_vertex stays off.
  if (k == mi) {
    c = {light[0], light[1], light[2], 1};
    per_vertex = false;
  }
  // Consulted only for Coords::Mesh; the other scrolling modes add d.scroll without this test.
  const bool scrolls = (b == mi || name_flags.s || k == mi) && (d.scroll[0] != 0 || d.scroll[1] != 0);

  Coords coords = Coords::Mesh;
  TextureId texture = gfx::white_texture;
  if (fl & flag::SOLID) {
    texture = gfx::white_texture;
    c = {light[0], light[1], light[2], a1};
    // Translucency outranks both flags: alpha 0.5 with ADDITIVE still blends as Alpha.
    const std::uint8_t mode = translucent             ? blend(BlendMode::Alpha)
                              : fl & flag::ADDITIVE   ? blend(BlendMode::Additive)
                              : fl & flag::DARKEN     ? blend(BlendMode::Darken)
                                                      : blend(BlendMode::Opaque);
    s = {translucent, depth, true, !translucent && !(fl & (flag::ADDITIVE | flag::DARKEN)), mode};
    coords = Coords::Zero;
    per_vertex = false;
  } else if (fl & flag::EFFECTS) {
    if (mesh.no_effects || name_flags.n) return;
    if (fl & (flag::ADDITIVE | flag::ENV_TILT | flag::ENV_SPIN | flag::ENV_SPIN_FAST | flag::ENV_TIME)) {
      // Scaling the light itself fades both the flat colour set further down and the per-vertex
      // colours: light 0.8 at alpha 0.5 becomes 0.4. It has to happen before c is computed from
      // light.
      if (translucent) {
        for (float& v : light) v *= d.alpha;
      }
      s = {false, depth, false, false, blend(BlendMode::Additive)};
    } else if (fl & flag::DARKEN) {
      s = {false, depth, false, false, blend(BlendMode::Darken)};
    } else if (fl & flag::MULTIPLY) {
      s = {false, depth, true, true, blend(BlendMode::Multiply)};
    } else {
      s = {translucent, depth, true, !translucent, translucent ? blend(BlendMode::Alpha) : blend(BlendMode::Opaque)};
    }
    if (overridden) {
      texture = *tex;
    } else {
      // Stays null when no flag names an effect slot, and the mesh's own texture is used. A slot
      // that is named but empty skips the mesh instead of falling back.
      const std::optional<TextureId>* effect = nullptr;
      if (fl & (flag::ENV_WAVE | flag::ENV_TILT | flag::ENV_SPIN)) {
        effect = &d.effect_b;
      } else if (fl & flag::ENV_C) {
        effect = &d.effect_c;
      } else if (fl & flag::ENV_A) {
        effect = &d.effect_a;
      } else if (fl & flag::ENV_D) {
        effect = &d.effect_d;
      }
      if (effect) {
        if (!*effect) return;
        texture = **effect;
      } else {
        if (!tex) return;
        texture = *tex;
      }
    }
    // ENV_NORMAL wins over ENV_SPIN when both are set. Draws with neither flag ignore the scroll.
    coords = fl & flag::ENV_NORMAL ? Coords::NormalTimesMesh
             : fl & flag::ENV_SPIN ? Coords::GeneratedScroll
                                   : Coords::Generated;
    c = {light[0], light[1], light[2], a1};
  } else if (b >= -1 && b != static_cast<std::int32_t>(n)) {
    // Reached when b is at least -1 and differs from the mesh's texture number. A b of -2 or less
    // sends the mesh to the final branch whatever its texture.
    if (fl & flag::TRANSLUCENT) {
      if (!tex) return;
      texture = *tex;
      if (fl & flag::ADDITIVE) {
        s = {false, depth, false, false, blend(BlendMode::Additive)};
      } else if (fl & flag::DARKEN) {
        s = {false, depth, false, false, blend(BlendMode::Darken)};
      } else {
        const bool x = translucent || tex_alpha;
        s = {x, depth, true, !x, x ? blend(BlendMode::Alpha) : blend(BlendMode::Opaque)};
      }
    } else if (fl & flag::ADDITIVE) {
      // Without TRANSLUCENT the additive pass draws flat untextured shapes, leaving out meshes
      // whose texture has alpha.
      if (tex_alpha) return;
      texture = gfx::white_texture;
      s = {false, depth, false, false, blend(BlendMode::Additive)};
      coords = Coords::Zero;
      per_vertex = false;
    } else {
      // State and colour stay as the caller set them; for draw_one the state is default_state.
      if (!tex) return;
      texture = *tex;
    }
  } else {
    if (!tex) return;
    texture = *tex;
    s = {false, depth, false, false, fl & flag::DARKEN ? blend(BlendMode::Darken) : blend(BlendMode::Additive)};
    // The blend mesh is dimmed by blend_light, not by d.alpha: light 0.5 with blend_light 0.4
    // gives 0.2 at alpha 1. This flat colour counts only when no forced or per-vertex colour
    // applies.
    c = {light[0] * d.blend_light, light[1] * d.blend_light, light[2] * d.blend_light, 1};
  }

  const Generator gen(fl, d.time);
  const bool wobble = fl & flag::WOBBLE;
  const std::int64_t T = truncate_time(d.time);
  const auto& verts = pose.vertices[i];
  const auto& norms = pose.normals[i];
  const auto& lights = pose.lights[i];

  Scratch scratch(pose);
  std::vector<gfx::Vertex>& out = scratch.list();
  for (const bmd::BmdTriangle& tri : mesh.triangles) {
    // Marks where this triangle's vertices begin, so that a bad corner can cut the list back to
    // here.
    const std::size_t start = out.size();
    bool bad = false;
    for (const auto& set : corner_sets(tri)) {
      for (std::size_t corner : set) {
        const std::int16_t vi = tri.vertex[corner];
        const Vec3* p = at(verts, vi);
        // A corner that is not a number drops its triangle; projections
        // mark the points they cannot place that way.
        if (!p || !std::isfinite((*p)[0] + (*p)[1] + (*p)[2])) {
          // Summing the coordinates tests all three at once, since a NaN or infinity in one of
          // them makes the sum non-finite; even opposite infinities add up to NaN.
          bad = true;
          break;
        }
        const std::int16_t ni = tri.normal[corner];
        const Vec3* normal = at(norms, ni);
        gfx::Vertex v;
        v.pos = *p;
        if (wobble) {
          // The sum is done in double because a large time would swallow small steps in float. One
          // vertex index adds 931 * 0.007 = 6.517 radians, about 0.234 past a full turn, so
          // consecutive vertices are slightly out of phase. Along a unit normal the shift is at
          // most 28.
          const float w = std::sin(static_cast<float>((static_cast<double>(vi) * 931 + static_cast<double>(T)) * 0.007));
          if (normal) {
            for (std::size_t a = 0; a < 3; ++a) v.pos[a] += 28 * w * (*normal)[a];
          }
        }
        const auto* mesh_uv = at(mesh.texcoords, tri.texcoord[corner]);
        const std::array<float, 2> uv = mesh_uv ? *mesh_uv : std::array<float, 2>{0, 0};
        switch (coords) {
          case Coords::Zero: v.uv = {0, 0}; break;
          case Coords::Mesh:
            v.uv = uv;
            if (scrolls) v.uv = {uv[0] + d.scroll[0], uv[1] + d.scroll[1]};
            break;
          // A missing normal is read as zero, so the formula still yields a usable coordinate.
          case Coords::Generated: v.uv = gen(normal ? *normal : Vec3{}); break;
          case Coords::GeneratedScroll: {
            auto g = gen(normal ? *normal : Vec3{});
            v.uv = {g[0] + d.scroll[0], g[1] + d.scroll[1]};
            break;
          }
          case Coords::NormalTimesMesh: {
            const Vec3* vn = at(norms, vi);
            const Vec3 nn = vn ? *vn : Vec3{};
            v.uv = {nn[0] * uv[0] + d.scroll[0], nn[1] * uv[1] + d.scroll[1]};
            break;
          }
        }
        // A forced colour beats per-vertex light, which beats the flat colour. It replaces alpha
        // as well.
        if (forced) {
          v.color = *forced;
        } else if (per_vertex) {
          // Lights are looked up by normal index, not vertex index, and a missing entry counts as
          // full light.
          const float* l = at(lights, ni);
          const float lv = l ? *l : 1.0f;
          v.color = {lv * light[0], lv * light[1], lv * light[2], a1};
        } else {
          v.color = c;
        }
        out.push_back(v);
      }
      if (bad) break;
    }
    // A bad corner anywhere in a quad drops both of its halves.
    if (bad) out.resize(start);
  }
  // The list can be empty here if each triangle had a bad corner.
  list.push(texture, s.pack(), out);
}

// The index is not checked here, so callers must pass one inside bmd.meshes.
void Model::draw_one(gfx::DrawList& list, ModelPose& pose, std::size_t i, const ModelDraw& d, const Vec3& light,
                     const Color* forced) const {
  const bmd::BmdMesh& mesh = bmd.meshes[i];
  // A copy per mesh is needed because render_mesh_impl may scale the light by alpha. Shared
  // between meshes at alpha 0.5, the second would get 0.25 of it.
  Vec3 l = light;
  const float a1 = d.alpha < 0.99f ? d.alpha : 1.0f;
  Color c = d.lit ? Color{l[0], l[1], l[2], 1} : Color{l[0], l[1], l[2], a1};
  gfx::RenderState s = default_state;
  const bool own_blend = mesh.texture_flags && mesh.texture_flags->r;
  // The r flag puts this mesh's own index in place of the draw's blend mesh, which also lets its
  // coordinates scroll.
  const std::int32_t b = own_blend ? static_cast<std::int32_t>(i) : d.blend_mesh;
  render_mesh_impl(list, pose, i, b, d, l, c, s, forced);
}

// Uses the light argument and does not read d.light. The hidden-mesh and h-flag tests are made
// here, so the single-mesh draws can still show such meshes.
void Model::draw(gfx::DrawList& list, ModelPose& pose, const ModelDraw& d, const Vec3& light) const {
  for (std::size_t i = 0; i < bmd.meshes.size(); ++i) {
    if (static_cast<std::int64_t>(i) == d.hidden_mesh) continue;
    const auto& tf = bmd.meshes[i].texture_flags;
    if (tf && tf->h) continue;
    draw_one(list, pose, i, d, light, nullptr);
  }
}

void Model::draw_mesh(gfx::DrawList& list, ModelPose& pose, std::size_t mesh, const ModelDraw& d) const {
  if (mesh >= bmd.meshes.size()) return;
  draw_one(list, pose, mesh, d, d.light, nullptr);
}

// The tint replaces the computed vertex colours, alpha included, but texture, state and the
// reasons to skip a mesh still follow d. Without a tint it is a plain draw with the given light.
void Model::draw_mesh_tinted(gfx::DrawList& list, ModelPose& pose, std::size_t mesh, const ModelDraw& d,
                             const Vec3& light, std::optional<Color> colour) const {
  if (mesh >= bmd.meshes.size()) return;
  draw_one(list, pose, mesh, d, light, colour ? &*colour : nullptr);
}

// The transform has to come first, since draw reads the pose it fills. Turning lit off selects
// flat colour from light, and the changes are made on a copy of d.
void Model::transform_and_draw(gfx::DrawList& list, std::span<const BoneMatrix> bones, ModelPose& pose,
                               const Vec3& light, float bone_scale, float scale, const Vec3& position,
                               const ModelDraw& d) const {
  transform(bones, bone_scale, scale, position, false, pose);
  ModelDraw drawn = d;
  drawn.light = light;
  drawn.lit = false;
  draw(list, pose, drawn, light);
}

void Model::transform_and_draw_additive(gfx::DrawList& list, std::span<const BoneMatrix> bones, ModelPose& pose,
                                        const Vec3& light, float bone_scale, float scale, const Vec3& position,
                                        const ModelDraw& d) const {
  ModelDraw drawn = d;
  // Assigned rather than added, so other flags in d are lost. Meshes then come out as flat
  // additive shapes, apart from a blend mesh, which keeps its texture.
  drawn.flags = flag::ADDITIVE;
  transform_and_draw(list, bones, pose, light, bone_scale, scale, position, drawn);
}

// An empty optional keeps the value from d. Only the second scroll component can be replaced, and
// the light is the one stored in d.
void Model::draw_with_overrides(gfx::DrawList& list, ModelPose& pose, const ModelDraw& d,
                                std::optional<std::int32_t> hidden_mesh, std::optional<std::int32_t> bright,
                                std::optional<float> scroll_v) const {
  ModelDraw drawn = d;
  if (hidden_mesh) drawn.hidden_mesh = *hidden_mesh;
  if (bright) drawn.bright_mesh = *bright;
  if (scroll_v) drawn.scroll[1] = *scroll_v;
  draw(list, pose, drawn, d.light);
}

// Projects each mesh onto a plane 5 above reference[2], sliding points along x in proportion to
// their height and leaving y alone. It needs only pose.vertices, and a mesh without them is
// skipped rather than reported.
void Model::push_shadow(gfx::DrawList& list, ModelPose& pose, std::int32_t skip_texture,
                        std::int32_t skip_mesh, const Vec3& reference, std::int32_t map, gfx::RenderState state,
                        const Color& colour) const {
  const float skew = map == 30 ? 2500.0f : 2000.0f;
  const float e = reference[0], g = reference[2];
  Scratch scratch(pose);
  std::vector<gfx::Vertex>& out = scratch.list();
  for (std::size_t i = 0; i < bmd.meshes.size(); ++i) {
    const bmd::BmdMesh& mesh = bmd.meshes[i];
    // The texture number is compared as a signed value, so a skip_texture of -1 matches meshes
    // that store 0xFFFF.
    if (static_cast<std::int64_t>(i) == skip_mesh || mesh.triangles.empty() ||
        static_cast<std::int16_t>(mesh.texture) == skip_texture) {
      continue;
    }
    if (i >= pose.vertices.size()) continue;
    const auto& verts = pose.vertices[i];
    // One scratch list serves all the meshes, so the previous mesh's vertices must go first.
    out.clear();
    for (const bmd::BmdTriangle& tri : mesh.triangles) {
      const std::size_t start = out.size();
      bool bad = false;
      for (const auto& set : corner_sets(tri)) {
        for (std::size_t corner : set) {
          const Vec3* p = at(verts, tri.vertex[corner]);
          const float h = p ? (*p)[2] - g : 0;
          // Points about 4000 above the ground project to infinity: leave
          // their triangle out instead of pushing non-finite vertices.
          const float denominator = h - 4000;
          // Written as a negated comparison so that a NaN height is rejected too. It must come
          // before the division below.
          if (!p || !(std::abs(denominator) >= 1)) {
            bad = true;
            break;
          }
          const float x = (*p)[0];
          gfx::Vertex v;
          // With skew 2000 and x equal to e, a point 400 up moves by 2000 * 400 / -3600, about
          // -222, while one at height 0 stays put.
          v.pos = {x + (skew + x - e) * h / denominator, (*p)[1], g + 5};
          v.uv = {0, 0};
          v.color = colour;
          out.push_back(v);
        }
        if (bad) break;
      }
      if (bad) out.resize(start);
    }
    list.push(gfx::white_texture, state.pack(), out);
  }
}

void Model::draw_shadow(gfx::DrawList& list, ModelPose& pose, std::int32_t skip_texture,
                        std::int32_t skip_mesh, const Vec3& reference, std::int32_t map) const {
  // Map 7 gets a black shadow at 0.2 alpha; other maps get opaque black.
  if (map == 7) {
    push_shadow(list, pose, skip_texture, skip_mesh, reference, map,
                {false, true, false, false, blend(BlendMode::Alpha)}, {0, 0, 0, 0.2f});
  } else {
    push_shadow(list, pose, skip_texture, skip_mesh, reference, map,
                {false, true, false, true, blend(BlendMode::Opaque)}, {0, 0, 0, 1});
  }
}

// The opacity comes from the caller for any map, but map still selects the skew in push_shadow.
void Model::draw_shadow_alpha(gfx::DrawList& list, ModelPose& pose, std::int32_t skip_texture,
                              std::int32_t skip_mesh, const Vec3& reference, std::int32_t map, float alpha) const {
  push_shadow(list, pose, skip_texture, skip_mesh, reference, map,
              {false, true, false, false, blend(BlendMode::Alpha)}, {0, 0, 0, alpha});
}

// Fields the pass does not carry, such as light, lit, skin, hair and time, stay as in base. In
// render_mesh_impl the chosen override takes the place of both the mesh's texture and the effect
// slots.
ModelDraw effect_pass_draw(const ModelDraw& base, const EffectTextureSet& set, const EffectTexturePass& pass) {
  ModelDraw d = base;
  auto from_set = [&](std::size_t k) -> std::optional<TextureOverride> {
    // An entry with alpha 2 gives no override, so the meshes keep their usual textures; other
    // non-zero values mean the texture has alpha.
    if (set[k].alpha == 2) return std::nullopt;
    return TextureOverride{set[k].id, set[k].alpha != 0};
  };
  std::optional<TextureOverride> chosen;
  switch (pass.kind) {
    case 1977:
      if (base.effect_a) chosen = TextureOverride{*base.effect_a, false};
      break;
    case 2235:
      if (base.effect_c) chosen = TextureOverride{*base.effect_c, false};
      break;
    case 1978: chosen = from_set(0); break;
    case 2239: chosen = from_set(1); break;
    case 2236: chosen = from_set(2); break;
    case 2237: chosen = from_set(3); break;
    case 2093: chosen = from_set(4); break;
    default: break;
  }
  // Assigned even when empty, so an override already present in base does not carry over.
  d.texture_override = chosen;
  d.flags = pass.flags;
  d.alpha = pass.alpha;
  d.blend_mesh = pass.blend_mesh;
  d.blend_light = pass.blend_light;
  d.scroll = pass.scroll;
  d.hidden_mesh = pass.hidden_mesh;
  return d;
}

void draw_model_with_effect_texture(const Model& model, gfx::DrawList& list, ModelPose& pose, const ModelDraw& base,
                                    const Vec3& light, const EffectTextureSet& set, const EffectTexturePass& pass) {
  model.draw(list, pose, effect_pass_draw(base, set, pass), light);
}

// Calls render_mesh directly, so the pass's blend mesh is used even if the mesh has its r flag
// set, and hidden meshes are not filtered out.
void draw_mesh_with_effect_texture(const Model& model, gfx::DrawList& list, ModelPose& pose, const ModelDraw& base,
                                   const Vec3& light, const EffectTextureSet& set, const EffectTexturePass& pass,
                                   std::size_t mesh, std::optional<Color> colour) {
  if (mesh >= model.bmd.meshes.size()) return;
  const ModelDraw d = effect_pass_draw(base, set, pass);
  Vec3 l = light;
  const float a = !base.lit && pass.alpha < 0.99f ? pass.alpha : 1.0f;
  // Only a starting colour: unlike the tint in draw_mesh_tinted, the flag branches and per-vertex
  // light can still replace it.
  Color c = colour.value_or(Color{l[0], l[1], l[2], a});
  gfx::RenderState s = default_state;
  model.render_mesh(list, pose, mesh, pass.blend_mesh, d, l, c, s);
}

}  // namespace zarn_3d::model
