#pragma once

// The functions the routine table points at, in the shapes of
// <zarn_3d/gfx/map/objects/routines.hpp>. A map's behaviour declares its
// adapters here and fills its row in dispatch.cpp.

#include <zarn_3d/gfx/map/objects/routines.hpp>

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

// Maps 9, 30, 31, 33 and 54, 34 and 37 to 39 (src/gfx/map/objects/maps/).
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

// Maps 0, 2, 4, 8 and 10, the Abyss maps and maps 11 to 23 (the map's file
// under maps/).
void tick_map0(MapObject& o, model::Model* m, UpdateArgs& a);
void tick_maps71_72(MapObject& o, model::Model* m, UpdateArgs& a);
void effects_map0(MapObject& o, EffectArgs& a);
void tick_map2(MapObject& o, model::Model* m, UpdateArgs& a);
void effects_map2(MapObject& o, EffectArgs& a);
void tick_map4(MapObject& o, model::Model* m, UpdateArgs& a);
bool models_map4(MapObject& o, ModelPassArgs& a);
void effects_map4(MapObject& o, EffectArgs& a);
void tick_map8(MapObject& o, model::Model* m, UpdateArgs& a);
bool models_map8(MapObject& o, ModelPassArgs& a);
void effects_map8(MapObject& o, EffectArgs& a);
std::int32_t sky_map10(UpdateArgs& a);
void lightning_map10(MapObject& o, std::int32_t pick, UpdateArgs& a);
void clouds_map10(MapObject& o, EffectArgs& a);
void effects_abyss(MapObject& o, EffectArgs& a);
void after_loop_maps11_17(UpdateArgs& a);
bool models_maps11_17(MapObject& o, ModelPassArgs& a);
void effects_maps11_17(MapObject& o, EffectArgs& a);
std::int32_t start_maps18_23(UpdateArgs& a);
void after_loop_maps18_23(UpdateArgs& a);
void effects_maps18_23(MapObject& o, EffectArgs& a);

}  // namespace zarn_3d::objects::rows
