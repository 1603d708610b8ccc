#pragma once

// What the once-a-tick routines of the Abyss maps and of maps 18 to 23 read
// of the hero, as the object frame keeps it from the world scene.

#include <cstdint>

#include <zarn_3d/gfx/map/objects.hpp>

namespace zarn_3d::objects {

struct HeroRecord {
  Vec3 position{};  // the reference point without a hero
  Vec3 angles{};    // 0, 0 and the heading
  bool present = false;
  std::uint16_t level = 0;
  std::uint8_t class_byte = 0;
};

// The hero as `world` last heard of it; present while its level and class
// are known.
inline HeroRecord hero_record(const WorldObjects& world) {
  HeroRecord r;
  r.position = world.hero.position;
  r.angles = world.hero.angles;
  r.present = world.hero_info.has_value();
  if (world.hero_info) {
    r.level = world.hero_info->level;
    r.class_byte = world.hero_info->class_byte;
  }
  return r;
}

}  // namespace zarn_3d::objects
