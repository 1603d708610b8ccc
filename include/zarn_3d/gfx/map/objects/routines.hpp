#pragma once

// The per-map behaviour of placed objects and how the object frame reaches
// it: one row of routines per map index (a tick before the objects, steps
// around each object's fade and tick, a model pass, an effect routine and
// the late pass), chosen by the map's index in routines_for. A map's
// behaviour plugs in as functions of these shapes and a row in the table
// (src/gfx/map/objects/dispatch.cpp); the frame itself never names a map's
// routine. Also the helpers several maps share.
//
// Random draws: every routine draws the scene's SceneRandom in the order
// its rules give, also when a full pool or a missing bone skips what the
// draw was for, so the rest of the scene sees the same sequence.

#include <cstdint>
#include <optional>
#include <span>

#include <zarn_3d/gfx/map/objects.hpp>

namespace zarn_3d::objects {

// What a model pass may draw with besides the object.
struct ObjectModelPass {
  ObjectTexture chrome;
  ObjectTexture water;  // ripple maps: the terrain's current water frame
  float time = 0;
  std::uint8_t map = 0;
  ObjectTexture flag_texture;
  const Maps37To39Assets* late_assets = nullptr;
  bool map30_flag = false;
};

// What the draw hands the effect routines once a frame.
struct ObjectEffectPass {
  SceneRandom& random;
  effects::Effects& effects;
  model_effects::ModelEffects* model_effects;
  std::uint32_t ticks;  // 40 ms ticks the frame covers; 0 when it ran none
  float time;
  bool alt_effects;
};

// The update's arguments, for the routines of a tick.
struct UpdateArgs {
  WorldObjects& world;
  const Vec3& reference;
  std::uint64_t hero_action;
  float time;
  std::uint8_t area;
  SceneRandom& random;
  terrain::Terrain* terrain;
  effects::Effects& effects;
  model_effects::ModelEffects* model_effects;
  float& wind;
  TickSounds& sounds;  // maps 37 to 39
};

// An object's model as posed this frame, with the object's scale and
// position.
struct PosedModel {
  const model::Model& model;
  std::span<const BoneMatrix> bones;
  float scale = 1;
  Vec3 position{};
};

struct ModelPassArgs {
  WorldObjects& world;
  const model::Model& model;
  gfx::DrawList& list;
  model::ModelPose& pose;
  const model::ModelDraw& draw;  // light already taken from the ground
  const ObjectModelPass& pass;
  ObjectEffectPass& effects;
  const terrain::Terrain* terrain;
};

struct EffectArgs {
  WorldObjects& world;
  const PosedModel* posed;  // none when the model was not posed this frame
  std::size_t index;        // the object's place in the list: owner of its effects
  float flicker;            // 0.7 to 0.99, drawn for the object this frame
  std::uint32_t key_count;  // of its current action; 0 without a model
  const terrain::Terrain* terrain;
  ObjectEffectPass& pass;
};

struct LateArgs {
  WorldObjects& world;
  const model::Model& model;
  gfx::DrawList& list;
  model::ModelPose& pose;
  const model::ModelDraw& draw;
  const Maps37To39Assets& late_assets;
  effects::Effects& effects;
  float time;
};

// Once a tick before the objects; gives the pick some maps arm objects by.
using BeforeTick = std::int32_t (*)(UpdateArgs&);
// Before a visible object's fade.
using ObjectStep = void (*)(MapObject&, UpdateArgs&);
// After the animation step of a visible object that shows (alpha 0.01 or
// more); the model of its slot, if any.
using TickRoutine = void (*)(MapObject&, model::Model*, UpdateArgs&);
// For every visible object after its tick, whatever its alpha; n is the
// pick of the tick.
using AfterFade = void (*)(MapObject&, std::int32_t n, UpdateArgs&);
// Once a tick after the object loop.
using AfterLoop = void (*)(UpdateArgs&);
// True when it drew the object itself; false leaves it to the plain draw.
using ModelRoutine = bool (*)(MapObject&, ModelPassArgs&);
using EffectRoutine = void (*)(MapObject&, EffectArgs&);
using LateRoutine = void (*)(MapObject&, LateArgs&);

struct MapRoutines {
  BeforeTick before = nullptr;
  ObjectStep before_fade = nullptr;
  TickRoutine tick = nullptr;
  AfterFade after_fade = nullptr;
  AfterLoop after_loop = nullptr;
  ModelRoutine model = nullptr;
  EffectRoutine effect = nullptr;
  LateRoutine late = nullptr;
  std::span<const std::uint64_t> late_types;  // drawn by the late pass
};

// The map's row; a map without behaviour gets an empty one.
const MapRoutines& routines_for(std::uint8_t map);

// ---- helpers the maps share ----

// A sprite effect belonging to an object (cloud banks): the owner link is
// the object's place in the list.
std::optional<std::size_t> create_owned(effects::Effects& effects, SceneRandom& random, float time,
                                        effects::EffectKind kind, const Vec3& position, const Vec3& angles,
                                        const Vec3& light, std::uint32_t sub_kind, float scale, std::size_t owner);

// The Abyss maps' and the stones' model pass: the plain draw, a watery
// glow over most types, the ground shadow of the floating types 15, 29 and
// 32 and the chrome of type 34's second mesh. Always true.
bool draw_glow(const MapObject& object, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
               const model::ModelDraw& draw, const ObjectModelPass& pass);

// A spark request at the origin of each of the first ten bones.
void bone_sparks(const PosedModel& posed, effects::Effects& effects);
// A glow at bone 4 per tick, a chance of lightning beside it, and one
// request there; nothing (and no draw) on a pose of four bones or fewer.
void emit_bone_lightning(const MapObject& object, const PosedModel& posed, ObjectEffectPass& pass,
                         std::uint32_t sub_kind, float width);
// Map 7's tick: glowing and pulsing types.
void update_object_glow(MapObject& object, float time, SceneRandom& random, effects::Effects& effects);
// One puff of smoke; monster visuals make the same.
void smoke_puff(effects::Effects& effects, SceneRandom& random, float time, const Vec3& position, const Vec3& angles,
                const Vec3& light);
// Maps 11 to 17: a flare now and then around the point, once a tick.
void random_flare_maps11_17(float time, const Vec3& point, SceneRandom& random, effects::Effects& effects);
// Map 1's tick: flowing textures (22 to 24), torch fires (41, 42) and,
// about every third tick, a stone falling from type 52.
void tick_map1(MapObject& object, model::Model* model, float time, SceneRandom& random, terrain::Terrain* terrain,
               effects::Effects& effects, model_effects::ModelEffects* model_effects);

}  // namespace zarn_3d::objects
