#pragma once

// The object behaviour of maps 9, 30, 31, 33 and 54, 34 and 37 to 39: their
// tick routines (lights on the terrain's working light, animation speeds,
// scrolls, switches and the tick's ambient sounds), model passes (extra
// chrome, additive and scrolling passes, shadows, emitters never drawn) and
// effect routines (sprays, smoke, clouds, sparks, trails and model
// effects). The frame reaches them through the rows of routines_for; each is
// also callable on its own.
//
// Every routine draws the scene's SceneRandom in its rules' order, also when
// a full pool, a missing terrain, missing model effects or a missing bone
// leaves out what the draw was for. Per-tick spawns run once per tick the
// frame covers, oldest first; time-stamped ones carry their tick's time
// (the frame's time less 40 ms per tick counted back from the newest).
// Nothing here allocates but the pools' own entries and the sound queue.

#include <cstdint>

#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {

// ---- map 9: sheet lightning and dripping bones ----

// Once per visible object a tick, before its fade: in the first second of
// every four, now and then a pale light of radius 12 somewhere around the
// reference point.
void tick_map9(float time, const Vec3& reference, SceneRandom& random, terrain::Terrain* terrain);
// Type 2 drips from bones 23 and 31 (only with its pose).
void draw_map9_effects(const MapObject& object, const PosedModel* posed, ObjectEffectPass& pass);
// One drop.
void rain_splash(effects::Effects& effects, SceneRandom& random, float time, const Vec3& position,
                 const Vec3& angles);

// ---- map 30: the siege map and its flag ----

// The flame lights of types 0 (flag off) and 53 (flag on) and the switches.
void tick_map30_lights(MapObject& object, float time, bool flag, SceneRandom& random, terrain::Terrain* terrain);
// Types 12, 17, 19, 50, 51, 66 and 83 to 85; false for the others.
bool draw_map30_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                       model::ModelPose& pose, const model::ModelDraw& draw, const ObjectModelPass& pass);
void draw_map30_effects(MapObject& object, bool flag, ObjectEffectPass& pass);

// ---- map 31: flower beds, plants, a fire and a lamp ----

void tick_map31(MapObject& object, float time, SceneRandom& random, terrain::Terrain* terrain,
                model_effects::ModelEffects* model_effects);
// Types 10, 27, 52 and 54; false for the others.
bool draw_map31_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                       model::ModelPose& pose, const model::ModelDraw& draw, const ObjectModelPass& pass);
void draw_map31_effects(const MapObject& object, const PosedModel* posed, ObjectEffectPass& pass);

// ---- maps 33 and 54 (the character scene's map) ----

void tick_map33(MapObject& object, SceneRandom& random, terrain::Terrain* terrain);
// Types 41, 65 and 66 with their flowing mesh 0; false for the others.
bool draw_map33_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                       model::ModelPose& pose, const model::ModelDraw& draw, const ObjectModelPass& pass);
// `owner` is the object's place in the list, the owner of its cloud banks.
void draw_map33_effects(MapObject& object, const PosedModel* posed, std::size_t owner,
                        const terrain::Terrain* terrain, ObjectEffectPass& pass);

// ---- map 34: lamps, hidden emitters, flares and the weather ----

void tick_map34_lights(MapObject& object, SceneRandom& random, terrain::Terrain* terrain);
// The emitters among its types are never drawn: their pass only spawns and
// answers true. Type 73 asks for the map's smoke while the weather is 0.
bool draw_map34_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                       model::ModelPose& pose, const model::ModelDraw& draw, ObjectEffectPass& pass,
                       bool& smoke_request);
// Every visible object moves the weather counter on once a tick; past 70000
// the weather mode changes at random. Type 41's two flares bob on the bob
// counter and turn with the flare angle.
void draw_map34_effects(const MapObject& object, std::int32_t& weather_counter, float& flare_angle,
                        std::int32_t bob_counter, ObjectEffectPass& pass);

// ---- maps 37 to 39: the shared entries and map 37 ----

// Map 37 here; maps 38 and 39 go to their own ticks. `sounds` collects the
// tick's ambient sounds.
void tick_maps37_39(MapObject& object, std::uint8_t map, float time, SceneRandom& random,
                    terrain::Terrain* terrain, effects::Effects& effects, TickSounds& sounds);
// True at once for a late type, which the late pass draws.
bool draw_maps37_39_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                           model::ModelPose& pose, const model::ModelDraw& draw, const ObjectModelPass& pass);
void draw_maps37_39_effects(MapObject& object, const PosedModel* posed, std::size_t owner, std::uint8_t map,
                            ObjectEffectPass& pass);
// The late pass of one late type, over the characters.
void draw_late_object(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                      model::ModelPose& pose, const model::ModelDraw& draw, const Maps37To39Assets& late_assets,
                      float time, std::uint8_t map, effects::Effects& effects);
// A bank of `count` clouds owned by the object, made once: while its effect
// state is not -2, which the bank then sets at once.
void cloud_burst(MapObject& object, std::size_t owner, std::uint32_t count, std::uint32_t sub_kind,
                 const Vec3& light, ObjectEffectPass& pass);

// ---- map 38 ----

// Every object hums the map's sound 661; gears and incubators add theirs.
void tick_map38_sounds(MapObject& object, float time, TickSounds& sounds);
bool draw_map38_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                       model::ModelPose& pose, const model::ModelDraw& draw, const ObjectModelPass& pass);
void draw_map38_effects(MapObject& object, const PosedModel* posed, std::size_t owner, ObjectEffectPass& pass);
// The late pass of map 38's late types.
void draw_variant(const MapObject& object, const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                  const model::ModelDraw& draw, const Maps37To39Assets& late_assets, float time,
                  effects::Effects& effects);

// ---- map 39 ----

// Lights and switches, then sound 712 for every object.
void tick_map39(MapObject& object, SceneRandom& random, terrain::Terrain* terrain, TickSounds& sounds);
bool draw_map39_models(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                       model::ModelPose& pose, const model::ModelDraw& draw, const ObjectModelPass& pass);
void draw_map39_effects(MapObject& object, const PosedModel* posed, std::size_t owner, ObjectEffectPass& pass);
// The late pass of map 39's late types.
void draw_late_map39(const MapObject& object, const model::Model& model, gfx::DrawList& list,
                     model::ModelPose& pose, const model::ModelDraw& draw, float time);

}  // namespace zarn_3d::objects
