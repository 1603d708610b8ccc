// The moments of characters' plain attacks within a tick: the blow's sound.
// Each character's blow sounds by its own hands; two bows or crossbows
// sound other than a sword.

#include "internal.hpp"

namespace zarn_3d::scenes::world {

std::uint16_t hit_sound_base(const Gear& gear) {
  const auto& r = gear.right();
  const auto& l = gear.left();
  return r.held() && l.held() && r.group == 4 && l.group == 4 ? 75 : 70;
}

void WorldScene::attack_moments() {
  for (const SkillMoment& moment : skill_moments) {
    if (moment.skill != 0 || moment.key.kind == entity_kind::monster) continue;
    const Character* c = nullptr;
    if (moment.key.kind == entity_kind::hero) {
      if (!hero) continue;
      // The hero's blow lands only on what it aimed at and what is still there.
      const auto aim = pending_attacks.find(pack_key(moment.key));
      if (aim == pending_attacks.end() || aim->second.kind != 0 || !entity_pose(aim->second.value)) continue;
      c = &*hero;
    } else if (auto p = players.find(moment.key.id); p != players.end()) {
      c = &p->second;
    } else {
      continue;
    }
    random.next();
    sounds.push_back(static_cast<std::uint16_t>(hit_sound_base(c->gear) + ((random.state >> 16) & 3)));
  }
}

}  // namespace zarn_3d::scenes::world
