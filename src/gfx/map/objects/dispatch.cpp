/*
 * Per-map behaviour is looked up in a table built at compile time, with one entry for each value
 * of the map byte. The frame code fetches the entry and calls whichever hooks are set at fixed
 * points of its update and draw. A hook left unset is null and the frame code tests for that, so a
 * map without special behaviour needs no entry here.
 */
#include "rows.hpp"

#include <array>

namespace zarn_3d::objects {
namespace {

// The types each of maps 37 to 39 draws over the characters.
constexpr std::array<std::uint64_t, 6> late_map37{76, 77, 91, 92, 95, 105};
// The second pass compares object types with these numbers, so a type left out of its map's list
// is not drawn there.
constexpr std::array<std::uint64_t, 9> late_map38{8, 10, 31, 33, 35, 36, 59, 76, 80};
constexpr std::array<std::uint64_t, 8> late_map39{8, 10, 19, 20, 21, 24, 25, 73};

constexpr std::array<MapRoutines, 256> make_table() {
  // Value initialisation leaves every hook null and every late list empty until it is set below.
  std::array<MapRoutines, 256> t{};
  t[0].before_fade = rows::fade_by_area_map0;
  t[1].tick = rows::tick_map1;
  t[2].before_fade = rows::fade_by_area_map2;
  t[3].tick = rows::tick_map3;
  t[3].effect = rows::effects_map3;
  t[0].tick = rows::tick_map0;
  t[0].effect = rows::effects_map0;
  t[2].tick = rows::tick_map2;
  t[2].effect = rows::effects_map2;
  t[4].tick = rows::tick_map4;
  t[4].model = rows::models_map4;
  t[4].effect = rows::effects_map4;
  t[8].tick = rows::tick_map8;
  t[8].model = rows::models_map8;
  t[8].effect = rows::effects_map8;
  t[10].before = rows::sky_map10;
  t[10].after_fade = rows::lightning_map10;
  t[10].effect = rows::clouds_map10;
  // Maps 11 to 17 are filled by two loops that set different members. A member set in both would
  // silently keep the later value.
  for (std::size_t m = 11; m <= 17; ++m) {
    t[m].after_loop = rows::after_loop_maps11_17;
    t[m].model = rows::models_maps11_17;
    t[m].effect = rows::effects_maps11_17;
  }
  for (std::size_t m = 18; m <= 23; ++m) {
    t[m].before = rows::start_maps18_23;
    t[m].after_loop = rows::after_loop_maps18_23;
    t[m].effect = rows::effects_maps18_23;
  }
  for (std::size_t m : {24, 25, 26, 27, 28, 29, 36}) t[m].effect = rows::effects_abyss;
  t[71].tick = rows::tick_maps71_72;
  t[72].tick = rows::tick_maps71_72;
  t[6].tick = rows::tick_map6;
  t[7].tick = rows::tick_map7;
  for (std::size_t m = 11; m <= 17; ++m) {
    t[m].before = rows::flare_maps11_17;
    t[m].tick = rows::tick_maps11_17_switches;
  }
  // This is the same set of maps that got `effects_abyss` above; a map added to one list needs
  // adding to the other.
  for (std::size_t m : {24, 25, 26, 27, 28, 29, 36}) {
    t[m].tick = rows::tick_abyss_effect_off;
    t[m].model = rows::draw_glow_with_water;
  }
  t[30].before = rows::siege_ambience_map30;
  t[30].after_fade = rows::scroll_map30;
  t[37].late_types = late_map37;
  t[38].late_types = late_map38;
  t[39].late_types = late_map39;
  t[9].before_fade = rows::lightning_map9;
  t[9].effect = rows::effects_map9;
  t[30].tick = rows::tick_map30;
  t[30].model = rows::models_map30;
  t[30].effect = rows::effects_map30;
  t[31].tick = rows::tick_map31;
  t[31].model = rows::models_map31;
  t[31].effect = rows::effects_map31;
  // Map 54 reuses all three routines of map 33.
  for (std::size_t m : {33, 54}) {
    t[m].tick = rows::tick_map33;
    t[m].model = rows::models_map33;
    t[m].effect = rows::effects_map33;
  }
  t[34].tick = rows::tick_map34;
  t[34].model = rows::models_map34;
  t[34].effect = rows::effects_map34;
  for (std::size_t m = 37; m <= 39; ++m) {
    t[m].tick = rows::tick_maps37_39;
    t[m].model = rows::models_maps37_39;
    t[m].effect = rows::effects_maps37_39;
    // The late hook works together with `late_types`: the second pass needs the hook to run at all
    // and the list to choose its objects.
    t[m].late = rows::late_maps37_39;
  }
  return t;
}

constexpr std::array<MapRoutines, 256> table = make_table();

}  // namespace

// A byte cannot exceed 255, so the index fits the 256 entries without a check.
const MapRoutines& routines_for(std::uint8_t map) { return table[map]; }

}  // namespace zarn_3d::objects
