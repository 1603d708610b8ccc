/*
 * Draws the ground marks and glows that belong to live model effects, plus two extras for effect
 * models: a carried item and glows at bones. The decal pass looks up its texture rows once, then
 * walks the slots, skips dead or out-of-view ones, and lets the effect's kind choose size, colour
 * and angle. Decals go through the given pass, while the upright ring of kind 2072 is pushed
 * straight to the draw list. The item and bone helpers share one pose through the draw context, so
 * the order in which they are called matters.
 */
#include <zarn_3d/gfx/model_effects.hpp>

#include <cmath>

namespace zarn_3d::model_effects {
namespace {

constexpr float degree = 0.0174533f;
// Depth-tested, no depth write, additive.
constexpr std::uint64_t glow_state = gfx::RenderState{.depth_test = true, .blend = 2}.pack();
// Alpha-tested, depth-tested and written, alpha blending.
constexpr std::uint64_t mark_state =
    gfx::RenderState{.alpha_test = true, .depth_test = true, .depth_write = true, .blend = 1}.pack();

// The test box reaches 400 units from the position on each axis whatever the effect's scale, with
// the upper corner passed first.
bool in_view(const camera::ViewVolume& view, const Vec3& p) {
  return camera::Camera::box_visible(view, {p[0] + 400, p[1] + 400, p[2] + 400}, {p[0] - 400, p[1] - 400, p[2] - 400});
}

// Alpha stays at 1, so additive decals fade through a darker colour instead. The position's z is
// not used.
terrain::Decal decal_at(const ModelEffect& e, const effects::EffectTexture& row, std::uint64_t state, float size_a,
                        float size_b, const Vec3& colour, float angle) {
  return terrain::Decal{.texture = row.texture,
                        .state = state,
                        .x = e.position[0],
                        .y = e.position[1],
                        .size_a = size_a,
                        .size_b = size_b,
                        .colour = {colour[0], colour[1], colour[2]},
                        .angle = angle,
                        .alpha = 1,
                        .lift = 5};
}

// The frost ring's brightness: full until its last five ticks.
float ring_fade(std::int32_t life) { return life < 5 ? 1.0f - 0.2f * static_cast<float>(5 - life) : 1.0f; }

// Two rings of twelve upright quads, wide at the top, turning against each
// other with the phase.
void push_ring(gfx::DrawList& list, const effects::EffectTexture& row, const ModelEffect& e, float phase) {
  std::array<gfx::Vertex, 6> quad{};
  for (const float p : {phase, -phase}) {
    for (int k = 0; k < 12; ++k) {
      const float a0 = (30.0f * static_cast<float>(k) + p) * degree;
      const float a1 = (30.0f * static_cast<float>(k + 1) + p) * degree;
      auto at = [&](float a, float d, float z) {
        return std::array<float, 3>{e.position[0] - d * std::sin(a), e.position[1] + d * std::cos(a), z};
      };
      // The texture wraps once around the ring, each quad taking a twelfth of its width.
      const float u0 = static_cast<float>(k) / 12.0f, u1 = static_cast<float>(k + 1) / 12.0f;
      const float bottom = e.position[2], top = e.position[2] + 200;
      const gfx::Vertex bl{at(a0, 90, bottom), {u0, 1}, {1, 1, 1, 1}};
      const gfx::Vertex br{at(a1, 90, bottom), {u1, 1}, {1, 1, 1, 1}};
      // Black adds nothing under additive blending, so the quads fade from full brightness at the
      // foot to invisible at the top.
      const gfx::Vertex tl{at(a0, 130, top), {u0, 0}, {0, 0, 0, 1}};
      const gfx::Vertex tr{at(a1, 130, top), {u1, 0}, {0, 0, 0, 1}};
      quad = {tl, tr, br, tl, br, bl};
      list.push(row.texture, glow_state, quad);
    }
  }
}

}  // namespace

void EffectModelPass::transform_and_draw(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                                         float bone_scale, float scale, const Vec3& position,
                                         const model::ModelDraw& draw) {
  model.transform_and_draw(list, pose.bones, pose, draw.light, bone_scale, scale, position, draw);
}

void EffectModelPass::decal(const terrain::Terrain& terrain, gfx::DrawList& list, const terrain::Decal& decal) {
  terrain::draw_decal(terrain, list, decal);
}

void ModelEffects::draw_decals(gfx::DrawList& list, const terrain::Terrain& terrain, const camera::ViewVolume& view,
                               const effects::Effects& effects, float time) const {
  DirectModelPass pass;
  draw_decals(list, terrain, view, effects, time, pass);
}

void ModelEffects::draw_decals(gfx::DrawList& list, const terrain::Terrain& terrain, const camera::ViewVolume& view,
                               const effects::Effects& effects, float time, EffectModelPass& pass) const {
  // A row may be null, so each is tested before use and a missing texture drops only the drawing
  // that needs it.
  const effects::EffectTexture* frost = effects.texture_row(2071);
  const effects::EffectTexture* ring = effects.texture_row(2072);
  const effects::EffectTexture* blood = effects.texture_row(2027);
  const effects::EffectTexture* square = effects.texture_row(2095);
  const effects::EffectTexture* circle = effects.texture_row(2296);
  // Degrees for the ring, wrapping after a full turn so there is no jump: time 4500 leaves 900,
  // which gives 90.
  const float phase = static_cast<float>(static_cast<std::int64_t>(time) % 3600) * 0.1f;

  for (const ModelEffect& e : slots_) {
    if (!e.alive || !in_view(view, e.position)) continue;
    switch (e.kind) {
      case 2296:
        if (circle) pass.decal(terrain, list, decal_at(e, *circle, glow_state, e.scale, e.scale, e.light, -e.angle[2]));
        break;
      case 2095:
        if (square) pass.decal(terrain, list, decal_at(e, *square, mark_state, e.base[0], e.base[1], e.light, 0));
        break;
      case 2017: {
        if (e.sub_kind != 1 || !blood) break;
        // A local copy is stepped along the velocity, so the effect itself does not move. The
        // first of the twenty stamps lies at the effect's position, and with angle[2] at 0 the
        // angles run from 0.1 to 2.0.
        terrain::Decal d = decal_at(e, *blood, glow_state, 4, 4, {0.2f, 0, 0}, 0);
        for (int k = 1; k <= 20; ++k) {
          d.angle = -(e.angle[2] - 0.1f * static_cast<float>(k));
          pass.decal(terrain, list, d);
          d.x += e.velocity[0];
          d.y += e.velocity[1];
        }
        break;
      }
      case 2071: {
        if (e.sub_kind < 0 || e.sub_kind > 4 || !frost) break;
        float b = ring_fade(e.life);
        // The mark grows as life runs out: life 20 gives 0, life 10 gives 1.5 and life 0 gives 3.
        // Above 20 the result is negative.
        float s = static_cast<float>(20 - e.life) * 0.15f;
        Vec3 colour{0.4f * b, 0.6f * b, b};
        if (e.sub_kind == 2) colour = {0.4f * b, b, 0.6f * b};
        if (e.sub_kind == 3) colour = {b, 0.6f * b, 0.4f * b};
        if (e.sub_kind == 4) {
          s = e.scale;
          // Brightness swells and sinks: life 60 gives 0.5, life 29 about 1.5 and life 5 about
          // 0.88. Below 5 the value from ring_fade stays, so life 4 continues at 0.8.
          if (e.life >= 5) b = std::sin(static_cast<float>(60 - e.life) * 0.05f) + 0.5f;
          colour = {b, 0.5f * b, 0.1f * b};
        }
        pass.decal(terrain, list, decal_at(e, *frost, glow_state, s, s, colour, -e.angle[2]));
        break;
      }
      case 2072: {
        if (e.sub_kind == 2) break;
        // The ring keeps its full brightness to the end; only the decal beneath it fades with
        // life.
        if (ring) push_ring(list, *ring, e, phase);
        if (frost) {
          const float b = ring_fade(e.life);
          const float s = static_cast<float>(20 - e.life) * 0.15f;
          pass.decal(terrain, list, decal_at(e, *frost, glow_state, s, s, {b, 0.4f * b, 0.2f * b}, -e.angle[2]));
        }
        break;
      }
      default: break;
    }
  }
}

// Does nothing without an item or a model for it. The item is posed in the same d.pose that
// bone_glows reads, so glows meant for the effect's own bones must be requested before this call.
void draw_carried_item(const ModelEffect& e, const Vec3& angle, const Vec3& position, ModelEffectDraw& d) {
  if (!e.item) return;
  const model::Model* m = d.item_models(e.item->group, e.item->index);
  if (!m) return;
  // Each group spans 512 codes: group 2, index 3 gives 634 + 1024 + 3 = 1661.
  const auto code = static_cast<std::int32_t>(634 + e.item->group * 512 + e.item->index);
  const items::ItemModelLight light = item_model_light(code, d.time, d.random);
  // Without terrain the ground light is white. It is added to the effect's own light below, so the
  // sum can exceed 1.
  const Vec3 ground = d.terrain ? d.terrain->light_at(e.position[0], e.position[1]) : Vec3{1, 1, 1};
  // The pose must be animated before it is transformed, and transformed before the draw uses it.
  d.pass.animate(*m, d.pose, model::ActionState{}, model::rotation_from_angles(angle));
  d.pass.transform(*m, d.pose, light.base_light, position, true);
  model::ModelDraw draw;
  draw.flags = 2;
  draw.alpha = e.alpha;
  draw.blend_mesh = light.special_mesh;
  draw.blend_light = light.colour_factor;
  draw.scroll = light.scroll;
  draw.hidden_mesh = light.hidden_mesh;
  draw.light = {e.light[0] + ground[0], e.light[1] + ground[1], e.light[2] + ground[2]};
  draw.time = d.time;
  draw.lit = true;
  d.pass.draw(*m, d.list, d.pose, draw);
}

// Needs d.pose to hold the effect's current bones already, since nothing here animates it.
void bone_glows(const ModelEffect& e, ModelEffectDraw& d, std::size_t bone_a, std::size_t bone_b) {
  // Pulses between 0.6 and 1.0, one cycle taking about 2094 units of time.
  const float p = std::sin(d.time * 0.003f) * 0.2f + 0.8f;
  const Vec3 colour{p, 0.2f * p, 0.1f * p};
  for (const Vec3& at : model::bone_points({bone_a, bone_b}, d.pose.bones, e.scale, e.position)) {
    d.effects.push_sprite_request(1987, at, 0.2f, colour, 0, 0);
    d.effects.push_sprite_request(2038, at, 0.5f, colour, 0, 0);
  }
}

}  // namespace zarn_3d::model_effects
