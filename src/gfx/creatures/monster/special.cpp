// The special passes of types 466 to 472 and 509 to 519: the model drawn
// as passes of single meshes with their own flags, colours and textures
// in place of the plain draw; for 466 to 472 also the glowing shell of two
// statuses, the dissolve into sparks while dying, and the two ways of
// breaking apart into model effects.

#include <zarn_3d/gfx/creatures/monster/visuals.hpp>

#include <algorithm>
#include <cmath>
#include <span>

#include <zarn_3d/core/creatures/character/player_models.hpp>

namespace zarn_3d::monster {

// This pass forwards each call straight to the model, so draws enter the list in the order they
// are made. The transforms take the bones already in the pose, so animate has to come before them.
void DirectMonsterPass::animate(const model::Model& model, model::ModelPose& pose, const model::ActionState& action,
                                const model::BoneMatrix& root) {
  model.animate(pose, action, root);
}
void DirectMonsterPass::transform(const model::Model& model, model::ModelPose& pose, float scale,
                                  const Vec3& position, bool lit) {
  model.transform(pose.bones, scale, position, lit, pose);
}
void DirectMonsterPass::draw(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                             const model::ModelDraw& draw) {
  // The draw's own light doubles as the colour; draw_lit is the variant that takes a separate one.
  model.draw(list, pose, draw, draw.light);
}
void DirectMonsterPass::draw_lit(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                                 const model::ModelDraw& draw, const Vec3& colour) {
  model.draw(list, pose, draw, colour);
}
void DirectMonsterPass::draw_mesh(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                                  std::size_t mesh, const model::ModelDraw& draw) {
  model.draw_mesh(list, pose, mesh, draw);
}
void DirectMonsterPass::draw_mesh_tinted(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                                         std::size_t mesh, const model::ModelDraw& draw, const Vec3& colour) {
  model.draw_mesh_tinted(list, pose, mesh, draw, colour, std::nullopt);
}
void DirectMonsterPass::transform_sized(const model::Model& model, model::ModelPose& pose, float size, float scale,
                                        const Vec3& position, bool lit) {
  model.transform(pose.bones, size, scale, position, lit, pose);
}

void draw_with(MonsterModelPass& pass, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
               const model::ModelDraw& draw, const Vec3& light) {
  pass.draw_lit(model, list, pose, draw, light);
}

namespace {

// Both special draws compare the current action with this index to tell that the monster is dying.
constexpr std::uint64_t death_action = 6;

using model::ModelDraw;
namespace flag = model::flag;

// The passes of one monster: each starts from the caller's draw with the
// scene's chrome and the clock.
class Passes {
 public:
  // Keeps a reference to the caller's SpecialDraw, so it must not outlive it. The start draw is a
  // copy, with the four chrome textures and the clock added once here so that every pass built
  // from it carries them.
  explicit Passes(const SpecialDraw& d) : d_(d), start_(d.base) {
    const auto& chrome = d.players.chrome;
    start_.effect_a = chrome[0];
    start_.effect_b = chrome[1];
    start_.effect_c = chrome[2];
    start_.effect_d = chrome[3];
    start_.time = d.time;
  }

  const ModelDraw& start() const { return start_; }
  float t() const { return d_.time; }
  std::size_t meshes() const { return d_.model.bmd.meshes.size(); }

  // The overload without a colour uses the light stored in the draw, so changing the light on a
  // copy is enough to recolour a pass.
  void whole(const ModelDraw& draw) { draw_with(d_.pass, d_.model, d_.list, d_.pose, draw, draw.light); }
  void whole(const ModelDraw& draw, const Vec3& colour) { draw_with(d_.pass, d_.model, d_.list, d_.pose, draw, colour); }
  void mesh(std::size_t m, const ModelDraw& draw) {
    // An index past the model's last mesh is silently skipped, which lets the passes below name
    // fixed mesh numbers. Asking for mesh 6 of a model with five meshes draws nothing.
    if (m < meshes()) d_.pass.draw_mesh(d_.model, d_.list, d_.pose, m, draw);
  }
  void tinted(std::size_t m, const ModelDraw& draw) { tinted(m, draw, draw.light); }
  void tinted(std::size_t m, const ModelDraw& draw, const Vec3& colour) {
    if (m < meshes()) d_.pass.draw_mesh_tinted(d_.model, d_.list, d_.pose, m, draw, colour);
  }

  // A copy of the start with new flags and light.
  ModelDraw with(std::uint32_t flags, const Vec3& light) const {
    ModelDraw d = start_;
    d.flags = flags;
    d.light = light;
    return d;
  }

  // The scene's extra texture of that exact path; none when absent.
  std::optional<model::TextureOverride> texture(std::string_view path) const {
    const auto it = d_.models.textures.find(path);
    if (it == d_.models.textures.end()) return std::nullopt;
    return model::TextureOverride{it->second.id, it->second.alpha};
  }

 private:
  const SpecialDraw& d_;
  ModelDraw start_;
};

// Both ends are excluded, so 3.5 itself does not lie within 3.5 to 6.
bool within_open(float v, float lo, float hi) { return v > lo && v < hi; }

// One piece that breaks off: its offset in the space of the bone it rides on, and the values
// copied into the request for its model effect.
struct AttachPoint {
  Vec3 local;
  model_effects::ModelKind kind;
  std::int32_t sub_kind;
  std::int16_t extra;
  std::uint8_t flag_b;
};
// The order matters only in that draw_special_466_472 sizes its array of world positions from this
// table and pairs the two by index.
constexpr AttachPoint pieces_467[] = {
    {{39.0f, -7.5f, -0.5f}, 321, 3, -130, 3},   {{24.0f, -7.5f, 32.5f}, 314, 3, -130, 4},
    {{24.0f, -8.5f, -32.5f}, 315, 3, -130, 5},  {{-0.5f, 4.0f, 0.5f}, 316, 2, -130, 6},
    {{-2.5f, -22.0f, 54.0f}, 317, 3, -130, 1},  {{-4.5f, -24.5f, -53.0f}, 318, 3, -130, 2},
    {{-136.0f, -153.5f, 0.0f}, 319, 4, -10, 2}, {{-135.0f, -153.0f, 0.0f}, 320, 5, -130, 2},
};

// Calls `at` for the skinned vertex of every corner of every triangle of
// a mesh; corners that name no skinned vertex are passed over.
template <class F>
void each_corner(const model::Model& model, const model::ModelPose& pose, std::size_t mesh, F&& at) {
  // The mesh must exist both in the model, which names the corners, and in the pose, which holds
  // the skinned positions; otherwise nothing is called.
  if (mesh >= model.bmd.meshes.size() || mesh >= pose.vertices.size()) return;
  const auto& skinned = pose.vertices[mesh];
  for (const bmd::BmdTriangle& tri : model.bmd.meshes[mesh].triangles) {
    // Vertices are not deduplicated: one shared by six triangles is passed on six times, so
    // effects made per corner gather where triangles meet.
    const std::size_t corners = std::min<std::size_t>(tri.corners, 4);
    for (std::size_t c = 0; c < corners; ++c) {
      const std::int16_t v = tri.vertex[c];
      if (v < 0 || static_cast<std::size_t>(v) >= skinned.size()) continue;
      at(skinned[static_cast<std::size_t>(v)]);
    }
  }
}

// Issues only the draws; the effects, the status shell and the clearing of flags belong to
// draw_special_466_472. Most types draw the whole model first and lay single meshes over it, so
// the order of the calls is the order of the layers.
void passes_466_472(const Monster& m, Passes& p, bool break_apart) {
  const ModelDraw& in = p.start();
  const Vec3 light_in = in.light;
  const float t = p.t();
  // Pulses between 0.4 and 1.0; types 471 and 472 use it to colour their glow.
  const float g = 0.7f + 0.3f * std::sin(0.002f * t);
  const bool large = m.class_row.variant == 9;
  switch (m.model_type()) {
    case 466: {
      p.whole(in);
      ModelDraw d = p.with(0x48, light_in);
      d.texture_override = p.texture("Effect\\Chrome01.jpg");
      p.mesh(0, d);
      break;
    }
    // Three cases: while breaking apart only mesh 0 is drawn, from the first death stage on the
    // body is drawn at full alpha with tinted overlays, and before that nothing is drawn. The
    // caller still returns true then, so the plain draw does not step in.
    case 467:
      if (break_apart) {
        p.mesh(0, p.with(flag::TRANSLUCENT, light_in));
      } else if (m.visual_state.stage >= stage::first_death) {
        ModelDraw whole = in;
        whole.alpha = 1.0f;
        p.whole(whole);
        ModelDraw d = p.with(0x44, {0.4f, 0.4f, 0.3f});
        d.alpha = 1.0f;
        for (std::size_t k = 1; k <= 6; ++k) p.tinted(k, d);
        const float f = m.action.frame;
        // Two stretches of action 5 add a second tinted layer to four meshes. Frame 5 and frame 9
        // get it, frame 7 falls between them and does not.
        if (m.action.action == 5 && (within_open(f, 3.5f, 6) || within_open(f, 8, 11))) {
          d.flags = 0x42;
          for (const std::size_t k : {1u, 2u, 3u, 5u}) p.tinted(k, d);
        }
      }
      break;
    case 468:
      p.whole(in);
      p.mesh(0, p.with(0x44, {0.5f, 0.1f, 0.0f}));
      break;
    case 469:
      p.whole(in);
      p.mesh(0, p.with(0x44, {0.25f, 0.2f, 0.1f}));
      p.mesh(2, p.with(0x44, {0.25f, 0.2f, 0.1f}));
      break;
    case 470: {
      // Variant 9 ignores the caller's light for the body and uses a fixed dark red.
      const Vec3 l0 = large ? Vec3{0.3f, 0.1f, 0.1f} : light_in;
      p.mesh(0, p.with(0x42, l0));
      for (const std::size_t k : {1u, 2u, 3u}) p.mesh(k, p.with(flag::TRANSLUCENT, l0));
      if (large) {
        ModelDraw d = p.with(0x44, {1.0f, 0.6f, 0.3f});
        d.alpha = 0.5f;
        p.mesh(1, d);
        p.mesh(1, p.with(0x240, {1, 1, 1}));
      }
      const Vec3 glow = large ? Vec3{1.0f, 0.6f, 0.1f} : Vec3{0.1f, 0.6f, 1.0f};
      p.mesh(0, p.with(0x44, glow));
      p.mesh(2, p.with(0x44, glow));
      break;
    }
    case 471: {
      p.whole(in);
      ModelDraw d = p.with(0x44, {0.5f, g, 0.5f});
      d.alpha = 0.8f;
      p.mesh(0, d);
      break;
    }
    case 472: {
      // No whole-model draw is made for this type. Its meshes are drawn one by one, with 2, 4 and
      // 6 kept apart because each of them is its own blend mesh with its own brightness.
      for (const std::size_t k : {0u, 1u, 3u, 5u}) {
        ModelDraw d = p.with(flag::TRANSLUCENT, light_in);
        d.blend_mesh = -1;
        p.mesh(k, d);
      }
      // Both colours follow the pulse. At its low point of 0.4 the usual one is {0.12, 0.24, 0.4}
      // and that of variant 9 is {0.4, 0.16, 0.16}.
      const Vec3 l1 = large ? Vec3{g, 0.4f * g, 0.4f * g} : Vec3{0.3f * g, 0.6f * g, g};
      const float b = large ? 0.5f : 1.0f;
      for (const std::size_t k : {2u, 4u}) {
        ModelDraw d = p.with(0x440, l1);
        d.blend_mesh = static_cast<std::int32_t>(k);
        d.blend_light = b;
        p.mesh(k, d);
      }
      if (large) {
        for (const std::size_t k : {0u, 1u, 3u}) {
          ModelDraw d = p.with(0x48, {1, 1, 1});
          d.blend_mesh = -1;
          p.mesh(k, d);
        }
      } else {
        for (const std::size_t k : {2u, 4u}) {
          ModelDraw d = p.with(flag::TRANSLUCENT, l1);
          d.blend_mesh = static_cast<std::int32_t>(k);
          d.blend_light = g;
          p.mesh(k, d);
        }
      }
      ModelDraw d = p.with(flag::TRANSLUCENT, large ? Vec3{1, 1, 1} : l1);
      d.blend_mesh = 6;
      d.blend_light = 0.05f + 0.1f * std::sin(0.002f * t);
      p.mesh(6, d);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Works in a fixed order: break-up positions or dying sparks from the current pose, the mesh
// passes, the effects that need the frame context, and last the status shell. The shell transforms
// the model again at a larger size, so whatever needs the true vertices has to come before it.
bool Monster::draw_special_466_472(const SpecialDraw& d) {
  // The cast makes one comparison cover both ends of the range: type 465 wraps to 65535 and type
  // 473 gives 7, and both are refused.
  if (kind() != 0 || static_cast<std::uint16_t>(model_type() - 466) >= 7) return false;
  const std::uint16_t type = model_type();
  const MonsterFrameContext* ctx = d.frame;

  bool break_apart = false;
  if (type == 467) {
    // Reading the flag clears it, so the break-up is played by a single draw call.
    break_apart = visual_flag;
    visual_flag = false;
  }
  std::array<Vec3, std::size(pieces_467)> attach{};
  if (break_apart) {
    // The pieces are attachment points of the visuals: they ride on bone 4.
    std::array<gfx::Mat3x4, 5> rows{};
    // Five rows are enough because the pieces ride on bone 4. A shorter skeleton yields a shorter
    // span, so only rows that were filled are handed on.
    const std::size_t n = std::min(d.pose.bones.size(), rows.size());
    for (std::size_t i = 0; i < n; ++i) rows[i] = d.pose.bones[i].m;
    for (std::size_t k = 0; k < attach.size(); ++k) {
      // Placed with the monster's own scale and x, y, z, not with the adjusted draw position that
      // the body uses.
      attach[k] =
          gfx::attach_point_world({pieces_467[k].local, 0, 0, 0}, std::span(rows).first(n), scale, {x, y, z}).pos;
    }
  } else if (type != 467 && action.action == death_action && alpha < 0.5f && ctx) {
    // Dying: sparks fly off about one corner in thirty each tick.
    for (std::int32_t tick = 0; tick < ctx->ticks_this_frame; ++tick) {
      // Rolling once per tick keeps the spark rate independent of the frame rate: 300 corners over
      // 3 ticks give about 30 sparks, whether the ticks fall in one frame or three.
      each_corner(d.model, d.pose, 0, [&](const Vec3& at) {
        if (ctx->random.next() % 30 == 0) ctx->effects.create(ctx->random, ctx->time, 2048, at, {0, 0, 0}, {1, 1, 1}, 2, 1);
      });
    }
  }

  Passes p(d);
  passes_466_472(*this, p, break_apart);

  // Without a frame context the monster is still drawn, but no model effects are made and
  // status_end is kept for a later draw.
  if (ctx) {
    if (break_apart) {
      // The index pairs each world position worked out before the passes with its table row.
      for (std::size_t k = 0; k < attach.size(); ++k) {
        model_effects::ModelEffectRequest r;
        r.target = ctx->owner;
        r.position = attach[k];
        r.angle = {0, 0, heading};
        r.light = light;
        r.sub_kind = pieces_467[k].sub_kind;
        r.kind = pieces_467[k].kind;
        r.extra = pieces_467[k].extra;
        r.flag_b = pieces_467[k].flag_b;
        ctx->model_effects.create(ctx->random, d.terrain, &ctx->effects, r);
      }
      // One more effect is made at the monster's own position. Unlike the pieces, it is given no
      // target.
      model_effects::ModelEffectRequest r;
      r.position = {x, y, z};
      r.angle = {0, 0, heading};
      r.light = light;
      r.sub_kind = 2;
      r.kind = 325;
      ctx->model_effects.create(ctx->random, d.terrain, &ctx->effects, r);
    }
    const bool bursts = (type == 470 && class_row.variant == 9) || type == 472;
    // Mesh 6 supplies the burst points, so both lists must hold at least seven entries. When they
    // do not, status_end stays set and no sound is queued.
    if (bursts && (status_end == 33 || status_end == 34) && d.model.bmd.meshes.size() >= 7 &&
        d.pose.vertices.size() >= 7) {
      // The status that ended picks the look of the burst: 33 gives sub kind 2 and 34 gives sub
      // kind 3.
      const std::int32_t sub_kind = status_end == 33 ? 2 : 3;
      each_corner(d.model, d.pose, 6, [&](const Vec3& at) {
        model_effects::ModelEffectRequest r;
        r.position = at;
        r.light = {1, 1, 1};
        r.sub_kind = sub_kind;
        r.kind = 296;
        ctx->model_effects.create(ctx->random, d.terrain, nullptr, r);
      });
      // Cleared after use so that one ended status bursts once and not on every later draw.
      status_end = 0;
      ctx->effects.queue_sound(136);
    }
  }

  // The mask joins bits 0x100 and 0x008, and either one brings up the shell. With both set the
  // bluish colour of 0x100 wins over the greenish one.
  if ((status_flags & 0x108u) != 0) {
    const float w = 0.5f + 0.2f * std::sin(0.001f * d.time);
    const Vec3 colour = (status_flags & 0x100u) != 0 ? Vec3{0.1f * w, 0.3f * w, 0.6f * w}
                                                     : Vec3{0.1f * w, 0.6f * w, 0.3f * w};
    // Reuses the same bones at 1.3 times the size and replaces the vertices in the pose. The
    // passes above are already in the list by then.
    d.pass.transform_sized(d.model, d.pose, 1.3f, d.scale, d.position, d.lit);
    ModelDraw shell = p.with(flag::ADDITIVE, colour);
    p.whole(shell);
  }
  return true;
}

// Covers type 519 as well, through the default case. Each type builds its passes from copies of
// the start draw, and a type that glows draws its body first and the additive layers afterwards.
bool Monster::draw_special_509_518(const SpecialDraw& d) {
  if (!is_type_509_519()) return false;
  Passes p(d);
  const ModelDraw& in = p.start();
  const float t = d.time;
  // p1 pulses between 0 and 2 and p2 between 0 and 1; at time 0 they are 1 and 0.5.
  const float p1 = std::sin(t * 0.002f) + 1;
  const float p2 = p1 / 2;
  const bool dying = action.action == death_action;
  // A pass that shines its own texture mesh additively.
  const auto shine = [&](std::int32_t mesh, float brightness) {
    ModelDraw s = in;
    s.flags = flag::TRANSLUCENT | flag::ADDITIVE;
    s.blend_mesh = mesh;
    s.blend_light = brightness;
    return s;
  };
  const Vec3 white{1, 1, 1};
  switch (model_type()) {
    case 509: {
      p.whole(in);
      // A dying monster of this type keeps its body but loses both glowing layers.
      if (dying) break;
      ModelDraw body = shine(0, p1);
      body.texture_override = p.texture("Monster\\buserbody_r.jpg");
      p.tinted(0, body, in.light);
      ModelDraw sword = shine(1, p1);
      sword.texture_override = p.texture("Monster\\busersword_r.jpg");
      p.tinted(1, sword, in.light);
      break;
    }
    case 510: {
      ModelDraw plain = in;
      plain.flags = flag::TRANSLUCENT;
      // Alpha is fixed at 1, so the plain meshes 0, 1 and 4 ignore the monster's alpha, while the
      // shining meshes 2 and 3 keep it.
      plain.alpha = 1.0f;
      plain.blend_mesh = -1;
      plain.blend_light = 1.0f;
      plain.scroll = {0, 0};
      p.tinted(0, plain, white);
      p.tinted(1, plain, white);
      for (const std::int32_t k : {2, 3}) {
        ModelDraw s = shine(k, p2);
        s.scroll = {0, 0};
        p.tinted(static_cast<std::size_t>(k), s, white);
      }
      p.tinted(4, plain, white);
      break;
    }
    case 511:
    case 516:
      p.whole(in);
      break;
    case 512: {
      ModelDraw base = in;
      // Set before the copies are taken, so the three layers below carry the same bright mesh as
      // the body.
      base.bright_mesh = 1;
      p.whole(base);
      ModelDraw a = base;
      a.flags = flag::TRANSLUCENT | flag::ADDITIVE;
      a.alpha = 1.0f;
      a.blend_mesh = 0;
      // The offset grows with the clock and is not wrapped here: at time 1000 the texture has
      // moved by half its height.
      a.scroll = {in.scroll[0], t * 0.0005f};
      p.tinted(1, a, in.light);
      ModelDraw chrome = base;
      chrome.flags = flag::ENV_A | flag::ADDITIVE;
      chrome.alpha = 1.0f;
      chrome.blend_mesh = 0;
      chrome.scroll = {in.scroll[0], t * 0.001f};
      p.tinted(3, chrome, in.light);
      // The sine is shifted into 0 to 1 and scaled by the red part of the light alone, giving a
      // grey. With red at 0.8 and the sine at 0, c is 0.4.
      const float c = (0.5f * std::sin(t * 0.001f) + 0.5f) * in.light[0];
      ModelDraw f = base;
      f.flags = flag::TRANSLUCENT | flag::ADDITIVE;
      f.alpha = 1.0f;
      f.blend_mesh = 2;
      f.scroll = {t * 0.0001f, -t * 0.0005f};
      p.tinted(4, f, {c, c, c});
      break;
    }
    case 513: {
      if (!dying) {
        p.whole(in);
        ModelDraw s = shine(0, p1);
        s.texture_override = p.texture("Monster\\bladeeff2_r.jpg");
        p.tinted(0, s, in.light);
      } else {
        // While dying the body is drawn normally until alpha falls to 0.8. From there on it is
        // drawn additively, and the chrome layer on mesh 0 is added in both cases.
        if (alpha > 0.8f) {
          p.whole(in);
        } else {
          ModelDraw s = in;
          s.flags = flag::TRANSLUCENT | flag::ADDITIVE;
          s.hidden_mesh = 1977;  // no mesh is left out
          p.whole(s);
        }
        ModelDraw chrome = in;
        chrome.flags = flag::ENV_A | flag::ADDITIVE;
        p.tinted(0, chrome, in.light);
      }
      break;
    }
    case 514: {
      ModelDraw base = in;
      base.light = white;
      p.whole(base, white);
      ModelDraw s = shine(1, p2);
      s.scroll = {0, 0};
      p.tinted(1, s, white);
      ModelDraw chrome = in;
      chrome.flags = flag::ENV_WAVE | flag::ADDITIVE;
      p.tinted(1, chrome, white);
      break;
    }
    case 515: {
      ModelDraw plain = in;
      plain.flags = flag::TRANSLUCENT;
      p.tinted(0, plain, in.light);
      // Mesh 1 is an additive layer drawn between the plain meshes 0 and 2, and it is left out
      // while dying.
      if (!dying) {
        ModelDraw s = in;
        s.flags = flag::TRANSLUCENT | flag::ADDITIVE;
        p.tinted(1, s, in.light);
      }
      p.tinted(2, plain, in.light);
      break;
    }
    case 517: {
      ModelDraw base = in;
      if (dying) base.blend_mesh = -2;
      p.whole(base);
      ModelDraw a = shine(0, p2);
      a.texture_override = p.texture("Monster\\prsona_R.jpg");
      p.tinted(0, a, in.light);
      ModelDraw b = shine(2, p2);
      b.texture_override = p.texture("Monster\\prsonass_R.jpg");
      p.tinted(2, b, in.light);
      break;
    }
    case 518: {
      // This colour replaces the caller's light in all three passes, so the monster turns green as
      // it dies whatever the light of the place.
      const Vec3 colour = dying ? Vec3{0.3f, 1.0f, 0.2f} : Vec3{0.9f, 0.9f, 1.0f};
      ModelDraw base = in;
      base.light = colour;
      if (dying) base.blend_mesh = -2;
      p.whole(base, colour);
      ModelDraw a = shine(2, p1);
      a.texture_override = p.texture("Monster\\illumi_R.jpg");
      p.tinted(2, a, colour);
      ModelDraw b = shine(3, p1 / 2);
      b.texture_override = std::nullopt;
      b.scroll = {0, 0};
      p.tinted(3, b, colour);
      break;
    }
    default: {  // 519
      if (dying) {
        // Drawing changes the monster itself here: alpha drops by 0.1 for each tick and stops at
        // 0, so three ticks take it from 1.0 to about 0.7. With a tick count of 0 it does not
        // fade.
        for (std::int32_t k = 0; k < d.ticks_this_frame; ++k) alpha = std::max(0.0f, alpha - 0.1f);
      }
      ModelDraw base = in;
      // The start draw was built from the alpha before the fade, so the new value has to be copied
      // in for this frame to show it.
      base.alpha = alpha;
      p.whole(base);
      break;
    }
  }
  return true;
}

}  // namespace zarn_3d::monster
