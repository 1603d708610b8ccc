#pragma once

// Ground marks: the blood a hit leaves on the ground under the body that
// was hit, laid on the terrain as decals right after it, fading out two
// to three and a quarter seconds later; and the hit that shatters a body
// of one model type into ice pieces instead.
//
// The pool is fixed (100 slots) and lives beside the scene's Effects. A
// full pool never fails a hit: the mark with the least life left makes
// room and the new mark is lost. Every random number is one step of the
// scene's SceneRandom, in the order the rules below give.

#include <array>
#include <cstdint>
#include <optional>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/draw_list.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/scene_random.hpp>

namespace zarn_3d::terrain {
struct Terrain;
}

namespace zarn_3d::effects {

// The texture row marks are made with ("Effect\blood01.tga").
inline constexpr EffectKind blood_mark = 2012;
// The model effect a shattered body flies apart into ("Ice02.bmd").
inline constexpr model_effects::ModelKind ice_piece = 220;
// The body's model type that shatters.
inline constexpr std::uint16_t shattering_type = 418;

struct Pointer {
  EffectKind kind = 0;
  float size = 0;  // tiles; kind 2012 grows by 0.004 a tick
  Vec3 position{};
  float rotation = 0;  // degrees, drawn as its negative
  Vec3 light{};
  float alpha = 0;
  std::int32_t life = 0;  // ticks left
  bool alive = false;
  friend bool operator==(const Pointer&, const Pointer&) = default;
};

// A body hit this tick, as the world tick hands it over.
struct HitMark {
  std::int32_t present = 0;  // 1: a record; anything else: nothing happens
  Mat34 bone{};              // the hit bone in model space
  float scale = 1;
  Vec3 origin{};    // the body's position, the model-space origin
  Vec3 position{};  // where model effects start
  Vec3 angle{};     // degrees
  Vec3 light{};
  std::uint16_t model_type = 0;  // 626 for player bodies
};

struct GroundMarks {
  static constexpr std::size_t slots = 100;
  std::array<Pointer, slots> pointers{};
};

// The bone matrix applied to (dx, dy, 0) with its translation, scaled,
// then moved to the body's origin.
Vec3 hit_bone_point(const HitMark& hit, float dx, float dy);

// Two marks near the hit bone, or for type 418 ten ice pieces and true
// (the caller then takes the body away); types 410, 417 and 421 leave no
// mark and draw nothing from the random state.
bool add_hit_marks(const HitMark& hit, SceneRandom& random, GroundMarks& marks,
                   model_effects::ModelEffects& model_effects, const terrain::Terrain* terrain);

// One mark: the first free slot, life 50 to 81 from one draw, alpha 1.
// A full pool frees its least-life mark without a draw and drops this one.
// The slot taken, or none.
std::optional<std::size_t> add_pointer(GroundMarks& marks, SceneRandom& random, EffectKind kind,
                                       const Vec3& position, float rotation, const Vec3& light, float size);

// One 40 ms tick: life, growth, the terrain's light under each mark (kept
// without a terrain), the fade from life 49 and the end below 1.
void update_pointers(GroundMarks& marks, const terrain::Terrain* terrain);

// The live marks whose kind has a texture row of `effects`, as terrain
// decals lifted 5 units.
void draw_pointers(const GroundMarks& marks, const Effects& effects, gfx::DrawList& list,
                   const terrain::Terrain& terrain);

}  // namespace zarn_3d::effects
