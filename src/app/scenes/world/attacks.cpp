// The world's side of monster attacks and of hit marks: the one lookup of
// where a character or monster stands, the attack effects' view of the
// scene, and the blood a hit or an ended death leaves under a body.

#include <algorithm>

#include <zarn_3d/gfx/creatures/monster/attack_effects.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace {

// What the monster attack effects reach of the scene: its pools, random
// state, sound queue, figures and skill visuals, for one call.
class SceneAttackWorld final : public monster::AttackWorld {
 public:
  explicit SceneAttackWorld(WorldScene& s) : s_(s) {}

  effects::Effects& effects() override { return s_.effects; }
  SceneRandom& random() override { return s_.random; }
  std::uint8_t map() const override { return s_.map; }
  Monster* monster(std::uint16_t id) override {
    auto it = s_.monsters.find(id);
    return it == s_.monsters.end() ? nullptr : &it->second;
  }
  std::optional<monster::Placed> character_position(std::uint16_t id) override {
    const auto pose = s_.character_position(id);
    if (!pose) return std::nullopt;
    return monster::Placed{pose->position, pose->heading};
  }
  std::optional<Vec3> hero_position() override {
    if (!s_.hero) return std::nullopt;
    return Vec3{s_.hero->x, s_.hero->y, s_.hero->z};
  }
  // The frame points the camera at the hero or the free camera's tile;
  // with neither it follows nothing.
  std::optional<Vec3> camera_focus() override {
    if (!s_.hero && !s_.free_camera) return std::nullopt;
    return s_.focus;
  }
  bool hero_dual_group_4() override { return s_.hero && hit_sound_base(s_.hero->gear) == 75; }
  std::optional<Vec3> bone_point(const Monster& m, std::size_t bone, const Vec3& local) override {
    return m.bone_point(s_.monster_models, s_.player_models, s_.scratch.pose, bone, local);
  }
  void play_sound(std::uint16_t id) override { s_.sounds.push_back(id); }
  bool create_model(const model_effects::ModelEffectRequest& request, std::int32_t extra, std::uint8_t flag_a,
                    bool with_effects) override {
    model_effects::ModelEffectRequest r = request;
    r.extra = static_cast<std::int16_t>(extra);
    r.flag_a = flag_a;
    return s_.model_effects.create(s_.random, ground(), with_effects ? &s_.effects : nullptr, r).created;
  }
  void create_stone_ring(const Vec3& centre, float time) override {
    s_.model_effects.create_stone_ring(s_.random, time, ground(), s_.effects, centre);
  }
  void create_joint(effects::EffectKind kind, std::uint32_t sub_kind, const Vec3& head, const Vec3& target,
                    const Vec3& angle, effects::EffectTarget follow, float width,
                    std::optional<std::int32_t> life) override {
    if (life) {
      s_.effects.create_joint_with_life(s_.random, kind, head, target, angle, sub_kind, follow, width, *life);
      return;
    }
    s_.start_joint({.kind = kind,
                    .head = head,
                    .target_position = target,
                    .angle = angle,
                    .sub_kind = sub_kind,
                    .target = follow,
                    .width = width});
  }
  void skill_cast_effects(std::uint8_t skill, std::uint16_t caster, const monster::Attacker& attacker,
                          std::optional<Tile> tile, float time) override {
    // The tile word: bit 0 set for a tile, its x and y in the next bytes.
    const std::uint32_t word = tile ? 1u | std::uint32_t{tile->x} << 8 | std::uint32_t{tile->y} << 16 : 0u;
    s_.skill_cast_effects(skill, {entity_kind::monster, caster}, record(attacker), 0, word, time);
  }
  void skill_impact_effects(std::uint8_t skill, std::uint16_t target, const monster::Attacker& attacker,
                            std::uint64_t attacker_word, const monster::Placed& at, float time) override {
    s_.skill_impact_effects(skill, target, record(attacker), attacker_word, {at.position, at.heading}, time);
  }

 private:
  const terrain::Terrain* ground() const { return s_.terrain ? &*s_.terrain : nullptr; }
  static WorldScene::CasterRecord record(const monster::Attacker& a) { return {a.position, a.heading, a.light}; }

  WorldScene& s_;
};

// The hit bone's frame of a character: the attachment bone of its posed
// skeleton, or its root bone while the skeleton names none (the marks then
// lie about the body rather than nowhere); none without the player model.
effects::HitMark character_mark(const Character& c, const character::PlayerModels& models, model::ModelPose& pose) {
  effects::HitMark hit;
  if (c.animate_skeleton(models, pose)) {
    const auto bone = models.attach_bone >= 0 && static_cast<std::size_t>(models.attach_bone) < pose.bones.size()
                          ? static_cast<std::size_t>(models.attach_bone)
                          : std::size_t{0};
    if (bone < pose.bones.size()) {
      hit.present = 1;
      hit.bone = pose.bones[bone].m;
      hit.scale = c.scale;
      hit.origin = {c.x, c.y, c.z};
    }
  }
  hit.position = {c.x, c.y, c.z};
  hit.angle = {0, 0, c.heading};
  hit.light = c.light;
  hit.model_type = monster::player_sound_type;
  return hit;
}

effects::HitMark monster_mark(const Monster& m, const monster::MonsterModelMap& models,
                              const character::PlayerModels& players, model::ModelPose& pose) {
  effects::HitMark hit;
  if (const auto frame = m.bone_matrix(models, players, pose)) {
    hit.present = 1;
    hit.bone = frame->matrix.m;
    hit.scale = frame->scale;
    hit.origin = frame->position;
  }
  hit.position = {m.x, m.y, m.z};
  hit.angle = {0, 0, m.heading};
  hit.light = m.light;
  hit.model_type = m.sound_type();
  return hit;
}

}  // namespace

std::optional<WorldScene::Pose> WorldScene::character_position(std::uint16_t id) const {
  if (hero && hero_id && *hero_id == id) return Pose{{hero->x, hero->y, hero->z}, hero->heading};
  if (auto p = players.find(id); p != players.end()) {
    return Pose{{p->second.x, p->second.y, p->second.z}, p->second.heading};
  }
  if (auto m = monsters.find(id); m != monsters.end()) {
    return Pose{{m->second.x, m->second.y, m->second.z}, m->second.heading};
  }
  return std::nullopt;
}

void WorldScene::spawn_attack_effects(float now) {
  if (attack_steps.empty()) return;
  SceneAttackWorld world(*this);
  monster::spawn_attack_effects(world, attack_steps, now);
  attack_steps.clear();
}

void WorldScene::note_body_hit(EntityKey key) {
  if (bodies_hit.size() >= max_bodies_hit || std::ranges::find(bodies_hit, key) != bodies_hit.end()) return;
  bodies_hit.push_back(key);
}

void WorldScene::leave_hit_marks(EntityKey key, bool death_ended) {
  const bool hit = std::ranges::find(bodies_hit, key) != bodies_hit.end();
  if (!hit && !death_ended) return;
  const terrain::Terrain* ground = terrain ? &*terrain : nullptr;
  if (key.kind == entity_kind::monster) {
    auto it = monsters.find(key.id);
    if (it == monsters.end()) return;
    Monster& m = it->second;
    if (m.gone) return;
    // The ice body breaks apart only when it dies; a hit it lives through
    // leaves neither pieces nor blood, and the monster stays.
    if (!death_ended && m.sound_type() == effects::shattering_type) return;
    const effects::HitMark mark = monster_mark(m, monster_models, player_models, scratch.pose);
    if (effects::add_hit_marks(mark, random, ground_marks, model_effects, ground)) m.gone = true;
    return;
  }
  Character* c = nullptr;
  if (key.kind == entity_kind::hero && hero) {
    c = &*hero;
  } else if (auto p = players.find(key.id); key.kind == entity_kind::player && p != players.end()) {
    c = &p->second;
  }
  if (!c) return;
  effects::add_hit_marks(character_mark(*c, player_models, scratch.pose), random, ground_marks, model_effects,
                         ground);
}

}  // namespace zarn_3d::scenes::world
