// Loading the raven, where it perches, each tick of its flight and its
// drawing with the effects of its attacks.

#include <zarn_3d/core/creatures/raven.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/effects/turn.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::raven {
namespace {

// Flies, animates and draws the ravens that accompany their owners. update runs each raven's
// states: roaming, swooping, climbing, casting, going home and perching. draw poses the model,
// stores its bones and drawn position on the raven and makes the attack effects. The two lean on
// each other: update advances effect_counter, from which draw times those effects, roam places its
// particles by the bones draw stored, and a cast is ended by draw.
constexpr std::string_view log_target = "zarn_3d::raven";
constexpr float model_scale = 0.7f;
// This bone and the next belong to the owner's skeleton, not to the raven's.
constexpr std::size_t perch_bone = 37;
constexpr std::size_t hand_bone = 42;

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 times(float k, const Vec3& a) { return {k * a[0], k * a[1], k * a[2]}; }

// Ignores height, so a raven high above its owner still counts as near.
float ground_distance(const Vec3& a, const Vec3& b) {
  const float dx = b[0] - a[0], dy = b[1] - a[1];
  return std::sqrt(dx * dx + dy * dy);
}
float distance(const Vec3& a, const Vec3& b) {
  const float dz = b[2] - a[2];
  const float g = ground_distance(a, b);
  return std::sqrt(g * g + dz * dz);
}

// A vector of the raven's own frame turned into the world.
Vec3 turned(const Raven& r, const Vec3& v) { return model::rotate_by_bone(v, model::rotation_from_angles(r.angles)); }

// The model faces along its negative y axis, so moving ahead is a step of -speed on y, turned by
// the raven's angles.
void forward(Raven& r) {
  if (r.speed != 0) r.position = add(r.position, turned(r, {0, -r.speed, 0}));
}

const RavenOwner* owner_in(std::span<const RavenOwner> owners, const OwnerKey& key) {
  const auto it = std::ranges::find_if(owners, [&](const RavenOwner& o) { return o.key == key; });
  return it == owners.end() ? nullptr : &*it;
}

// One tick of free flight about point: steer if far, move, correct the height, and now and then
// pick a new velocity.
void roam(Raven& r, const Vec3& point, std::uint8_t map, effects::Effects& effects, SceneRandom& random,
          float time) {
  // Told to stay at a target, it circles that target until told otherwise;
  // any other raven roams about its owner again.
  if (r.stance != stance::target) r.swooping = false;
  // The bones come from the last draw and are unscaled, hence the factor 0.7 and drawn_position in
  // place of position. Before the first draw the list is empty and no particle is made.
  const auto v = static_cast<std::size_t>(random.next() % 66);
  if (v < r.bones.size()) {
    const Vec3 at = add(times(0.7f, r.bones[v].translation()), r.drawn_position);
    effects.create(random, time, 1983, at, r.angles, {0.3f, 0.4f, 0.7f}, 5, 0.8f);
  }
  // Within 150 of the point it is not steered and drifts on; beyond that it turns back by a random
  // step.
  const bool far = ground_distance(r.position, point) >= 150;
  if (far) {
    const float goal = heading_to({r.position[0], r.position[1]}, {point[0], point[1]});
    r.angles[2] = turn_toward(r.angles[2], goal, static_cast<float>(5 + random.next() % 15));
  }
  r.position = add(r.position, turned(r, r.velocity));

  const float cruise = point[2] + (map == 55 ? 350.0f : 250.0f);
  int divisor = 28;
  // A negative pitch lifts the nose. Below the cruising height it tilts up to -15, more than 100
  // above it down to 15, and in the band between it keeps its pitch.
  if (r.position[2] < cruise) {
    r.angles[0] = std::max(r.angles[0] - 2, -15.0f);
    divisor = 10;
  } else if (r.position[2] > cruise + 100) {
    r.angles[0] = std::min(r.angles[0] + 2, 15.0f);
    divisor = 20;
  }
  // The smaller the divisor, the sooner a new velocity comes: about one tick in 28 within the
  // band, but one in 10 when too low.
  if (random.next() % divisor == 0) {
    random.next();
    std::uint32_t c = random.state >> 16;
    if (far) {
      // c is 128 to 191 when far and 32 to 39 when near, so the raven hurries back and idles close
      // by.
      c = (c & 0x3f) | 0x80;
    } else {
      c = (c & 7) | 0x20;
      r.angles[2] += static_cast<float>(random.next() % 60);
    }
    const float vy = r.velocity[1];
    const float rise = static_cast<float>((random.next() & 0x3f) - 32) * 0.1f;
    // Averages the old forward speed with -0.1 * c: from 0 a c of 160 gives -8, and the same again
    // gives -12. Repeated far picks settle beyond -12 and near ones around -3.5.
    r.velocity = {0, (vy - 0.1f * static_cast<float>(c)) * 0.5f, rise};
  }
  const std::uint8_t next = r.velocity[1] < -12 ? state::roam_fast : state::roam_slow;
  // counter restarts only on a real change, so staying in one roaming state does not disturb the
  // count that update keeps of a lost raven.
  if (next != r.state) {
    r.state = next;
    r.counter = 0;
  }
}

void create_model_effect(model_effects::ModelEffects& pool, SceneRandom& random, bool flagged,
                         model_effects::ModelKind kind, const Vec3& at, const Vec3& angle, const Vec3& light,
                         std::uint32_t sub_kind) {
  model_effects::ModelEffectRequest request;
  request.position = at;
  request.angle = angle;
  request.light = light;
  request.sub_kind = static_cast<std::int32_t>(sub_kind);
  request.kind = kind;
  if (flagged) {
    pool.create_flagged(random, nullptr, kind, at, angle, light, request.sub_kind);
  } else {
    pool.create(random, nullptr, nullptr, request);
  }
}

}  // namespace

void load_model(Ravens& ravens, texture::TextureContext ctx, const character::GearSlot& slot) {
  if (!slot.is(13, 5) || ravens.model_tried) return;
  // Set before loading, so a model that fails to load is logged once and not tried again on every
  // call.
  ravens.model_tried = true;
  auto loaded = model::Model::load(ctx, "Skill\\", "DarkSpirit.bmd", "Skill\\", true, false);
  if (loaded) {
    ravens.model = std::move(*loaded);
  } else {
    zarn_client::log::get(log_target).warn("{}", loaded.error());
  }
  // Its glow texture outlives the scene: a raven comes along to the next.
  const texture::KeepScope keep(ctx.cache);
  const auto t = texture::load_texture(ctx.cache, ctx.gfx, ctx.data, "Skill\\dkthreebody_r.jpg", 1, 1);
  // If the texture is missing the id stays unset, and draw shows the glow without an override.
  if (t.loaded) ravens.texture = t.id;
}

// Gives the perch first and the hand second, both in the world. Each is empty when the skeleton is
// too short: 40 bones give a perch but no hand. pose is overwritten as working space.
std::pair<std::optional<Vec3>, std::optional<Vec3>> perch_point(const character::Character& c,
                                                                const character::PlayerModels& players,
                                                                model::ModelPose& pose) {
  if (!c.animate_skeleton(players, pose)) return {};
  const Vec3 at{c.x, c.y, c.z};
  std::pair<std::optional<Vec3>, std::optional<Vec3>> out;
  if (pose.bones.size() > perch_bone) {
    out.first = add(times(c.scale, model::transform_by_bone({-10, 0, 10}, pose.bones[perch_bone])), at);
  }
  if (pose.bones.size() > hand_bone) out.second = add(times(c.scale, pose.bones[hand_bone].translation()), at);
  return out;
}

void Ravens::update(std::span<const RavenOwner> owners, std::uint8_t map, TargetLookup lookup,
                    effects::Effects& effects, SceneRandom& random, float time, std::uint32_t ticks) {
  for (Raven& r : ravens) {
    const RavenOwner* owner = owner_in(owners, r.owner);
    // A raven whose owner is not in the list is left exactly as it was.
    if (!owner) continue;
    const RavenOwner& o = *owner;
    r.level = o.level;
    // draw is not given the owners, so the level and height it needs are stored here.
    r.owner_z = o.position[2];

    const bool attacking_state = r.state == state::climb || r.state == state::swoop || r.state == state::cast;
    // Losing the target breaks off the attack. Where the owner is not marked safe, the block below
    // turns this home state into roam_fast within the same update.
    if (attacking_state && r.target && !lookup(*r.target)) {
      r.target.reset();
      r.state = state::home;
      r.counter = 0;
      r.speed = 3;
    }
    // Looked up after the check above, so draw aims at where the target is now.
    r.target_point = r.target ? lookup(*r.target) : std::nullopt;

    if (o.safe) {
      if (r.state != state::perched && r.state != state::home) {
        r.state = state::home;
        r.counter = 0;
        r.speed = 3;
      }
    } else if (r.state == state::perched || r.state == state::home) {
      r.state = state::roam_fast;
      r.counter = 0;
    }

    if (model) {
      if (const bmd::BmdAction* a = character::animated_action(*model, r.action.action)) {
        const float lead = r.action.action == 7 && map == 39 ? 1.0f : 0.0f;
        // The action follows the state only when advance_action returns true; until then the
        // present one plays on.
        if (character::advance_action(r.action, *a, 0.4f, lead)) r.action.set(state_action(r.state));
      }
    }

    Vec3 point{o.position[0], o.position[1], r.owner_z};
    if (r.swooping && r.swoop_target) {
      // If the swoop target can no longer be looked up, point stays at the owner.
      if (const auto p = lookup(*r.swoop_target)) point = *p;
    }

    switch (r.state) {
      case state::roam_fast:
      case state::roam_slow: roam(r, point, map, effects, random, time); break;
      case state::swoop: {
        r.action.set(3);
        forward(r);
        // Aims 50 above the point so that the raven passes over it.
        const float left = effects::turn_toward(r.position, r.angles, {point[0], point[1], point[2] + 50}, r.speed);
        // The counter ends a swoop that never gets close: counted from 0, the 22nd update is the
        // last.
        if (left < 20 || r.counter >= 21) {
          r.state = state::climb;
          r.angles[0] = -45;
          // From the next update on, point is the owner again, so the climb below measures its
          // distance from there.
          if (r.stance != stance::target) r.swooping = false;
        }
        r.speed += 0.2f;
        ++r.counter;
        break;
      }
      case state::climb:
        r.action.set(3);
        forward(r);
        // Roaming resumes once the raven is 250 from the point, height included.
        if (distance(r.position, point) >= 250) {
          r.state = state::roam_fast;
          r.counter = 0;
        }
        r.speed -= 1;
        break;
      case state::home: {
        forward(r);
        const Vec3 hand = o.hand.value_or(o.position);
        const float left = effects::turn_toward(r.position, r.angles, hand, r.speed);
        // Speed grows by 1 on each update, so the raven catches up with a walking owner.
        r.speed += 1;
        if (left <= 50) {
          r.state = state::perched;
          r.counter = 0;
        }
        break;
      }
      case state::perched:
        // Without a perch point the raven keeps its last position and only turns with the owner.
        if (o.perch) r.position = *o.perch;
        r.angles = {0, 0, o.heading - 120};
        break;
      case state::cast:
        // The raven hovers in place while casting and only turns to the target, by at most 40 at a
        // time.
        if (r.target_point) {
          const float goal = heading_to({r.position[0], r.position[1]}, {(*r.target_point)[0], (*r.target_point)[1]});
          r.angles[2] = turn_toward(r.angles[2], goal, 40);
        }
        break;
      default: break;
    }

    // Stops at 15, the value at which draw releases the cast.
    if (r.state == state::swoop || r.state == state::cast) r.effect_counter = std::min(r.effect_counter + 1, 15);

    if (random.next() % 100 == 0 && ticks % 60 == 0) sounds.push_back(465);

    // Lost means more than 200 below the owner or more than 640 away on the ground. The counter is
    // the one the states use, so a change of state starts the wait over.
    const bool lost = r.position[2] < o.position[2] - 200 || ground_distance(r.position, o.position) > 640;
    if (lost) {
      ++r.counter;
      if (r.counter > 90) {
        r.position = {o.position[0], o.position[1], o.position[2] + 250};
        r.counter = 0;
      }
    }
  }
}

void Ravens::draw(std::uint16_t owner_kind, std::uint16_t owner_id, model::ModelPose& pose, gfx::DrawList& list,
                  const terrain::Terrain* terrain, const camera::ViewVolume& volume, std::uint8_t map,
                  const std::array<std::optional<gfx::TextureId>, 4>& chrome, effects::Effects& effects,
                  model_effects::ModelEffects& model_effects, SceneRandom& random, float time) {
  const auto index = find(owner_kind, owner_id);
  // Without a loaded model nothing is drawn, and the attack effects below are not made either.
  if (!model || !index) return;
  Raven& r = ravens[*index];
  if (!companions::in_view(volume, r.position[0], r.position[1])) {
    // Off screen a swoop cannot be followed: it starts roaming again.
    r.speed = 3;
    if (r.state != state::home) r.state = state::roam_fast;
    return;
  }
  const model::Model& m = *model;
  Vec3 light{1.5f, 1.5f, 1.5f};
  if (terrain) {
    const auto l = terrain->light_at(r.position[0], r.position[1]);
    light = {l[0] + 0.5f, l[1] + 0.5f, l[2] + 0.5f};
  }
  // The bones must be posed first: transform below builds the vertices from them, and the shadow
  // and the attack effects read the result.
  m.animate_rotated(pose, r.action, r.angles);
  m.transform(pose.bones, 1, model_scale, r.position, true, pose);

  model::ModelDraw d;
  d.flags = model::flag::TRANSLUCENT;
  d.effect_a = chrome[0];
  d.effect_b = chrome[1];
  d.effect_c = chrome[2];
  d.effect_d = chrome[3];
  d.time = time;
  d.light = light;
  d.lit = true;
  m.draw_mesh(list, pose, 3, d);
  // Mesh 3 is always drawn, and the level picks one other: 2 below 20, 1 from 20 to 39, and 0 from
  // 40 on, where chrome and glow are laid over it.
  if (r.level < 20) {
    m.draw_mesh(list, pose, 2, d);
  } else if (r.level < 40) {
    m.draw_mesh(list, pose, 1, d);
  } else {
    m.draw_mesh(list, pose, 0, d);
    model::ModelDraw chromed = d;
    chromed.flags = model::flag::ADDITIVE | model::flag::ENV_A;
    chromed.light = {0.3f, 0.6f, 1.0f};
    m.draw_mesh(list, pose, 0, chromed);
    model::ModelDraw glow = d;
    glow.flags = model::flag::ADDITIVE | model::flag::TRANSLUCENT;
    glow.blend_mesh = 3;
    glow.blend_light = std::sin(0.001f * time);
    if (texture) glow.texture_override = model::TextureOverride{*texture, false};
    m.draw_mesh(list, pose, 3, glow);
  }
  const bool shadowless = map == 10 || map == 36 || map == 39 || (map >= 24 && map <= 29);
  if (!shadowless) {
    // Without terrain the shadow falls at the owner's height, as update last stored it.
    const float ground = terrain ? terrain->height_at(r.position[0], r.position[1]) : r.owner_z;
    m.draw_shadow(list, pose, -1, -1, {r.position[0], r.position[1], ground}, map);
  }
  // Kept for roam, which runs in update without a pose, and for the effects below.
  r.bones.assign(pose.bones.begin(), pose.bones.end());
  r.drawn_position = r.position;

  if (r.state == state::swoop) {
    // This and the other effects below are made once per draw call, while the counter moves once
    // per update, so several draws can meet the same count.
    if (r.effect_counter <= 2 && r.swoop_target) {
      for (int k = 0; k < 10; ++k) {
        const float width = static_cast<float>(20 + random.next() % 40);
        effects.create_joint(random, 1957, r.position, r.position, r.angles, 1, {}, width);
      }
      if (r.effect_counter == 1) {
        const Vec3 angle{45, static_cast<float>(random.next() % 180 - 90), 0};
        create_model_effect(model_effects, random, false, 308, r.position, angle, {1.0f, 0.8f, 0.6f}, 3);
      }
    } else if (r.effect_counter >= 5 && r.effect_counter % 2 == 1 && r.position[2] > r.owner_z + 100 &&
               r.bones.size() >= 7) {
      const Vec3 at = add(times(model_scale, model::transform_by_bone({50, 0, 0}, r.bones[6])), r.drawn_position);
      create_model_effect(model_effects, random, true, 304, at, r.angles, {0.5f, 0.5f, 0.5f}, 0);
    }
  } else if (r.state == state::cast) {
    if (r.effect_counter <= 14) {
      random.next();
      // A random bit picks the even or the odd bones, and the step of 2 lights only that half in
      // this draw.
      const std::size_t first = (random.state >> 16) & 1;
      const std::size_t last = std::min<std::size_t>({66, m.bmd.bones.size(), r.bones.size()});
      for (std::size_t k = first; k < last; k += 2) {
        if (m.bmd.bones[k].dummy) continue;
        const Vec3 at = add(times(model_scale, r.bones[k].translation()), r.drawn_position);
        effects.create(random, time, 1957, at, r.angles, {1.0f, 0.6f, 0.4f}, 6, 1.3f);
      }
    } else if (r.effect_counter >= 15) {
      if (r.target) {
        if (m.bmd.meshes.size() >= 2 && pose.vertices.size() >= 2) {
          const auto& skinned = pose.vertices[1];
          const Vec3 aim = r.target_point.value_or(r.position);
          const auto& polygons = m.bmd.meshes[1].triangles;
          // Every 22nd triangle of mesh 1 sends out joints from its corners: 66 triangles give 0,
          // 22 and 44, so nine joints if each has three corners.
          for (std::size_t p = 0; p < polygons.size(); p += 22) {
            const bmd::BmdTriangle& t = polygons[p];
            for (std::size_t corner = 0; corner < std::min<std::size_t>(t.corners, 4); ++corner) {
              const std::int16_t v = t.vertex[corner];
              // Vertex numbers that are negative or beyond the skinned list are skipped, since
              // they index it directly.
              if (v < 0 || static_cast<std::size_t>(v) >= skinned.size()) continue;
              const float a = static_cast<float>(random.next() % 90);
              const float b = static_cast<float>(random.next() % 120);
              // Spreads the joints in a fan: up to 89 of pitch, and 60 to either side of the
              // raven's heading.
              const Vec3 angle{-a, 0, b - 60 + r.angles[2]};
              effects.create_joint(random, 2060, skinned[static_cast<std::size_t>(v)], aim, angle, 13,
                                   {effects::EffectTarget::Entity, *r.target}, 20);
            }
          }
        }
        // The cast ends even if the model has too few meshes to send any joints.
        r.state = state::roam_fast;
        r.counter = 0;
      }
      // Cleared with or without a target. Lacking one, the raven stays in the cast state and the
      // count begins again from 0.
      r.effect_counter = 0;
    }
  }
}

}  // namespace zarn_3d::raven
