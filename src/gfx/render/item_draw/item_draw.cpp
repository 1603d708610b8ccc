/*
 * Turns item draw plans into model draws. The planner in item_shine works on its own plain values,
 * so draw_item_model converts the base draw to them, asks for a plan, converts the answer back and
 * issues the draws: first the hook's effect-texture passes, then, unless the hook handled the
 * item, the remaining steps. draw_item_shine_passes gets its steps from a given list of shine
 * passes and sends them through the same run_steps. The ItemEffects bodies here spawn no particles
 * and draw an extra pass as one plain model draw.
 */
#include <variant>

#include <zarn_3d/gfx/render/item_draw.hpp>

namespace zarn_3d::item_draw {
namespace {

namespace shine = item_shine;

// The plan's flags are the model's own bits.
static_assert(shine::flag::TRANSLUCENT == model::flag::TRANSLUCENT);
// Plan flags are written into ModelDraw with no conversion, so a bit that differed would turn on
// another effect.
static_assert(shine::flag::ENV_A == model::flag::ENV_A);
static_assert(shine::flag::ENV_D == model::flag::ENV_D);
static_assert(shine::flag::MULTIPLY == model::flag::MULTIPLY);
static_assert(shine::flag::ADDITIVE == model::flag::ADDITIVE);
static_assert(shine::flag::SHINE_ALT == model::flag::SHINE_ALT);
static_assert(shine::flag::ENV_WAVE == model::flag::ENV_WAVE);
static_assert(shine::flag::ENV_TILT == model::flag::ENV_TILT);
static_assert(shine::flag::ENV_SPIN == model::flag::ENV_SPIN);

Vec3 vec(const shine::Rgb& c) { return {c[0], c[1], c[2]}; }
shine::Rgb rgb(const Vec3& v) { return {v[0], v[1], v[2]}; }

void run_steps(const Model& model, std::uint32_t kind, gfx::DrawList& list, ItemInstance& instance,
               const ModelDraw& copy, const EffectTextureSet& effects, ItemEffects& item_effects,
               std::span<const shine::ItemStep> steps) {
  for (const auto& step : steps) {
    if (const auto* e = std::get_if<shine::ExtraStep>(&step)) {
      const ExtraDraw extra{copy, vec(e->colour), effects, instance.random, instance.second};
      item_effects.item_extra_passes(model, kind, list, instance.pose, extra, e->alpha, e->flags);
    } else {
      const auto& s = std::get<shine::PlainStep>(step);
      // The new value is stored in the instance, so it outlives this call, and an ExtraStep later
      // in the list sees the stepped value.
      if (s.step_random) instance.random = step_random(instance.random);
      // Each step starts from a fresh copy, so one step's flags, alpha or hidden mesh cannot leak
      // into the next.
      ModelDraw d = copy;
      d.flags = s.flags;
      d.alpha = s.alpha;
      d.hidden_mesh = s.hidden_mesh;
      d.texture_override.reset();
      model.draw(list, instance.pose, d, vec(s.light));
    }
  }
}

}  // namespace

shine::DrawFields draw_fields(const ModelDraw& d) {
  return shine::DrawFields{
      .flags = d.flags,
      .alpha = d.alpha,
      .blend_mesh = d.blend_mesh,
      .blend_light = d.blend_light,
      .scroll = d.scroll,
      .hidden_mesh = d.hidden_mesh,
      .bright_mesh = d.bright_mesh,
  };
}

// Members not assigned here, such as light, time and texture_override, keep what d came in with,
// which lets callers lay a plan over the base draw.
ModelDraw with_fields(ModelDraw d, const shine::DrawFields& f) {
  d.flags = f.flags;
  d.alpha = f.alpha;
  d.blend_mesh = f.blend_mesh;
  d.blend_light = f.blend_light;
  d.scroll = f.scroll;
  d.hidden_mesh = f.hidden_mesh;
  d.bright_mesh = f.bright_mesh;
  return d;
}

void ItemEffects::item_particles(ParticleSink&, std::uint32_t, ItemInstance&, float) {}

void ItemEffects::item_extra_passes(const Model& model, std::uint32_t, gfx::DrawList& list, ModelPose& pose,
                                    const ExtraDraw& extra, float alpha, std::uint32_t flags) {
  ModelDraw d = extra.draw;
  d.flags = flags;
  d.alpha = alpha;
  d.hidden_mesh = -1;
  d.texture_override.reset();
  model.draw(list, pose, d, extra.colour);
}

void draw_item_model(const Model& model, std::uint32_t kind, gfx::DrawList& list, ItemInstance& instance,
                     const ModelDraw& base, std::uint32_t level_word, const EffectTextureSet& effects,
                     ItemEffects& item_effects, ParticleSink* sink) {
  // Particles come before the plan, so even an item the hook handles gets them; a null sink skips
  // them.
  if (sink) item_effects.item_particles(*sink, kind, instance, base.time);

  const auto plan = shine::plan_item_model(shine::ItemModelInput{
      .kind = kind,
      .level_word = level_word,
      .draw = draw_fields(base),
      .light = rgb(base.light),
      .highlight = base.highlight,
      .time = base.time,
  });
  ModelDraw copy = with_fields(base, plan.draw);
  copy.light = vec(plan.light);

  for (const auto& pass : plan.hook.passes) {
    // Built from base rather than copy, so a hook pass takes its draw fields and light from the
    // pass itself, not from the plan's general ones.
    const ModelDraw d = with_fields(base, pass.draw);
    const model::EffectTexturePass p{
        .flags = pass.draw.flags,
        .alpha = pass.draw.alpha,
        .blend_mesh = pass.draw.blend_mesh,
        .blend_light = pass.draw.blend_light,
        .scroll = pass.draw.scroll,
        .hidden_mesh = pass.draw.hidden_mesh,
        .kind = pass.effect_texture,
    };
    if (pass.mesh) {
      model::draw_mesh_with_effect_texture(model, list, instance.pose, d, vec(pass.light), effects, p, *pass.mesh,
                                           std::nullopt);
    } else {
      model::draw_model_with_effect_texture(model, list, instance.pose, d, vec(pass.light), effects, p);
    }
  }
  if (plan.hook.handled) return;

  run_steps(model, kind, list, instance, copy, effects, item_effects, plan.after.steps);
}

void draw_item_shine_passes(const Model& model, std::uint32_t kind, gfx::DrawList& list, ItemInstance& instance,
                            const ModelDraw& copy, const ModelDraw& base, const EffectTextureSet& effects,
                            ItemEffects& item_effects, const Vec3& colour,
                            std::span<const shine::ShinePass> passes) {
  // Light, alpha, flags and highlight come from base, while time and hidden_mesh come from copy,
  // so the planner does not see changes the caller made to copy's light or flags.
  const shine::ItemPlanInput in{
      .kind = kind,
      .level = 0,
      .level_word = 0,
      .light = rgb(base.light),
      .alpha = base.alpha,
      .flags = base.flags,
      .highlight = base.highlight,
      .time = copy.time,
      .hidden_mesh = copy.hidden_mesh,
  };
  const auto steps = shine::shine_pass_steps(in, rgb(colour), passes);
  run_steps(model, kind, list, instance, copy, effects, item_effects, steps);
}

}  // namespace zarn_3d::item_draw
