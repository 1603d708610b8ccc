// The world's sound step: the queued effects, the map's ambient loops and
// its music by map, tile and area.

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace {

// The ambient sounds that step 4 controls. At the end of that step each id here is stopped unless
// the current map's case kept it, so a loop left over from the last map ends without any record of
// what was playing.
constexpr std::array<std::uint16_t, 8> ambient_ids{0, 1, 2, 3, 5, 6, 7, 20};

// A null `on` is not a test: it marks the place where the castle track is handled, and `path` is
// then ignored.
struct TrackRule {
  std::string_view path;
  bool (*on)(std::uint8_t map);
};

constexpr std::string_view castle_track = "data\\music\\castle.mp3";

// Each rule runs on each step, so a track whose test fails is told to stop. On map 34 the first
// eight stop their tracks, the mark acts only if map30_due is set, and then wolfhold1st.mp3 plays.
constexpr std::array<TrackRule, 11> track_rules_before_castle{{
    {"data\\music\\Dungeon.mp3", [](std::uint8_t m) { return m == 1 || m == 5; }},
    {"data\\music\\seabed.mp3", [](std::uint8_t m) { return m == 7; }},
    {"data\\music\\skyreach.mp3", [](std::uint8_t m) { return m == 10; }},
    {"data\\music\\dunes.mp3", [](std::uint8_t m) { return m == 8; }},
    {"data\\music\\lost_tower_a.mp3", [](std::uint8_t m) { return m == 4; }},
    {"data\\music\\abyss.mp3", [](std::uint8_t m) { return in_range(m, 24, 29) || m == 36; }},
    {"data\\music\\huntingground.mp3", [](std::uint8_t m) { return m == 31; }},
    {"data\\music\\Mistwood.mp3", [](std::uint8_t m) { return m == 33 || m == 72; }},
    {"", nullptr},  // the castle mark goes here
    {"data\\music\\wolfhold1st.mp3", [](std::uint8_t m) { return m == 34; }},
    {"data\\music\\RuinholdTower.mp3", [](std::uint8_t m) { return m == 39; }},
}};
constexpr std::array<TrackRule, 2> track_rules_after{{
    {"data\\music\\ruinhold_1st.mp3", [](std::uint8_t m) { return m == 37; }},
    {"data\\music\\ruinhold_2nd.mp3", [](std::uint8_t m) { return m == 38; }},
}};

}  // namespace

void WorldScene::sound_step(sound::Sound& sound) {
  // 1, 2. stops first, then the queued effects
  // Emptied, not swapped out: the queues keep their storage for the next frame.
  for (const auto id : sound_stops) sound.stop(id);
  sound_stops.clear();
  // An id queued both to stop and to loop ends up playing, since its stop has already gone out.
  for (const auto id : sound_loops) sound.play_effect(id, true);
  sound_loops.clear();
  for (const auto id : sounds) sound.play_effect(id, false);
  sounds.clear();
  // 3. the objects' loop
  if (objects.map9_active) {
    // The flag lasts one step and must be set again to ask for the loop again. Sound 1 is also an
    // ambient id, which is why map 9 keeps it below without starting it.
    objects.map9_active = false;
    sound.play_effect(1, true);
  }

  // 4. ambient loops
  std::array<std::uint16_t, 2> kept_ids{};
  std::size_t kept_count = 0;
  // Each call replaces the kept list, and ids beyond the second are dropped.
  const auto keep = [&](std::initializer_list<std::uint16_t> ids) {
    kept_count = 0;
    for (const auto id : ids) {
      if (kept_count < kept_ids.size()) kept_ids[kept_count++] = id;
    }
  };
  const auto loop = [&](std::uint16_t id) { sound.play_effect(id, true); };
  switch (map) {
    case 0:
      // Area 4 keeps nothing, so the sweep below stops all the ambient ids there.
      if (area != 4) {
        loop(0);
        if (effects.rain > 0) loop(1);
        keep({0, 1});
      }
      break;
    case 1: loop(3); keep({3}); break;
    case 2:
      if (area < 10 && area != 3) {
        loop(0);
        keep({0});
      }
      break;
    case 3:
    case 71:
      loop(0);
      // The draw moves the scene's random state on, then tests nine of its bits: sound 2 plays
      // about once in 512 steps. It is kept so that the sweep does not cut it short.
      if (((random.next(), random.state >> 16) & 0x1ff) == 0) sound.play_effect(2, false);
      keep({0, 2});
      break;
    case 4: loop(5); keep({5}); break;
    case 7: loop(6); keep({6}); break;
    case 8: loop(7); keep({7}); break;
    case 9: keep({1}); break;
    case 10: loop(20); keep({20}); break;
    case 72: loop(0); keep({0}); break;
    default: break;
  }
  // Only the filled part counts: unused entries are 0, which is itself an ambient id.
  const std::span<const std::uint16_t> kept = std::span(kept_ids).first(kept_count);
  for (const auto id : ambient_ids) {
    if (std::ranges::find(kept, id) == kept.end()) sound.stop(id);
  }

  // 5. music by map and tile
  Tile tile{};
  if (hero) {
    tile = hero->tile;
  } else if (free_camera) {
    // Clamped before the cast, because converting a float outside the byte's range is undefined. A
    // camera at 130.7 gives tile 130.
    tile = {static_cast<std::uint8_t>(std::clamp((*free_camera)[0], 0.0f, 255.0f)),
            static_cast<std::uint8_t>(std::clamp((*free_camera)[1], 0.0f, 255.0f))};
  }
  // The attributes lie in rows of 256, so tile x 5, y 2 is entry 517. Without terrain this is
  // false and the tracks that depend on it do not start.
  const bool safe = terrain && (terrain->attrs[std::size_t{tile.y} * 256 + tile.x] & 0x01) != 0;
  if (map == 0) {
    // Leaving the safe tiles does not stop the track; the stop comes with another map.
    if (safe) sound.play_music(area == 4 ? "data\\music\\Pub.mp3" : "data\\music\\main_theme.mp3");
  } else {
    sound.stop_track("data\\music\\Pub.mp3");
    sound.stop_track("data\\music\\main_theme.mp3");
  }
  if (map == 2) {
    if (safe) {
      const bool church = in_range(tile.x, 205, 214) && in_range(tile.y, 13, 31);
      sound.play_music(church ? "data\\music\\Church.mp3" : "data\\music\\Frostvale.mp3");
    }
  } else {
    sound.stop_track("data\\music\\Church.mp3");
    sound.stop_track("data\\music\\Frostvale.mp3");
  }
  if (map == 3 || map == 71) {
    if (safe) sound.play_music("data\\music\\Greenwood.mp3");
  } else {
    sound.stop_track("data\\music\\Greenwood.mp3");
  }
  const auto rule = [&](const TrackRule& r) {
    if (!r.on) {
      // tick sets the mark on map 30, at first and again after 1,800,000 on its clock. Clearing it
      // here starts the castle track once per mark.
      if (map30_due) {
        map30_due = false;
        sound.play_music(castle_track);
      }
    } else if (r.on(map)) {
      sound.play_music(r.path);
    } else {
      sound.stop_track(r.path);
    }
  };
  for (const auto& r : track_rules_before_castle) rule(r);
  for (const auto& r : track_rules_after) rule(r);
}

}  // namespace zarn_3d::scenes::world
