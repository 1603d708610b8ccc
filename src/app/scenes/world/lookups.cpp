// The answers the effect pools get about the world during its tick.

#include <zarn_3d/app/scenes/world/lookups.hpp>

#include <cmath>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace {

// Answers the effects' questions about the world by id: where an entity stands, where its hand is,
// what it is doing, who is near. SceneLookups::build has to run first, as it fills two lists in
// the scene's effect tables, and hand_point and someone_near read nothing but those. The other
// answers look at the scene's hero, players, monsters and model effects at the moment of the call.
// joint_context bundles the stored lookup functions with the values of the current tick.
constexpr std::size_t hand_bone = 33;

}  // namespace

// Both lists are rebuilt from nothing, so ids that left the scene drop out. A dying monster gives
// no spot, and the hero's own body is not added here. The hand frames need bone 33, hence at least
// 34 bones; with a smaller or absent player model the held list stays empty and hand_point finds
// nobody.
void SceneLookups::build(WorldScene& s) {
  EffectTables& t = s.effect_tables;
  t.spots.clear();
  for (const auto& [id, m] : s.monsters) {
    if (m.dying == 0) t.spots.push_back({id, m.x, m.y});
  }
  for (const auto& [id, p] : s.players) t.spots.push_back({id, p.x, p.y});

  t.held.clear();
  const auto& player = s.player_models.player;
  if (!player || player->bmd.bones.size() <= hand_bone) return;
  for (const std::uint16_t id : s.model_effects.held_object_ids()) {
    const Character* c = nullptr;
    // An id equal to the hero's is not looked up among the players, even while the hero has no
    // body; it is then skipped.
    if (s.hero_id && *s.hero_id == id) {
      if (s.hero) c = &*s.hero;
    } else if (const auto p = s.players.find(id); p != s.players.end()) {
      c = &p->second;
    }
    if (!c) continue;
    if (const auto frame = c->hand_matrix(s.player_models, s.scratch.pose)) t.held.push_back({id, *frame, c->scale});
  }
}

SceneLookups::SceneLookups(const WorldScene& scene) : s_(scene) {}

// Covers the hero and the players only. For a monster's id it gives null, so the byte and flag
// lookups answer 0 and character_point answers nothing.
const Character* SceneLookups::body(std::uint16_t id) const {
  if (s_.hero && s_.hero_id && *s_.hero_id == id) return &*s_.hero;
  if (const auto p = s_.players.find(id); p != s_.players.end()) return &p->second;
  return nullptr;
}

std::optional<SceneLookups::Pose> SceneLookups::entity_pose(std::uint16_t id) const {
  if (const Character* c = body(id)) return Pose{{c->x, c->y, c->z}, c->heading};
  if (const auto m = s_.monsters.find(id); m != s_.monsters.end()) {
    return Pose{{m->second.x, m->second.y, m->second.z}, m->second.heading};
  }
  return std::nullopt;
}

std::optional<Vec3> SceneLookups::hand_point(std::uint16_t id, const Vec3& local) const {
  // Held twice, the same character answers the same frame either way.
  for (const auto& h : s_.effect_tables.held) {
    if (h.id != id) continue;
    // The bone frame is unscaled, so the scale comes after the transform: a result of (10, 20,
    // 100) at scale 0.9 becomes (9, 18, 90).
    const Vec3 p = model::transform_by_bone(local, h.frame);
    return Vec3{p[0] * h.scale, p[1] * h.scale, p[2] * h.scale};
  }
  return std::nullopt;
}

// Distance is measured on the ground plane, height ignored, and the edge counts: a spot 30 and 40
// away is near at radius 50. Only mode 1 leaves the excluded id out.
bool SceneLookups::someone_near(const Vec3& point, float radius, std::uint16_t mode, std::uint16_t excluded) const {
  for (const auto& spot : s_.effect_tables.spots) {
    if (mode == 1 && spot.id == excluded) continue;
    const float dx = spot.x - point[0], dy = spot.y - point[1];
    if (std::sqrt(dx * dx + dy * dy) <= radius) return true;
  }
  return false;
}

bool SceneLookups::anyone_near(float distance, std::int16_t mode, std::uint16_t id, const Vec3& point) const {
  return someone_near(point, distance, static_cast<std::uint16_t>(mode), id);
}

std::uint8_t SceneLookups::character_byte(std::uint16_t id) const {
  const Character* c = body(id);
  return c ? c->skill_charge : 0;
}

std::optional<Vec3> SceneLookups::locate(effects::EffectTarget target) const {
  switch (target.tag) {
    case effects::EffectTarget::Entity:
      if (const auto pose = entity_pose(target.id)) return pose->position;
      return std::nullopt;
    case effects::EffectTarget::ModelEffect:
      return s_.model_effects.position_of(target.slot);
    default:
      return std::nullopt;
  }
}

std::optional<Vec3> SceneLookups::character_point(std::uint16_t id) const {
  const Character* c = body(id);
  if (!c) return std::nullopt;
  return c->effect_point;
}

std::optional<effects::ModelEffectState> SceneLookups::model_effect_state(std::uint64_t slot) const {
  return s_.model_effects.state_of(slot);
}

std::optional<std::uint64_t> SceneLookups::action_of(std::uint16_t id) const {
  // Monsters are asked before characters here, the reverse of entity_pose, which matters only if
  // an id is in both.
  if (const auto m = s_.monsters.find(id); m != s_.monsters.end()) return m->second.action.action;
  if (const Character* c = body(id)) return c->action.action;
  return std::nullopt;
}

std::uint32_t SceneLookups::character_flags(std::uint16_t id) const {
  const Character* c = body(id);
  return c ? c->effect_flags : 0;
}

effects::JointContext SceneLookups::joint_context(SceneRandom& random, terrain::Terrain* terrain, float time,
                                                  std::int32_t tick) const {
  return effects::JointContext{.random = random,
                               .locate = locate_fn_,
                               .character_point = point_fn_,
                               .model_effect_state = state_fn_,
                               .action_of = action_fn_,
                               .character_flags = flags_fn_,
                               .anyone_near = near_fn_,
                               .terrain = terrain,
                               .time = time,
                               .tick = tick};
}

}  // namespace zarn_3d::scenes::world
