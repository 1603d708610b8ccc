/*
 * Draws one frame of the effect pool: the walk over slots_ skips dead and out-of-view slots, then
 * either emits sprites, carried items or a ground decal, or poses a model and submits its passes.
 * The pose, draw list, tick count and random source come in through ModelEffectDraw and are shared
 * by every slot, so the bones in d.pose belong to the slot posed last and must be read before the
 * next one. Drawing is not read-only: some kinds change their own angle, light, alpha, height or
 * anchor points as they are drawn, so those changes advance only for slots in view.
 */
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/map/objects.hpp>

namespace zarn_3d::model_effects {
namespace {

float f(std::int32_t v) { return static_cast<float>(v); }

// The test box reaches 400 units each way from the point, largest corner first. A slot at 1000 on
// an axis is tested from 1400 down to 600, whatever its scale.
bool in_view(const camera::ViewVolume& view, const Vec3& p) {
  return camera::Camera::box_visible(view, {p[0] + 400, p[1] + 400, p[2] + 400}, {p[0] - 400, p[1] - 400, p[2] - 400});
}

// The slot's colour with the ground's light: all of it, or a tenth.
Vec3 lit_colour(const ModelEffect& e, const terrain::Terrain* terrain) {
  // Without terrain the ground counts as white. With slot light 0.5 and ground 0.8 the sum is 1.3
  // at full terrain light and 0.58 otherwise; nothing here clamps it to 1.
  const Vec3 ground = terrain ? terrain->light_at(e.position[0], e.position[1]) : Vec3{1, 1, 1};
  const float k = e.full_terrain_light ? 1.0f : 0.1f;
  return {e.light[0] + k * ground[0], e.light[1] + k * ground[1], e.light[2] + k * ground[2]};
}

model::ModelDraw base_draw(const ModelEffects& pool, const ModelEffect& e, std::uint32_t flags, const Vec3& colour,
                           float time) {
  model::ModelDraw d;
  const auto& t = pool.textures();
  // A texture that has not loaded becomes an empty optional, so its id is never handed on.
  auto tex = [](const PoolTexture& p) { return p.loaded ? std::optional<TextureId>{p.id} : std::nullopt; };
  d.effect_a = tex(t[0]);
  d.effect_b = tex(t[1]);
  d.effect_c = tex(t[2]);
  d.effect_d = tex(t[3]);
  d.flags = flags;
  d.alpha = e.alpha;
  d.blend_mesh = e.texture_mesh;
  d.blend_light = e.brightness;
  d.scroll = {e.texture_scroll, 0};
  d.hidden_mesh = e.hidden_mesh;
  d.light = colour;
  d.time = time;
  d.lit = true;
  return d;
}

// The chrome passes take Chrome01 in place of the model's textures when it
// loaded; else they go without.
model::ModelDraw chrome(const ModelEffects& pool, model::ModelDraw d, std::uint32_t flags, const Vec3& colour) {
  // The draw arrives by value, so the caller's base keeps its own flags and light for the passes
  // after this one.
  d.flags = flags;
  d.light = colour;
  if (pool.textures()[0].loaded) d.texture_override = model::TextureOverride{pool.textures()[0].id, false};
  return d;
}

// Animate has to run first, because transform works from the bones it leaves in d.pose. Both go
// through d.pass, so another pass implementation can take over either step.
void pose_slot(const ModelEffect& e, const model::Model& m, ModelEffectDraw& d, bool lit) {
  d.pass.animate(m, d.pose, e.action, model::rotation_from_angles(e.angle));
  d.pass.transform(m, d.pose, e.scale, e.position, lit);
}

// Draws the four kinds that need several passes or bone effects. The slot is not const because
// kind 324 fades here, and that fade must come before base_draw copies the alpha.
void special_pass(const ModelEffects& pool, ModelEffect& e, const model::Model& m, ModelEffectDraw& d) {
  const Vec3 lit = lit_colour(e, d.terrain);
  if (e.kind == 324 && d.ticks != 0 && e.action.frame > 3) {
    // One step per tick, so the fade does not depend on frame rate. The test precedes the
    // subtraction, so alpha may stop a little under 0.2: 0.21 becomes 0.19 and then stays.
    for (std::uint32_t k = 0; k < d.ticks; ++k)
      if (e.alpha > 0.2f) e.alpha -= 0.02f;
  }
  pose_slot(e, m, d, true);
  const model::ModelDraw base = base_draw(pool, e, 2, lit, d.time);
  switch (e.kind) {
    case 295:
    case 296:
      // Sub-kinds 2 and 3 show the tinted chrome alone; the others get the plain model with two
      // chrome passes after it.
      if (e.sub_kind == 2 || e.sub_kind == 3) {
        const Vec3 tint = e.sub_kind == 2 ? Vec3{0.1f, 0.3f, 0.6f} : Vec3{0.1f, 0.6f, 0.3f};
        d.pass.draw(m, d.list, d.pose, chrome(pool, base, 68, tint));
      } else {
        d.pass.draw(m, d.list, d.pose, base);
        d.pass.draw(m, d.list, d.pose, chrome(pool, base, 68, {1, 1, 1}));
        d.pass.draw(m, d.list, d.pose, chrome(pool, base, 72, {0.3f, 0.3f, 1.0f}));
      }
      break;
    case 322: {
      model::ModelDraw grey = base;
      grey.light = {0.3f, 0.3f, 0.3f};
      d.pass.draw(m, d.list, d.pose, grey);
      // The glows work from d.pose, so they need pose_slot to have run for this slot.
      bone_glows(e, d, 3, 4);
      break;
    }
    case 324: {
      model::ModelDraw pass = base_draw(pool, e, 130, {1, 1, 1}, d.time);
      d.pass.draw(m, d.list, d.pose, pass);
      d.pass.draw(m, d.list, d.pose, pass);
      model::ModelDraw shrunk = base_draw(pool, e, 1, {1, 1, 1}, d.time);
      d.pass.transform_and_draw(m, d.list, d.pose, 0.7f, e.scale, e.position, shrunk);
      bone_glows(e, d, 8, 9);
      // The smoke starts at an offset in the space of bone 6, which exists only from seven bones
      // up; a smaller skeleton falls back to the slot's own position.
      const Vec3 smoke = d.pose.bones.size() >= 7
                             ? objects::transform_point({d.pose.bones[6], e.scale, e.position}, {2, 10, 0})
                             : e.position;
      // One puff per tick keeps the rate steady at any frame rate; a frame with no ticks adds
      // none.
      for (std::uint32_t k = 0; k < d.ticks; ++k)
        d.effects.create(d.random, d.time, 2027, smoke, e.angle, {1.0f, 0.2f, 0.0f}, 17, 3);
      break;
    }
    default: break;
  }
}

}  // namespace

void DirectModelPass::animate(const model::Model& model, model::ModelPose& pose, const model::ActionState& action,
                              const model::BoneMatrix& root) {
  model.animate(pose, action, root);
}
void DirectModelPass::transform(const model::Model& model, model::ModelPose& pose, float scale, const Vec3& position,
                                bool lit) {
  model.transform(pose.bones, scale, position, lit, pose);
}
void DirectModelPass::draw(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                           const model::ModelDraw& draw) {
  // The light is passed separately as well as inside the draw, so a pass changes colour through
  // draw.light.
  model.draw(list, pose, draw, draw.light);
}

// Poses the slot and submits one pass, replacing whatever pose was held before. Kind 312 has a
// fixed colour, and kind 363 with sub-kind 1 keeps its own light with no ground light added;
// particles_6814 queues requests of that second sort.
void draw_effect_model(const ModelEffects& pool, const ModelEffect& e, const model::Model& m, ModelEffectDraw& d) {
  Vec3 colour = lit_colour(e, d.terrain);
  if (e.kind == 312) colour = {1.0f, 0.6f, 0.3f};
  if (e.kind == 363 && e.sub_kind == 1) colour = e.light;
  pose_slot(e, m, d, e.full_terrain_light);
  d.pass.draw(m, d.list, d.pose, base_draw(pool, e, e.flag_cb ? 2 + 128 : 2, colour, d.time));
}

void ModelEffects::draw(ModelEffectDraw& d) {
  for (ModelEffect& e : slots_) {
    if (!e.alive || !in_view(d.view, e.position)) continue;
    switch (e.kind) {
      case 2017:
      case 2018: {
        // A local copy walks along the trail, so the slot itself stays put. With a velocity of 10
        // on one axis the twenty sprites lie at offsets 0 to 190.
        Vec3 at = e.position;
        if (e.sub_kind == 0) {
          for (int k = 0; k < 20; ++k) {
            d.effects.push_sprite_request(1983, at, e.scale, e.light, 0, 0);
            for (std::size_t c = 0; c < 3; ++c) at[c] += e.velocity[c];
          }
        } else if (e.sub_kind == 1) {
          // Counting from 1 makes the rotation run on between frames. From angle 10 the sprites
          // use 9.9 down to 8.0, then 8 is stored and the next frame starts at 7.9.
          for (int k = 1; k <= 20; ++k) {
            d.effects.push_sprite_request(2003, at, e.scale, {1, 1, 1}, e.angle[2] - 0.1f * f(k), 0);
            for (std::size_t c = 0; c < 3; ++c) at[c] += e.velocity[c];
          }
          e.angle[2] -= 2;
          e.light = {0.2f, 0, 0};
        }
        continue;
      }
      case 271: continue;
      case 272:
        // The spin moves 30 per drawn frame, not per tick.
        e.param_a -= 30;
        draw_carried_item(e, {e.angle[0], 90, e.param_a + e.angle[2]}, {e.position[0], e.position[1], e.position[2] + 100},
                          d);
        continue;
      case 279:
        if (e.life >= 11 && e.flag_a == 0) draw_carried_item(e, e.angle, e.position, d);
        continue;
      case 378: {
        // The decal needs terrain to lie on, and only sub-kinds 0 to 2 have one. Sub-kind 0 takes
        // its own texture row and is never rotated; 1 and 2 share the other row and turn with the
        // slot.
        if (!d.terrain || e.sub_kind < 0 || e.sub_kind > 2) continue;
        const effects::EffectTexture* row = d.effects.texture_row(e.sub_kind == 0 ? 1983 : 2075);
        if (!row) continue;
        d.pass.decal(*d.terrain, d.list,
                     terrain::Decal{.texture = row->texture,
                                    .state = gfx::RenderState{.depth_test = true, .blend = 2}.pack(),
                                    .x = e.position[0],
                                    .y = e.position[1],
                                    .size_a = e.scale,
                                    .size_b = e.scale,
                                    .colour = {e.light[0], e.light[1], e.light[2]},
                                    .angle = e.sub_kind == 0 ? 0.0f : e.angle[0],
                                    .alpha = e.alpha,
                                    .lift = 5});
        continue;
      }
      default: break;
    }
    // These tests apply only to kinds that draw a model, since the cases above have already moved
    // on to the next slot.
    if (e.hidden_mesh == -2 || e.alpha < 0.01f) continue;
    const model::Model* m = model_of(e.kind);
    if (!m) continue;
    if (e.kind == 295 || e.kind == 296 || e.kind == 322 || e.kind == 324) {
      special_pass(*this, e, *m, d);
      continue;
    }
    draw_effect_model(*this, e, *m, d);
    if (e.kind == 312) {
      const auto& bones = d.pose.bones;
      // The pose still holds this slot's bones from the draw just made. If the skeleton is too
      // short, the point keeps its earlier value and the sprites still go there.
      if (bones.size() >= 3) e.point_a = objects::transform_point({bones[2], e.scale, e.position}, {0, 0, 0});
      if (bones.size() > 3) e.point_b = objects::transform_point({bones[3], e.scale, e.position}, {0, 0, 0});
      d.effects.push_sprite_request(1957, e.point_a, 1, {1, 0, 0}, 0, 0);
      d.effects.push_sprite_request(1957, e.point_b, 1, {1, 0, 0}, 0, 0);
      const std::int32_t r1 = d.random.next(), r2 = d.random.next();
      d.effects.push_sprite_request(2038, e.point_a, 0.5f, {0.5f, 0.5f, 0.5f}, f(r1 % 360), 0);
      d.effects.push_sprite_request(2038, e.point_b, 0.5f, {0.5f, 0.5f, 0.5f}, f(r2 % 360), 0);
    } else if (e.kind == 338) {
      // The gate's mirror image about its resting height.
      e.position[2] = 2 * e.base[2] + 400 - e.position[2];
      // The mirror plane is 200 above base[2]. With a base of 100, a slot at 350 is drawn again at
      // 250, and that height stays in the slot afterwards.
      draw_effect_model(*this, e, *m, d);
    }
  }
}

}  // namespace zarn_3d::model_effects
