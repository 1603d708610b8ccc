#pragma once

// Maps 18 to 23, which run in stages: groups of objects sink into the
// ground one after another while dust rises and the wind turns, objects
// switch their effects by stage, cloud banks hang over fixed objects,
// statues throw sparks, lightning strikes near the hero and smoke rises
// along the rings of walls.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <zarn_3d/gfx/map/objects/hero_record.hpp>
#include <zarn_3d/gfx/map/objects/routines.hpp>

namespace zarn_3d::objects {

// Once a tick before the objects: gives the pick that arms the type-3
// statues (WorldObjects::update shares it out), or 0. `record`: the
// reference point with the hero's angles and whether there is a hero;
// `storms`: the last tick's WorldObjects::tick_count.
std::int32_t start_maps18_23(const HeroRecord& record, std::int32_t storms, SceneRandom& random,
                             effects::Effects& effects);
// Once a tick for each object in list order while the event names this
// map: the objects of the stage's group raise dust, then sink, and the
// last tick moves the stage on and ends the event. `ground` is the height
// the dust rises from.
void tick_maps18_23(MapObject& object, EventState& event, float ground, float time, SceneRandom& random,
                    effects::Effects& effects, float& wind);
// Once a frame for each object in view; the stage byte is event.stage.
void draw_maps18_23_effects(MapObject& object, std::size_t owner, const PosedModel* posed, std::uint8_t stage,
                            float time, SceneRandom& random, effects::Effects& effects);
// The world scene's frame hands it the stage its fortress window names (0,
// 3 or 6), which becomes the stage byte. A stage whose ring has fallen (1,
// 4 or 7) or whose objects have sunk (2, 5 or 8) keeps its own value while
// the window still names that stage, and a fallen ring's group that is still
// sinking finishes before the window's next stage comes.
void name_fortress_stage(WorldObjects& world, std::uint8_t stage);
// The world scene's frame calls it on these maps once a tick for every
// tile in view (Terrain::visible_tiles' order), with the stage byte and the
// hero's height: dust along the ring of walls of stage 0, 3 or 6.
void area_smoke(terrain::Tile tile, std::uint8_t stage, float height, float time, SceneRandom& random,
                effects::Effects& effects, float& wind);
// A point near `point` for odd values from 15 to 25 on these maps; none
// (and no draw) otherwise.
std::optional<Vec3> random_point_maps18_23(std::uint8_t map, std::int32_t value, const Vec3& point,
                                           SceneRandom& random);

}  // namespace zarn_3d::objects
