// One 40 ms step of the world: the camera distance's easing, the map
// objects and ground items, the weather, every character and monster,
// mounts, pets and ravens, the plates and numbers, the falling stones and
// the interface's counters. The order of the steps is the order the scene's
// random state is drawn from.

#include <limits>

#include <zarn_3d/gfx/map/leaves.hpp>
#include <zarn_3d/gfx/creatures/monster/visuals.hpp>
#include <zarn_3d/core/map/objects.hpp>
#include <zarn_3d/gfx/map/objects/abyss.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

std::uint16_t footstep_sound(std::uint8_t map, std::uint8_t area, std::uint16_t attr) {
  if (map == 7 || map == 36 || in_range(map, 24, 29)) return (attr & 0x01) ? 8 : 11;
  if (map == 0 || map == 3 || map == 71) return area == 0 ? 9 : 8;
  if (map == 2) return area == 3 ? 8 : (area < 10 ? 10 : 8);
  if (map == 72) return area == 5 ? 11 : 8;
  return 8;
}

namespace {

constexpr std::uint32_t saturating_inc(std::uint32_t v) { return v == UINT32_MAX ? v : v + 1; }

// Splashes at both feet in map 9's water; each foot draws its own chance
// whether the other splashed or not.
template <class PointOf>
void foot_splashes(SceneRandom& random, effects::Effects& effects, float heading, float now, PointOf&& point_of) {
  for (const std::size_t bone : {std::size_t{26}, std::size_t{35}}) {
    random.next();
    if ((random.state & 0x30000) != 0) continue;
    if (const auto at = point_of(bone)) effects.create(random, now, 134, *at, {0, 0, heading}, {1, 1, 1}, 0, 1.0f);
  }
}

}  // namespace

void WorldScene::handle_report(const character::CharacterTickResult& report, Character& c, EntityKey key,
                               float now) {
  if (report.skill_moment) skill_moments.push_back({key, report.skill});
  if (report.bubble) effects.create_explosion(random, now, report.bubble_point);
  leave_hit_marks(key, report.death_end);
  if (map == 9) {
    foot_splashes(random, effects, c.heading, now, [&](std::size_t bone) {
      return c.bone_point(player_models, scratch.pose, bone, {-15, 0, 0});
    });
  }
  // Sparks over every 20th bone while the charge plays; the strikes come
  // without a body too.
  if (c.action.action == 68 || c.action.action == 69) {
    std::vector<Vec3> points;
    if (player_models.player && c.animate_skeleton(player_models, scratch.pose)) {
      points = c.bone_points({-15, 0, 0}, scratch.pose.bones, player_models.player->bmd.bones, 0, 19,
                             std::numeric_limits<std::size_t>::max());
    }
    body_spark_storm(c, key, points, now);
  }
}

void WorldScene::companion_owners(std::vector<companions::CompanionOwner>& owners) const {
  owners.clear();
  const auto owner = [&](const Character& c, bool is_player, std::uint16_t id) {
    const auto& pet = c.gear.pet();
    bool safe = false;
    if (terrain) safe = (terrain->attrs[std::size_t{c.tile.y} * 256 + c.tile.x] & 0x01) != 0;
    owners.push_back({.action = c.action.action,
                      .head_yaw = c.head_yaw,
                      .head_pitch = c.head_pitch,
                      .position = {c.x, c.y, c.z},
                      .heading = c.heading,
                      .pet_code = pet.held() ? static_cast<std::int32_t>(pet.code()) : -1,
                      .is_player = is_player,
                      .id = id,
                      .hidden = c.target_alpha == 0,
                      .safe = safe});
  };
  if (hero) owner(*hero, false, 0);
  for (const auto& [id, p] : players) owner(p, true, id);
}

void WorldScene::tick(float now) {
  const terrain::Terrain* ground = terrain ? &*terrain : nullptr;
  // 1. counters and camera easing
  ++ticks;
  ++frame_ticks;
  camera_distance += (camera_target_distance - camera_distance) / 3;

  // 2. area byte and terrain light
  area = area_at(focus[0], focus[1]).value_or(0);
  if (terrain) {
    terrain->reset_light();
    terrain->water_frame = (terrain->water_frame + 1) % 32;
  }

  // 3. map 30's castle music mark
  if (map == 30 && (!map30_timer || now - *map30_timer > 1'800'000.0f)) {
    map30_timer = now;
    map30_due = true;
  }

  // 4. the Abyss: the sea's sounds around the hero, its flashes and the
  // stones they drop
  if (in_range(objects.map, 24, 29) || objects.map == 36) {
    objects::HeroRecord record = objects::hero_record(objects);
    record.position = focus;
    record.angles = {0, 0, hero ? hero->heading : 0};
    record.present = hero.has_value();
    objects::tick_abyss(static_cast<std::int32_t>(ticks), record, now, random, effects, objects.debris);
  }

  // 5. map objects
  objects.hero.safe = hero ? hero->safe : false;
  objects.hero.angles = {0, 0, hero ? hero->heading : 0};
  objects.update(focus, hero ? hero->action.action : 0, now, area, random, terrain ? &*terrain : nullptr, effects,
                 &model_effects, shake);

  // 6. ground items
  ground_items.update(ground, effects, random);

  // 7. weather
  const bool no_weather = (map == 0 && area == 4) || (map == 2 && (area == 3 || area >= 10));
  if (!no_weather) {
    const camera::Camera cam = update_camera();
    effects::leaves::Reference ref{focus, hero ? hero->heading : 0, hero ? hero->walk_speed() : 0,
                                   hero ? hero->moving : false};
    effects::leaves::update(effects, random, ref, cam.position[1], ground, now);
  }

  // 8. ongoing skill effects of characters, hero first
  const auto ongoing = [&](EntityKey key) {
    if (seams.skill_effects) {
      seams.skill_effects(*this, key);
    } else {
      ongoing_skill_effects(key, now);
    }
  };
  if (hero) ongoing({entity_kind::hero, 0});
  for (const auto& [id, p] : players) ongoing({entity_kind::player, id});

  // 9. the hero
  if (hero) {
    const auto& g = hero->gear.slots;
    const std::uint32_t word =
        character::pack_boots_gloves(g[character::slot::boots], g[character::slot::gloves]);
    const auto report = hero->update(player_models, ground, true, word, random);
    handle_report(report, *hero, {entity_kind::hero, 0}, now);
    if (hero->action.action != 30 && hero->action.action != 31) {
      const std::uint16_t attr =
          terrain ? terrain->attrs[std::size_t{hero->tile.y} * 256 + hero->tile.x] & 0xff : 0;
      for (int k = 0; k < report.footsteps; ++k) sounds.push_back(footstep_sound(map, area, attr));
    }
  }
  repeat_ticks = saturating_inc(repeat_ticks);
  if (gate_cooldown > 0) --gate_cooldown;
  ticked = true;
  if (hero) {
    if (hero->moving) {
      idle_ticks = 0;
    } else if (hero->dying_counter == 0) {
      idle_ticks = saturating_inc(idle_ticks);
    }
  }

  // 10. the path grid
  rebuild_path_grid();

  // 11. other players; their run-up counts their own boots and gloves only
  for (auto& [id, p] : players) {
    const auto report = p.update(player_models, ground, false, 0, random);
    handle_report(report, p, {entity_kind::player, id}, now);
  }

  // 12. ravens
  std::vector<raven::RavenOwner> raven_owners;
  const auto raven_owner = [&](const Character& c, std::uint16_t kind, std::uint16_t id, std::uint8_t level) {
    if (!c.gear.left().is(13, 5)) return;
    const auto [perch, hand] = raven::perch_point(c, player_models, scratch.pose);
    raven_owners.push_back({perch, hand, {kind, id}, {c.x, c.y, c.z}, c.heading, c.safe, level});
  };
  if (hero) raven_owner(*hero, 0, 0, hero_raven_level);
  for (const auto& [id, p] : players) raven_owner(p, 1, id, 0);
  ravens.sync(raven_owners, map, ground);
  if (!ravens.ravens.empty()) {
    const auto lookup = [this](std::uint16_t id) -> std::optional<Vec3> {
      if (auto m = monsters.find(id); m != monsters.end() && !m->second.gone) {
        return Vec3{m->second.x, m->second.y, m->second.z};
      }
      if (auto p = players.find(id); p != players.end()) return Vec3{p->second.x, p->second.y, p->second.z};
      if (hero && hero_id && *hero_id == id) return Vec3{hero->x, hero->y, hero->z};
      return std::nullopt;
    };
    ravens.update(raven_owners, map, lookup, effects, random, now, ticks);
  }

  // 13. monsters
  struct Light {
    Vec3 at, colour;
  };
  std::vector<Light> lights;
  // Where the figures that type-518 monsters strike stand, before anyone
  // moves this tick.
  std::vector<std::pair<std::uint16_t, monster::Monster::TargetPose>> strike_targets;
  for (const auto& [id, m] : monsters) {
    if (m.kind() != 0 || m.model_type() != 518 || !m.target) continue;
    if (const auto at = character_position(*m.target)) strike_targets.push_back({id, {at->position, at->heading}});
  }
  for (auto& [id, m] : monsters) {
    if (m.dying == 0 && !m.moving && (m.tile.x != m.target_tile.x || m.tile.y != m.target_tile.y) && path_grid.size() == terrain::grid_cells) {
      if (auto found = path_finder.find_view(path_grid, m.tile, m.target_tile); found && found->size() >= 2) {
        m.set_path(*found);
      }
    }
    const monster::MonsterTick t = m.update(monster_models, player_models, ground, random);
    if (const auto step = monster::attack_moment(t, id)) attack_steps.push_back(*step);
    if (t.light) lights.push_back({{m.x, m.y, m.z}, *t.light});
    if (t.explosion) effects.create_explosion(random, now, *t.explosion);
    if (const auto* burst = std::get_if<monster::death::Burst>(&t.death)) {
      for (const std::uint16_t kind : burst->kinds) {
        model_effects::ModelEffectRequest req;
        req.position = {m.x, m.y, m.z};
        req.angle = {0, 0, m.heading};
        req.light = m.light;
        req.kind = kind;
        model_effects.create(random, ground, &effects, req);
      }
    }
    if (std::holds_alternative<monster::death::Completed>(t.death)) {
      // Blood under the body, or the ice type breaks apart and leaves.
      effects::HitMark hit;
      if (const auto frame = m.bone_matrix(monster_models, player_models, scratch.pose)) {
        hit.present = 1;
        hit.bone = frame->matrix.m;
        hit.scale = frame->scale;
        hit.origin = frame->position;
      }
      hit.position = {m.x, m.y, m.z};
      hit.angle = {0, 0, m.heading};
      hit.light = m.light;
      hit.model_type = m.sound_type();
      if (effects::add_hit_marks(hit, random, ground_marks, model_effects, ground)) m.gone = true;
    }
    leave_hit_marks({entity_kind::monster, id}, false);
    // Figures on the player's skeleton splash through map 9's water as
    // the characters do.
    if (map == 9 && (m.kind() != 0 || m.model_type() == monster::player_sound_type) && !m.gone) {
      foot_splashes(random, effects, m.heading, now, [&](std::size_t bone) {
        return m.bone_point(monster_models, player_models, scratch.pose, bone, {-15, 0, 0});
      });
    }
    const monster::MonsterTickContext visuals{effects, model_effects, random, ground, now};
    m.tick_visuals_494_501(monster_models, player_models, scratch.pose, visuals, id);
    m.tick_visuals_467_472(monster_models, player_models, scratch.pose, visuals);
    std::optional<monster::Monster::TargetPose> strike;
    for (const auto& [striker, pose] : strike_targets) {
      if (striker == id) strike = pose;
    }
    m.tick_visuals_518(visuals, strike);
    m.tick_visuals_503_508(monster_models, player_models, scratch.pose, effects, id);
    const std::optional<Vec3> strike_at = strike ? std::optional<Vec3>(strike->position) : std::nullopt;
    m.tick_visuals_509_519(monster_models, scratch.pose, effects, random, id, strike_at);
  }
  bodies_hit.clear();

  // 14. weapon blurs age, then the monsters' lights reach the ground
  effects.update_blurs();
  if (terrain) {
    for (const auto& l : lights) terrain->add_light(l.at[0], l.at[1], l.colour, 3);
  }

  // 15. the monsters' attack effects
  spawn_attack_effects(now);

  // 16. sounds of the tick
  collect_sounds();

  // 17. shattered monsters leave
  std::erase_if(monsters, [](const auto& entry) { return entry.second.gone; });

  // 18. skill moments
  if (seams.skill_moments) {
    seams.skill_moments(*this);
  } else {
    attack_moments();
  }
  skill_moments.clear();

  // 19. mounts and pets
  auto& owners = scratch_.owners;
  companion_owners(owners);
  companions.sync(owners, map, random);
  companions.update(player_models, owners, map, effects, random, now);

  // 20. plates of the characters drawn last
  auto& present = scratch_.present;
  present.clear();
  for (const auto& d : drawn) present.push_back({d.kind, d.id});
  name_plates.tick(present);

  // 21, 22. numbers and shake
  damage_numbers.update();
  shake *= 0.2f;

  // 23 to 26. the effect pools, once everything that makes their effects
  // this tick has made them: the model effects, then the trails, whose
  // moves of the model effects they carry are applied before the model
  // effects they ask for are made (a move can never reach a slot made
  // after it), all over the bodies as this tick left them.
  SceneLookups::build(*this);
  const SceneLookups lookups{*this};
  water::RippleWater* water = objects.water ? &*objects.water : nullptr;
  {
    model_effects::ModelEffectUpdate u{random, effects, lookups, shake, terrain ? &*terrain : nullptr, now, focus, map,
                                       water};
    model_effects.update(u);
  }
  effects::JointContext joint_ctx =
      lookups.joint_context(random, terrain ? &*terrain : nullptr, now, static_cast<std::int32_t>(ticks));
  const auto spawns = effects.update_joints(joint_ctx);
  for (const effects::ModelEffectMove& move : effects.model_moves) model_effects.apply_move(move);
  effects.model_moves.clear();
  for (const effects::JointSpawn& spawn : spawns) {
    model_effects::ModelEffectRequest req;
    req.position = spawn.position;
    req.angle = spawn.angle;
    req.light = spawn.light;
    req.sub_kind = spawn.sub_kind;
    req.kind = spawn.kind;
    model_effects.create(random, ground, nullptr, req);
  }

  // 27. falling stones
  std::erase_if(objects.debris, [&](objects::Debris& d) { return !objects::step_debris(d, random, water); });

  // 28. sprite effects and ground marks
  effects.update(random, terrain ? &*terrain : nullptr, lookups.actions(), now, objects.objects);
  effects::update_pointers(ground_marks, ground);

  // 29. interface counters
  interface.tick();
}

}  // namespace zarn_3d::scenes::world
