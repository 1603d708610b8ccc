/*
 * Adds particles and extra mesh passes to item models, each chosen by item kind. item_particles
 * reads the bones of an already posed item and places sprites, joints and effect requests at them
 * through the context. item_extra_passes builds a local Passes holder and submits passes in a set
 * order, changing the working draw and light between them. Most of the animation is computed from
 * the time passed in; what lasts between calls is the random state and the step counter in
 * extra.second.
 */
#include <zarn_3d/gfx/model_effects.hpp>

#include <cmath>
#include <initializer_list>

namespace zarn_3d::model_effects {
namespace {

using model::BoneMatrix;
using model::EffectTexturePass;
using model::ModelDraw;

float s_of(float k, float t) { return std::sin(k * t); }

// Bone n of the posed item at the context's place and scale; none past the
// pose's bones.
std::optional<Vec3> bone_at(const ItemParticleContext& c, std::span<const BoneMatrix> bones, std::size_t n) {
  // Callers name bones by fixed number, so this bound is what lets them meet a shorter skeleton.
  if (n >= bones.size()) return std::nullopt;
  // Only the bone's translation counts, not its rotation. A translation of 10 at scale 0.5 and
  // position 100 gives 105.
  const Vec3 t = bones[n].translation();
  return Vec3{t[0] * c.scale + c.position[0], t[1] * c.scale + c.position[1], t[2] * c.scale + c.position[2]};
}

// Requests one sprite for each listed bone and passes over the missing ones. The item functions
// call it once per draw, outside their tick loops.
void glow(ItemParticleContext& c, std::span<const BoneMatrix> bones, std::initializer_list<std::size_t> list,
          effects::EffectKind kind, float scale, const Vec3& colour, float rotation = 0, std::uint32_t blend = 0) {
  for (const std::size_t n : list)
    if (const auto at = bone_at(c, bones, n)) c.effects->push_sprite_request(kind, *at, scale, colour, rotation, blend);
}

// Creates effects rather than one-off sprite requests, drawing on the context's random source.
// Callers keep it inside tick loops so that the number created follows ticks and not frames.
void sprites(ItemParticleContext& c, std::span<const BoneMatrix> bones, std::initializer_list<std::size_t> list,
             effects::EffectKind kind, std::uint32_t sub_kind, float scale, const Vec3& light, float time) {
  for (const std::size_t n : list)
    if (const auto at = bone_at(c, bones, n)) c.effects->create(*c.random, time, kind, *at, c.angle, light, sub_kind, scale);
}

void particles_6784(ItemParticleContext& c, std::span<const BoneMatrix> bones, float t) {
  // The pulse runs from 20 to 26. At the top the second joint gets 31 and the sprite scale is 26 /
  // 28, about 0.93.
  const float p = (s_of(0.004f, t) * 0.3f + 0.3f) * 10 + 20;
  constexpr std::array<std::array<std::size_t, 2>, 10> pairs{
      {{22, 30}, {21, 29}, {20, 28}, {19, 27}, {18, 26}, {7, 11}, {6, 12}, {5, 13}, {4, 14}, {3, 15}}};
  for (const auto& [a, b] : pairs) {
    const auto pa = bone_at(c, bones, a), pb = bone_at(c, bones, b);
    // A joint needs both ends, so one missing bone drops the whole pair, sprite included.
    if (!pa || !pb) continue;
    // Joints are added once per call however many ticks have passed, and none on a frame without
    // ticks; the sprite below is requested either way. The two joints run between the same bones
    // in opposite directions.
    if (c.frame_ticks > 0) {
      c.effects->create_joint(*c.random, 2061, *pb, *pa, c.angle, 14, {}, p);
      c.effects->create_joint(*c.random, 2060, *pa, *pb, c.angle, 4, {}, p + 5);
    }
    c.effects->push_sprite_request(2084, *pa, p / 28, {0.6f, 0.3f, 0.8f}, 0, 0);
  }
}

void particles_6814(ItemParticleContext& c, std::span<const BoneMatrix> bones, float t) {
  // The absolute value doubles the rate of the sine and keeps brightness between 0.5 and 0.9.
  const float v = std::abs(s_of(0.0004f, t)) * 0.4f + 0.5f;
  glow(c, bones, {9, 20, 19, 10, 18, 28, 27, 36, 35, 38, 37, 53, 48, 62, 70, 72, 71, 78, 79, 80, 87, 90, 91, 106, 102},
       2197, 0.5f, {v, v, v}, t * 0.01f, 1);
  for (std::uint32_t k = 0; k < c.frame_ticks; ++k) {
    // An odd draw ends this tick's turn, so the bones get their chance only on even ones.
    if (c.random->next() % 2 != 0) continue;
    for (const std::size_t n : {11, 21, 29, 63, 81, 89}) {
      // The number is drawn before the bone is checked, so the random sequence advances equally
      // for any skeleton. Only a multiple of 20 goes on to make a request.
      const std::int32_t r = c.random->next();
      const auto at = bone_at(c, bones, n);
      if (!at || r % 20 != 0) continue;
      ModelEffectRequest q;
      q.kind = 363;
      q.sub_kind = 1;
      q.position = *at;
      q.angle = c.angle;
      q.light = {0.6f, 0.6f, 0.9f};
      // The request is only queued here; creating the effect is left to whoever empties the
      // context's list.
      c.requests.push_back(q);
    }
  }
  const float g = std::abs(s_of(0.003f, t)) * 0.2f;
  for (const std::size_t n : {64, 61, 69, 77, 86, 98, 97, 99, 104, 103, 105, 12, 8, 17, 26, 34, 52, 44, 51, 50, 49, 45}) {
    // Four of the listed bones get a large red glow of scale 1.4 to 1.6; the rest get a small
    // orange one of 0.3 to 0.5.
    const bool big = n == 12 || n == 52 || n == 64 || n == 98;
    if (const auto at = bone_at(c, bones, n)) {
      c.effects->push_sprite_request(1957, *at, big ? g + 1.4f : g + 0.3f, big ? Vec3{0.9f, 0, 0} : Vec3{0.8f, 0.5f, 0.2f},
                                     0, 0);
    }
  }
}

void particles_6815(ItemParticleContext& c, std::span<const BoneMatrix> bones, float t) {
  // One pulse from 0 to 1 drives all three groups together. The first group's scale, for example,
  // moves from 1.3 to 1.5 while its red moves from 0.5 to 0.8.
  const float g = std::abs(s_of(0.003f, t));
  glow(c, bones, {24, 31, 15, 8, 53, 35}, 1957, 0.2f * g + 1.3f, {0.3f * g + 0.5f, 0.3f * g + 0.5f, 0.3f * g + 0.6f});
  glow(c, bones, {22, 23, 25, 29, 30, 28, 32, 13, 16, 14, 12, 9, 7, 6, 57, 58, 40, 39}, 1957, 0.2f * g + 1.5f,
       {0.1f, 0.1f, 0.9f});
  glow(c, bones, {56, 38, 51, 45}, 1957, 0.2f * g + 0.5f, {0.1f, 0.1f, 0.9f});
}

void particles_6816(ItemParticleContext& c, std::span<const BoneMatrix> bones, float t) {
  // The shared term runs from 0 to 0.4, and each group adds 0.5 to one channel, so red leads in
  // the first group and green in the second.
  const float g = std::abs(s_of(0.002f, t)), a = 0.4f * g;
  glow(c, bones, {5, 6, 7, 8, 18, 19, 23, 24, 25, 27, 37, 38}, 2056, 0.2f * g + 0.6f, {a + 0.5f, a, a});
  glow(c, bones, {4, 9, 13, 14, 26, 32, 31, 33}, 1957, 1.3f, {a, a + 0.5f, a});
  // Adding 1 to the sine keeps u between 0 and 0.1, so c1 stays within 0.8 to 0.9 and c2 within
  // 0.3 to 0.4.
  const float u = (s_of(0.004f, t) + 1) * 0.05f, c1 = u + 0.8f, c2 = u + 0.3f;
  glow(c, bones, {33}, 1957, 0.4f, {c1, c1, c2}, 0.5f);
  for (std::uint32_t k = 0; k < c.frame_ticks; ++k) {
    // Remainders 8 to 14 pass, which is seven out of fifteen, so a little under half the ticks
    // create sprites.
    if (c.random->next() % 15 < 8) continue;
    sprites(c, bones, {13, 31}, 2037, 5, 0.5f, {c1, c1, c2}, t);
  }
}

void particles_6817(ItemParticleContext& c, std::span<const BoneMatrix> bones, float t) {
  const float g = std::abs(s_of(0.003f, t));
  glow(c, bones, {6, 15, 24, 56, 47, 38}, 1957, 0.2f * g + 1.5f, {0.3f * g + 0.7f, 0.3f * g + 0.5f, 0.3f * g + 0.8f});
  const Vec3 light{0.6f, 0.4f, 0.7f};
  // The scale grows from 0.1 to 0.7 over the four groups. With all bones present each tick creates
  // 38 effects, so a long frame with many ticks is costly.
  for (std::uint32_t k = 0; k < c.frame_ticks; ++k) {
    sprites(c, bones, {7, 16, 25, 57, 48, 39}, 2238, 0, 0.1f, light, t);
    sprites(c, bones, {11, 22, 31, 63, 54, 40, 10, 21, 30, 62, 53, 41}, 2238, 0, 0.3f, light, t);
    sprites(c, bones, {9, 20, 29, 61, 52, 42, 8, 19, 28, 60, 51, 43}, 2238, 0, 0.5f, light, t);
    sprites(c, bones, {18, 27, 59, 50, 17, 26, 58, 49}, 2238, 0, 0.7f, light, t);
  }
}

// One item's extra passes: the working draw and light they change as they
// go, and the pass light of the mesh passes that follow.
struct Passes {
  const model::Model& model;
  gfx::DrawList& list;
  model::ModelPose& pose;
  const model::EffectTextureSet& set;
  // A copy of the caller's draw, so cases may change it freely without touching the original.
  ModelDraw own;
  Vec3 light;
  // Stays at the colour the item came in with, while light changes from pass to pass; cases scale
  // from it or go back to it.
  const Vec3 entry;
  float alpha;
  // Empty until a case sets it. Only mesh passes receive it, never whole ones.
  std::optional<model::Color> pass_light;

  // Copies alpha, blending and scroll from the working state at the moment of the call, so a
  // change to own must come before the pass that needs it. The hidden mesh is not copied: it
  // starts at -1, and cases that want own.hidden_mesh set it themselves.
  EffectTexturePass pass(std::uint32_t flags) const {
    return {.flags = flags,
            .alpha = alpha,
            .blend_mesh = own.blend_mesh,
            .blend_light = own.blend_light,
            .scroll = own.scroll,
            .hidden_mesh = -1,
            .kind = 0};
  }
  void whole(const EffectTexturePass& p) { model::draw_model_with_effect_texture(model, list, pose, own, light, set, p); }
  void mesh(std::size_t k, const EffectTexturePass& p) {
    model::draw_mesh_with_effect_texture(model, list, pose, own, light, set, p, k, pass_light);
  }
  // Changes light alone and leaves pass_light as it was, unlike both().
  void grey(float k) { light = {k, k, k}; }
  void both(const Vec3& l) {
    light = l;
    pass_light = model::Color{l[0], l[1], l[2], 1};
  }
  void white() { both({1, 1, 1}); }
};

// Two steps of the pose's random word, as the scene's generator draws.
std::array<std::int32_t, 2> two_draws(std::uint32_t& word) {
  // The word is a reference and is written back, so the next call carries on the sequence. Each
  // result is taken from bits 16 to 30 and lies between 0 and 32767; a stepped word of 0x00050000
  // gives 5.
  std::array<std::int32_t, 2> r{};
  for (std::int32_t& v : r) {
    word = item_draw::step_random(word);
    v = static_cast<std::int32_t>((word >> 16) & 0x7fff);
  }
  return r;
}

// Edits a copy of the pass and returns it, so a stored pass such as solid can serve as the base
// for several variants.
template <class F>
EffectTexturePass with(EffectTexturePass p, F&& f) {
  f(p);
  return p;
}

}  // namespace

// Pulses two sprites between 0.3 and 1.0 of full strength, so the scale goes from 0.24 to 0.8 and
// red from 0.6 to 2. The bone offset is added as it is, without the context's scale, which differs
// from bone_at.
void eye_glows(ItemParticleContext& c, std::span<const BoneMatrix> bones, float time, std::size_t a, std::size_t b) {
  const float e = s_of(0.002f, time) * 0.35f + 0.65f;
  for (const std::size_t n : {a, b}) {
    if (n >= bones.size()) continue;
    const Vec3 t = bones[n].translation();
    c.effects->push_sprite_request(1983, {t[0] + c.position[0], t[1] + c.position[1], t[2] + c.position[2]}, 0.8f * e,
                                   {2 * e, 0.32f * e, 0.32f * e}, 0, 0);
  }
}

void ItemModelEffects::item_particles(item_draw::ParticleSink& sink, std::uint32_t kind,
                                      item_draw::ItemInstance& instance, float time) {
  // A sink of another type makes the cast null and the call does nothing. The helpers use effects
  // and random without checking, so both are tested here once for all of them.
  auto* c = dynamic_cast<ItemParticleContext*>(&sink);
  if (!c || !c->effects || !c->random) return;
  const std::span<const BoneMatrix> bones = instance.pose.bones;
  switch (kind) {
    case 6784: particles_6784(*c, bones, time); break;
    case 6814: particles_6814(*c, bones, time); break;
    case 6815: particles_6815(*c, bones, time); break;
    case 6816: particles_6816(*c, bones, time); break;
    case 6817: particles_6817(*c, bones, time); break;
    case 7820: eye_glows(*c, bones, time, 1, 2); break;
    case 7821: eye_glows(*c, bones, time, 9, 10); break;
    case 7823: {
      // The strength moves between 0.5 and 1.0, with green at half of red. This glow sits at the
      // item's position and needs no bone.
      const float p = s_of(0.002f, time) * 0.25f + 0.75f;
      c->effects->push_sprite_request(1983, c->position, 2.5f, {p, 0.5f * p, 0}, 0, 0);
      break;
    }
    default: break;
  }
}

// Submits the passes for one item kind. Here A is the starting alpha of each pass, and F the flags
// used by the default case and by those cases that pass them on. Passes go out in the order
// written, and each reads own, light and pass_light as they stand then, so moving a line can
// change the passes after it.
void ItemModelEffects::item_extra_passes(const model::Model& model, std::uint32_t kind, gfx::DrawList& list,
                                         model::ModelPose& pose, const item_draw::ExtraDraw& extra, float A,
                                         std::uint32_t F) {
  Passes x{model, list, pose, extra.effects, extra.draw, extra.colour, extra.colour, A, std::nullopt};
  ModelDraw& own = x.own;
  const float t = own.time;
  // Cut to a whole number so that the repeating scrolls can use an integer remainder.
  const auto whole_ms = static_cast<std::int64_t>(t);
  const Vec3 entry = x.entry;
  auto scroll = [](float u, float v) { return std::array<float, 2>{u, v}; };
  // Draws mesh 0 plainly, then again with the given texture sliding along both axes, with
  // bright_mesh set for the two passes only. At time 5000 and period 4000 the remainder is 1000
  // and the scroll is -0.1. A period of 4000 sweeps from -0.3 to nearly 0.5, one of 2000 to nearly
  // 0.1, and then jumps back.
  auto glowing_layer = [&](std::int64_t period, std::uint32_t texture) {
    own.bright_mesh = 0;
    x.mesh(0, with(x.pass(0x2), [&](auto& p) { p.alpha = own.alpha; }));
    const float s = static_cast<float>(whole_ms % period) * 0.0002f - 0.3f;
    x.mesh(0, with(x.pass(0x42), [&](auto& p) {
             p.alpha = own.alpha;
             p.scroll = scroll(s, s);
             p.kind = texture;
           }));
    own.bright_mesh.reset();
  };
  // Moves the texture by random tenths from 0.0 to 0.9. Draws of 123 and 47 give 0.7 across and
  // 0.3 along, since the second draw sets the first axis. Each use advances extra.random by two
  // steps.
  auto random_scroll = [&](EffectTexturePass p) {
    const auto [r1, r2] = two_draws(extra.random);
    p.scroll = scroll(static_cast<float>(r2 % 10) * 0.1f, static_cast<float>(r1 % 10) * 0.1f);
    return p;
  };

  switch (kind) {
    case 588:
      // Mesh 0 is addressed directly below, so a model with no meshes leaves early.
      if (model.bmd.meshes.empty()) return;
      x.whole(x.pass(0x2));
      if (!(F & 0x4)) return;
      x.light = {0.75f, 0.55f, 0.5f};
      x.mesh(0, x.pass(0x1040));
      x.light = {1, 1, 1};
      x.mesh(0, x.pass(0x46));
      return;
    case 653:
      x.mesh(0, with(x.pass(0xA), [](auto& p) { p.blend_mesh = 0; }));
      x.mesh(0, with(x.pass(0x12), [&](auto& p) {
               p.blend_mesh = 0;
               p.scroll[1] = 0.0001f * t;
               p.kind = 1977;
             }));
      x.mesh(1, with(x.pass(0x2), [](auto& p) { p.blend_mesh = 0; }));
      return;
    case 654:
      x.whole(with(x.pass(0x2), [&](auto& p) { p.hidden_mesh = own.hidden_mesh; }));
      x.mesh(2, with(x.pass(0x2), [&](auto& p) {
               p.blend_mesh = 2;
               p.blend_light = s_of(0.0008f, t) * 0.7f + 0.5f;
             }));
      x.mesh(1, with(x.pass(0x2), [](auto& p) { p.blend_mesh = 1; }));
      // Set only now, so the three passes before it go out without a pass light.
      x.pass_light = model::Color{0.43f, 0.14f, 0.6f, 1.0f};
      x.mesh(3, with(x.pass(0x44), [&](auto& p) {
               p.blend_mesh = 3;
               p.scroll = scroll(0.0001f * t, 0.0005f * t);
             }));
      return;
    case 655:
      x.whole(with(x.pass(0x2), [&](auto& p) { p.hidden_mesh = own.hidden_mesh; }));
      x.mesh(0, with(x.pass(0x2), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 0;
               p.scroll = scroll(0.0005f * t, 0.0005f * t);
             }));
      // These changes touch only the last pass; the whole-model pass above has already gone out
      // with the old values.
      own.hidden_mesh = 0;
      own.bright_mesh = 1;
      x.mesh(1, with(x.pass(0x2), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = -1;
               p.scroll[1] = 0.0005f * t;
             }));
      return;
    case 656:
      own.bright_mesh = 0;
      x.mesh(0, with(x.pass(0x2), [&](auto& p) { p.alpha = own.alpha; }));
      x.light = {1.0f, 0.7f, 0.4f};
      x.mesh(0, with(x.pass(0x42), [&](auto& p) {
               p.alpha = own.alpha;
               // The scroll climbs from -0.7 to almost 0.9 over 4000 time units and then starts
               // again.
               p.scroll[0] = static_cast<float>(whole_ms % 4000) * 0.0004f - 0.7f;
               p.kind = 2236;
             }));
      x.light = {0.7f, 0.7f, 0.7f};
      own.bright_mesh.reset();
      return;
    case 1672:
    case 2703: glowing_layer(4000, 2235); return;
    case 3206: glowing_layer(2000, 2237); return;
    case 657:
      x.whole(x.pass(0x2));
      // Kind 657 gets one more plain pass first and then shares the rest with 2685.
      [[fallthrough]];
    case 2685:
      if (F & 0x100) {
        x.grey(0.1f);
        // The test has shown that the bit is set, so the subtraction just clears it: 0x102 becomes
        // 0x2. The bit itself only chooses the dark light.
        x.whole(x.pass(F - 0x100));
      } else {
        x.whole(x.pass(F));
      }
      return;
    case 659:
      // Mesh 1 is hidden in the whole pass because the two passes below draw it with their own
      // alpha and blending.
      own.hidden_mesh = 1;
      x.whole(with(x.pass(0x2), [&](auto& p) {
        p.alpha = own.alpha;
        p.hidden_mesh = 1;
      }));
      x.mesh(1, with(x.pass(0x2), [](auto& p) {
               p.alpha = 0.5f;
               p.blend_mesh = 0;
               p.kind = 2093;
             }));
      x.mesh(1, with(x.pass(0x2), [&](auto& p) {
               p.alpha = 0.7f;
               p.blend_mesh = 1;
               p.scroll[1] = 0.0009f * t;
             }));
      return;
    case 665: {
      // The mesh passes keep the item's colour here throughout; the grey set further down changes
      // light alone.
      x.pass_light = model::Color{entry[0], entry[1], entry[2], 1};
      const auto solid = with(x.pass(0x2), [](auto& p) {
        p.alpha = 1;
        p.blend_mesh = -1;
      });
      x.mesh(3, solid);
      x.mesh(1, solid);
      x.mesh(1, with(x.pass(0x2), [&](auto& p) {
               p.alpha = s_of(0.01f, t);
               p.blend_mesh = 1;
             }));
      x.mesh(0, with(x.pass(0x6), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 0;
               p.scroll[1] = 0.001f * t;
               p.kind = 1977;
             }));
      // The wave runs from 0 to 1 and is scaled by the red channel only. With red at 0.8, the peak
      // is a grey of 0.8.
      x.grey((std::sin(0.001f * t) * 0.5f + 0.5f) * entry[0]);
      x.mesh(2, with(x.pass(0x42), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 2;
               p.scroll = scroll(0.0001f * t, -0.0005f * t);
             }));
      return;
    }
    case 1665:
      x.whole(with(x.pass(F), [&](auto& p) { p.hidden_mesh = own.hidden_mesh; }));
      x.grey((s_of(0.001f, t) * 0.5f + 0.3f) * entry[0]);
      x.mesh(2, with(x.pass(0x2), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 2;
               p.scroll = scroll(0.001f * t, -0.0005f * t);
             }));
      return;
    case 1666:
      // Set before the passes are built, since both copy it from own.
      own.blend_light = std::sin(0.001f * t) * 0.6f + 0.4f;
      x.whole(with(x.pass(0x2), [&](auto& p) { p.hidden_mesh = own.hidden_mesh; }));
      x.mesh(0, with(x.pass(0x2), [](auto& p) { p.blend_mesh = 0; }));
      return;
    case 1667:
      x.whole(with(x.pass(0x2), [&](auto& p) { p.hidden_mesh = own.hidden_mesh; }));
      x.light = {0.1f, 0.3f, 1.0f};
      // The whole pass is already out, so from here each mesh gets its own blend settings; mesh 1
      // must raise blend_light back to 1 to escape the pulse.
      own.blend_mesh = 0;
      own.blend_light = std::sin(0.001f * t) * 0.6f + 0.4f;
      x.mesh(0, x.pass(0x2));
      x.light = {0.6f, 0.8f, 1.0f};
      own.blend_mesh = 1;
      own.blend_light = 1;
      x.mesh(1, with(x.pass(0x2), [&](auto& p) {
               p.scroll[1] = 0.0003f * t;
               p.kind = 1977;
             }));
      return;
    case 1668:
      // Mesh 2 is left out of the whole pass and then drawn alone, so that only it scrolls.
      own.hidden_mesh = 2;
      own.blend_mesh = 2;
      own.blend_light = 1;
      x.whole(with(x.pass(0x2), [](auto& p) { p.hidden_mesh = 2; }));
      x.mesh(2, with(x.pass(0x2), [&](auto& p) { p.scroll = scroll(0.0005f * t, 0.0005f * t); }));
      return;
    case 1669:
      own.blend_light = 1;
      own.scroll[0] = 0.0008f * t;
      x.whole(with(x.pass(0x2), [&](auto& p) { p.hidden_mesh = own.hidden_mesh; }));
      own.blend_light = std::sin(0.001f * t) * 0.3f + 0.7f;
      // Only the first scroll axis is cleared; the second still comes from the caller's draw.
      x.mesh(1, with(x.pass(0x44), [](auto& p) {
               p.blend_mesh = 0;
               p.scroll[0] = 0;
             }));
      return;
    case 1670:
      x.whole(x.pass(F));
      // The same number picks the mesh and names it as the blended one, which is a signed field
      // because -1 is also used there.
      for (const std::int32_t k : {1, 3}) {
        x.mesh(static_cast<std::size_t>(k), with(x.pass(0x42), [k](auto& p) {
                 p.blend_mesh = k;
                 p.blend_light = 1;
               }));
      }
      return;
    case 1671:
      x.mesh(0, with(x.pass(0x2), [](auto& p) { p.blend_mesh = -1; }));
      x.mesh(0, with(x.pass(0x12), [&](auto& p) {
               p.blend_mesh = 0;
               // The minus sign slides the texture the opposite way to kind 653 at the same speed.
               p.scroll[1] = -0.0001f * t;
               p.kind = 1977;
             }));
      return;
    case 2180:
      x.whole(with(x.pass(F), [&](auto& p) { p.hidden_mesh = own.hidden_mesh; }));
      x.mesh(1, with(x.pass(0x2), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 1;
               p.scroll = scroll(0.0001f * t, 0.0005f * t);
             }));
      return;
    case 2700:
    case 3204:
      x.mesh(0, with(x.pass(0xA), [](auto& p) { p.blend_mesh = 0; }));
      x.mesh(0, with(x.pass(0x12), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 0;
               p.scroll[1] = -0.0001f * t;
               p.kind = 1977;
             }));
      x.mesh(1, with(x.pass(0x2), [](auto& p) { p.blend_mesh = -1; }));
      return;
    case 2701:
      x.light = {0.8f * entry[0], 0, 0.8f * entry[2]};
      x.mesh(0, with(x.pass(0x12), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 0;
               p.scroll[0] = -0.0002f * t;
               p.kind = 1977;
             }));
      // The item's own colour has to return here, or the last two passes would keep the light with
      // its green removed.
      x.light = entry;
      x.mesh(0, with(x.pass(0x44), [](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 0;
               p.kind = 1978;
             }));
      x.whole(with(x.pass(0x2), [&](auto& p) {
        p.alpha = own.alpha;
        p.hidden_mesh = own.hidden_mesh;
      }));
      return;
    case 2702: {
      x.pass_light = model::Color{entry[0], entry[1], entry[2], 1};
      const auto solid = with(x.pass(0x2), [](auto& p) {
        p.alpha = 1;
        p.blend_mesh = -1;
      });
      // Meshes 0, 1, 2 and 6 are drawn without blending, 3 and 4 pulse between 0.2 and 0.8, and
      // mesh 5 waits until pass_light turns white.
      for (const std::size_t k : {0, 1, 2, 6}) x.mesh(k, solid);
      const float g = s_of(0.002f, t) * 0.3f + 0.5f;
      for (const std::int32_t k : {3, 4}) {
        x.mesh(static_cast<std::size_t>(k), with(x.pass(0x2), [&](auto& p) {
                 p.alpha = 1;
                 p.blend_mesh = k;
                 p.blend_light = g;
               }));
      }
      x.pass_light = model::Color{1, 1, 1, 1};
      x.mesh(5, solid);
      return;
    }
    case 2704:
      own.hidden_mesh = 1;
      x.whole(with(x.pass(0x2), [&](auto& p) {
        p.alpha = own.alpha;
        p.hidden_mesh = 1;
      }));
      x.mesh(1, with(x.pass(0x2), [](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 1;
             }));
      x.mesh(2, with(x.pass(0x42), [](auto& p) {
               p.alpha = 1;
               p.blend_mesh = -1;
             }));
      // A second layer of mesh 2 at half alpha, over the full one just submitted.
      x.mesh(2, with(x.pass(0x4042), [](auto& p) {
               p.alpha = 0.5f;
               p.blend_mesh = -1;
             }));
      return;
    case 3205:
      x.whole(x.pass(F));
      x.mesh(1, with(x.pass(0x44), [](auto& p) {
               p.blend_mesh = 1;
               p.blend_light = 0.2f;
             }));
      // Applies to the two mesh 0 passes below; the mesh 1 pass has already gone without it.
      x.pass_light = model::Color{1, 1, 1, 1};
      x.mesh(0, with(x.pass(0x42), [&](auto& p) {
               p.blend_mesh = 0;
               p.blend_light = s_of(0.005f, t);
             }));
      x.mesh(0, with(x.pass(0x1040), [](auto& p) { p.blend_mesh = 0; }));
      return;
    case 3207:
      own.hidden_mesh = 1;
      x.whole(with(x.pass(0x2), [&](auto& p) {
        p.alpha = own.alpha;
        p.hidden_mesh = 1;
      }));
      x.mesh(1, with(x.pass(0x42), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 1;
               p.scroll = scroll(0.0009f * t, 0.0009f * t);
             }));
      return;
    case 3721: {
      const auto solid = [&](std::int32_t mesh) {
        return with(x.pass(0x2), [mesh](auto& p) {
          p.alpha = 1;
          p.blend_mesh = mesh;
        });
      };
      // Mesh 2 is built up from three passes: a dark one at 0.3 of the item's colour, a scrolling
      // one at full colour and, at the end, a pulsing one. Each needs its light set just before
      // it.
      x.both({0.3f * entry[0], 0.3f * entry[1], 0.3f * entry[2]});
      x.mesh(2, with(x.pass(0x1), [](auto& p) {
               p.alpha = 1;
               p.blend_mesh = -1;
             }));
      x.both(entry);
      x.mesh(2, with(x.pass(0x44), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 2;
               p.scroll[1] = 0.01f * t;
               p.kind = 1977;
             }));
      x.mesh(0, solid(-1));
      x.mesh(1, random_scroll(solid(1)));
      const float k = (std::sin(0.001f * t) * 0.4f + 0.6f) * entry[0];
      x.both({k, k, k});
      x.mesh(2, with(x.pass(0x42), [&](auto& p) {
               p.alpha = 1;
               p.blend_mesh = 2;
               p.scroll = scroll(0.0001f * t, 0.0005f * t);
             }));
      return;
    }
    case 3722: {
      auto solid = [&](float a, std::int32_t mesh) {
        return with(x.pass(0x2), [a, mesh](auto& p) {
          p.alpha = a;
          p.blend_mesh = mesh;
        });
      };
      // The last component follows the alpha of the pass that comes next: 0.8, then 0.5, then 1
      // for the rest. Change one and the other should move with it.
      x.pass_light = model::Color{entry[0], entry[1], entry[2], 0.8f};
      x.mesh(1, solid(0.8f, -1));
      (*x.pass_light)[3] = 0.5f;
      x.mesh(3, solid(0.5f, -1));
      (*x.pass_light)[3] = 1;
      x.mesh(0, solid(1, -1));
      x.mesh(2, with(solid(1, 2), [&](auto& p) { p.scroll[0] = 0.0005f * t; }));
      x.mesh(3, random_scroll(solid(1, 3)));
      return;
    }
    case 4745:
    case 5257:
    case 5769:
    case 6281:
      x.whole(with(x.pass(0x6), [&](auto& p) {
        p.alpha = own.alpha;
        p.hidden_mesh = own.hidden_mesh;
        p.kind = 1978;
      }));
      // The four kinds above get an additional textured pass first; all nine then share the plain
      // one.
      [[fallthrough]];
    case 4761:
    case 4766:
    case 5273:
    case 5278:
    case 5790:
      x.whole(with(x.pass(0x2), [&](auto& p) {
        p.alpha = own.alpha;
        p.hidden_mesh = own.hidden_mesh;
      }));
      return;
    case 6784:
      x.light = {0.8f, 0.6f, 1.0f};
      x.whole(with(x.pass(0x44), [&](auto& p) {
        p.alpha = own.alpha;
        p.blend_light = 0.5f;
        p.hidden_mesh = own.hidden_mesh;
        p.kind = 1978;
      }));
      x.light = {1, 1, 1};
      x.whole(with(x.pass(0x2), [&](auto& p) {
        p.alpha = own.alpha;
        p.hidden_mesh = own.hidden_mesh;
      }));
      return;
    case 6814: {
      x.light = {1.0f, 0.7f, 0.5f};
      x.pass_light = model::Color{1.0f, 0.7f, 0.5f, 1};
      x.mesh(2, with(x.pass(0x2), [&](auto& p) { p.alpha = own.alpha; }));
      x.mesh(0, with(x.pass(0x42), [&](auto& p) { p.alpha = own.alpha; }));
      // The counter lasts between calls and runs from 0 to 15, moving once per draw and not with
      // time. Integer division by 4 holds each scroll step for four draws: 8 gives 2 and so 0.5,
      // and after 15 it returns to 0.
      extra.second = extra.second + 1 > 15 ? 0 : extra.second + 1;
      const std::uint32_t n = extra.second;
      x.light = {0.9f, 0.6f, 0.3f};
      x.mesh(1, with(x.pass(0x42), [&](auto& p) {
               p.alpha = own.alpha;
               p.blend_mesh = 1;
               p.scroll[0] = static_cast<float>(n / 4) * 0.25f;
             }));
      x.light = {1, 1, 1};
      return;
    }
    case 6817: {
      x.white();
      x.mesh(1, with(x.pass(0x2), [&](auto& p) { p.alpha = own.alpha; }));
      const float g = std::abs(std::sin(0.001f * t));
      // pass_light stays white from white() above; only light pulses, from 0.1 to 0.4 here and
      // from 0 to 0.8 for the last pass.
      x.grey(0.3f * g + 0.1f);
      x.mesh(0, with(x.pass(0x42), [&](auto& p) {
               p.alpha = own.alpha;
               p.blend_mesh = 0;
             }));
      x.grey(0.8f * g);
      x.mesh(1, with(x.pass(0x42), [&](auto& p) {
               p.alpha = own.alpha;
               p.blend_mesh = 1;
               p.kind = 2239;
             }));
      return;
    }
    case 6818:
      x.white();
      // An exact comparison: only a pure white item gets the whole model. A colour of 1, 1, 0.99
      // draws mesh 0 alone.
      if (entry == Vec3{1, 1, 1}) {
        x.whole(with(x.pass(0x2), [&](auto& p) {
          p.alpha = own.alpha;
          p.hidden_mesh = own.hidden_mesh;
        }));
      } else {
        x.mesh(0, with(x.pass(0x2), [&](auto& p) { p.alpha = own.alpha; }));
      }
      return;
    case 7294:
      x.whole(x.pass(F));
      x.light = {0.8f, 0.4f, 0.1f};
      x.whole(x.pass(0x44));
      return;
    case 7295:
      x.whole(x.pass(F));
      x.light = {0.3f, 0.8f, 1.0f};
      x.mesh(0, x.pass(0x44));
      return;
    case 7297:
    case 7809: {
      const std::int32_t h = own.hidden_mesh;
      // Exactly one of the first two meshes must be hidden, since 1 - h then gives the one to
      // draw. With h = 0 that is mesh 1; with -1 it would be 2, so other values draw nothing.
      if (h != 0 && h != 1) return;
      const auto other = static_cast<std::size_t>(1 - h);
      auto full = [&](std::uint32_t flags) { return with(x.pass(flags), [](auto& p) { p.alpha = 1; }); };
      x.white();
      x.mesh(other, full(0x2));
      // Kind 7809 adds two blue layers to the same mesh; 7297 stops at the white one.
      if (kind == 7809) {
        x.light = {0.1f, 0.5f, 1.0f};
        x.mesh(other, full(0x48));
        x.mesh(other, full(0x44));
      }
      return;
    }
    case 7301:
      x.white();
      x.mesh(0, with(x.pass(0x2), [](auto& p) { p.alpha = 1; }));
      x.light = {0, 0.5f, 1.0f};
      x.mesh(1, with(x.pass(0x44), [](auto& p) { p.alpha = 1; }));
      return;
    // Kinds not listed get a single whole-model pass with the caller's flags and alpha.
    default: x.whole(x.pass(F)); return;
  }
}

}  // namespace zarn_3d::model_effects
