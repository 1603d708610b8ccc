#pragma once

// The functions the routine table points at, in the shapes of
// <zarn_3d/world_objects/routines.hpp>. A map's behaviour declares its
// adapters here and fills its row in dispatch.cpp.

#include <zarn_3d/world_objects/routines.hpp>

namespace zarn_3d::objects::rows {

// Fades that follow the hero's area (before the fade step).
void fade_by_area_map0(MapObject& o, UpdateArgs& a);
void fade_by_area_map2(MapObject& o, UpdateArgs& a);

// Ticks.
void tick_map1(MapObject& o, model::Model* m, UpdateArgs& a);
void tick_map3(MapObject& o, model::Model* m, UpdateArgs& a);
void tick_map6(MapObject& o, model::Model* m, UpdateArgs& a);
void tick_map7(MapObject& o, model::Model* m, UpdateArgs& a);
void tick_maps11_17_switches(MapObject& o, model::Model* m, UpdateArgs& a);
void tick_abyss_effect_off(MapObject& o, model::Model* m, UpdateArgs& a);

// Once a tick before the objects.
std::int32_t flare_maps11_17(UpdateArgs& a);
std::int32_t siege_ambience_map30(UpdateArgs& a);

// After each visible object's tick.
void scroll_map30(MapObject& o, std::int32_t n, UpdateArgs& a);

// Model passes.
bool draw_glow_with_water(MapObject& o, ModelPassArgs& a);

// Effect routines.
void effects_map3(MapObject& o, EffectArgs& a);

// Maps 9, 30, 31, 33 and 54, 34 and 37 to 39 (src/world_objects/maps/).
void lightning_map9(MapObject& o, UpdateArgs& a);
void effects_map9(MapObject& o, EffectArgs& a);
void tick_map30(MapObject& o, model::Model* m, UpdateArgs& a);
bool models_map30(MapObject& o, ModelPassArgs& a);
void effects_map30(MapObject& o, EffectArgs& a);
void tick_map31(MapObject& o, model::Model* m, UpdateArgs& a);
bool models_map31(MapObject& o, ModelPassArgs& a);
void effects_map31(MapObject& o, EffectArgs& a);
void tick_map33(MapObject& o, model::Model* m, UpdateArgs& a);
bool models_map33(MapObject& o, ModelPassArgs& a);
void effects_map33(MapObject& o, EffectArgs& a);
void tick_map34(MapObject& o, model::Model* m, UpdateArgs& a);
bool models_map34(MapObject& o, ModelPassArgs& a);
void effects_map34(MapObject& o, EffectArgs& a);
void tick_maps37_39(MapObject& o, model::Model* m, UpdateArgs& a);
bool models_maps37_39(MapObject& o, ModelPassArgs& a);
void effects_maps37_39(MapObject& o, EffectArgs& a);
void late_maps37_39(MapObject& o, LateArgs& a);

}  // namespace zarn_3d::objects::rows
