#pragma once

// Drawing one posed item model: on a character, on the ground or inside an
// item window. The look (display level, per-item adjustments, level shine,
// option and set pulses) is planned by <zarn_3d/core/items/item_shine.hpp>; this runs
// the plan against the model. The model effects own each kind's particles
// and extra passes and reach this code through ItemEffects.

#include <cstdint>
#include <span>

#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/core/items/item_shine.hpp>
#include <zarn_3d/gfx/render/model.hpp>

namespace zarn_3d::item_draw {

using model::EffectTextureSet;
using model::Model;
using model::ModelDraw;
using model::ModelPose;
using model::Vec3;

// An item instance: its pose and the two values its effect passes keep.
struct ItemInstance {
  ModelPose pose;
  std::uint32_t random = 0;  // stepped as x = x * 214013 + 2531011
  std::uint32_t second = 0;
};

// The one step of an instance's random state.
constexpr std::uint32_t step_random(std::uint32_t x) { return x * 214013u + 2531011u; }

// Where an item's particles go; the model effects derive their sink from it.
struct ParticleSink {
  virtual ~ParticleSink() = default;
};

// What an extra-pass call draws with.
struct ExtraDraw {
  const ModelDraw& draw;  // the working draw
  Vec3 colour;
  const EffectTextureSet& effects;
  std::uint32_t& random;
  std::uint32_t& second;
};

// The model effects' share of item drawing. The default makes no particles
// and draws a kind with no special handling: one whole-model pass in the
// colour, with the given flags and alpha, the working draw's blend mesh,
// blend light and scroll, no hidden mesh and no texture override.
class ItemEffects {
 public:
  virtual ~ItemEffects() = default;
  virtual void item_particles(ParticleSink& sink, std::uint32_t kind, ItemInstance& instance, float time);
  virtual void item_extra_passes(const Model& model, std::uint32_t kind, gfx::DrawList& list, ModelPose& pose,
                                 const ExtraDraw& extra, float alpha, std::uint32_t flags);
};

// Draws the posed item (the caller has animated and transformed it). The
// level word is item_shine::level_word of the item.
void draw_item_model(const Model& model, std::uint32_t kind, gfx::DrawList& list, ItemInstance& instance,
                     const ModelDraw& base, std::uint32_t level_word, const EffectTextureSet& effects,
                     ItemEffects& item_effects, ParticleSink* sink = nullptr);

// The item in a colour (through the extra passes), then each shine pass.
// `copy` is the working draw, `base` the caller's.
void draw_item_shine_passes(const Model& model, std::uint32_t kind, gfx::DrawList& list, ItemInstance& instance,
                            const ModelDraw& copy, const ModelDraw& base, const EffectTextureSet& effects,
                            ItemEffects& item_effects, const Vec3& colour,
                            std::span<const item_shine::ShinePass> passes);

// The adjustment fields of a draw, and the draw with them put back.
item_shine::DrawFields draw_fields(const ModelDraw& d);
ModelDraw with_fields(ModelDraw d, const item_shine::DrawFields& f);

}  // namespace zarn_3d::item_draw
