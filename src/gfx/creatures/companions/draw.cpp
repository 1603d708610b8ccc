// Loading the mounts, and each tick and frame of the companions: following
// the owner, dust, breath and sparkles, animation, the pet's flight, and
// drawing.

#include <zarn_3d/core/creatures/companions.hpp>

#include <algorithm>
#include <cmath>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/creatures/raven.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::companions {
namespace {

constexpr std::string_view log_target = "zarn_3d::companions";
constexpr std::size_t breath_bone = 27;
// Farther than this (150 units, squared) the pet turns back to its owner.
constexpr float pet_leash = 22500;

struct MountFile {
  std::uint32_t key;
  std::string_view file, texture_folder;
};
// load_models looks a mount up by key here, so a pet whose key is not listed loads nothing.
constexpr std::array<MountFile, 3> mount_files{{
    {key::rider, "Rider01.bmd", "Item\\"},
    {key::flying_rider, "Rider02.bmd", "Skill\\"},
    {key::dark_horse, "DarkHorse.bmd", "Skill\\"},
}};

// An offset of -half .. half - 1 from the next random state's bits 16 up.
float offset(SceneRandom& random, std::uint32_t mask, std::int32_t half) {
  random.next();
  return static_cast<float>(static_cast<std::int32_t>((random.state >> 16) & mask) - half);
}

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// The dust a walking mount or a running horse kicks up.
void dust(effects::Effects& effects, SceneRandom& random, float time, effects::EffectKind kind, const Companion& c) {
  // Braces evaluate their entries from left to right, so the three random steps go to x, y and z
  // in that order. The dust spreads by -32 to 31 sideways and -16 to 15 in height.
  const Vec3 at = add(c.position, {offset(random, 63, 32), offset(random, 63, 32), offset(random, 31, 16)});
  effects.create(random, time, kind, at, c.angles, {1, 1, 1}, 0, 1.0f);
}

bool walking(std::uint64_t a) { return (a >= 13 && a <= 33) || a == 70 || a == 71; }

// Copies the owner's place and heading, then derives the animation from the owner's action. In a
// safe zone it only hides the mount and returns, so position and animation choice stay as they
// were.
void follow_mount(Companion& c, const CompanionOwner& o, std::uint8_t map, effects::Effects& effects,
                  SceneRandom& random, float time) {
  const bool flying_map = map == 8 || map == 10 || map == 39;
  const bool flyer = c.model_key == key::flying_rider;
  if (o.safe) {
    c.alpha = 0;
    return;
  }
  // update has already eased alpha towards target_alpha in this tick. With a target of 1, a hidden
  // owner's mount therefore fades 1, 0.9, 0.81 rather than in equal steps.
  c.alpha = o.hidden ? std::max(c.alpha - 0.1f, 0.0f) : 1.0f;
  c.position = o.position;
  // The flying mount hangs below the owner's position, closer on flying maps than elsewhere.
  if (flyer) c.position[2] -= flying_map ? 10.0f : 30.0f;
  c.angles = {0, 0, o.heading};
  const std::uint64_t a = o.action;
  if (walking(a)) {
    c.animation.set(flyer && flying_map ? 3 : 2);
    random.next();
    // Tests a single random bit, so about half of the walking ticks raise dust. Maps 10 and 39
    // have none, and map 2 uses its own kind.
    if ((random.state & 0x10000) == 0 && map != 10 && map != 39) dust(effects, random, time, map == 2 ? 2027 : 2028, c);
  } else if (a == 64 || a == 65) {
    c.animation.set(flying_map ? 7 : 6);
  } else if (a >= 34 && a <= 55) {
    c.animation.set(flyer ? (flying_map ? 5 : 4) : 3);
  } else {
    c.animation.set(flyer && flying_map ? 1 : 0);
  }
  c.animation_speed = 0.34f;
}

// Unlike follow_mount, this leaves alpha to the easing in update once the owner is out of the safe
// zone: with a target of 1 it returns as 0.1, 0.19 and so on.
void follow_horse(Companion& c, const CompanionOwner& o, const model::Model* horse, model::ModelPose& pose,
                  std::uint8_t map, effects::Effects& effects, SceneRandom& random, float time) {
  if (o.safe) {
    c.alpha = 0;
    return;
  }
  c.head_angles = {o.head_yaw, o.head_pitch};
  c.position = o.position;
  c.angles = {0, 0, o.heading};
  std::uint64_t action = 0;
  float speed = 0.3f;
  // Owner actions not listed keep action 0 at speed 0.3.
  switch (o.action) {
    case 75: action = 1, speed = 0.34f; break;
    case 78: case 79: case 80: case 81: case 82: action = 2, speed = 0.34f; break;
    case 83: action = 3, speed = 0.34f; break;
    case 84: action = 5, speed = 1.0f; break;
    case 85: action = 6, speed = 1.0f; break;
    default: break;
  }
  c.animation.set(action);
  c.animation_speed = speed;
  if (action == 1) {
    const bool dustless = map == 10 || map == 39 || map == 36 || (map >= 24 && map <= 29);
    if (!dustless) {
      random.next();
      if ((random.state & 0x10000) == 0) dust(effects, random, time, map == 2 ? 2027 : 2028, c);
    }
    // A running horse stops here and does not breathe out.
    return;
  }
  // Now and then the standing horse breathes out.
  random.next();
  // About one tick in three passes. The random step is taken before the test for a model, so a
  // missing horse does not shift the sequence for later users.
  if (!horse || ((random.state >> 16) & 0x7fff) % 3 != 0) return;
  // The bones must be posed here with the head angles, otherwise the breath would not start where
  // the head is.
  horse->animate_rotated(pose, c.animation, c.angles, {c.head_angles[1], c.head_angles[0]});
  if (pose.bones.size() <= breath_bone) return;
  const Vec3 at = add(o.position, model::transform_by_bone({50, -4, 0}, pose.bones[breath_bone]));
  effects.create(random, time, map == 7 ? 2048 : 2027, at, c.angles, c.light, 0, 1.0f);
}

// Moves the pet by its velocity each tick, and now and then picks a new one. Inside the leash it
// wanders on random headings; beyond it, it turns to the owner and flies faster.
void fly_pet(Companion& c, const CompanionOwner& o, SceneRandom& random) {
  const float dx = o.position[0] - c.position[0], dy = o.position[1] - c.position[1];
  const bool far = dx * dx + dy * dy >= pet_leash;
  if (far) c.angles[2] = raven::turn_toward(c.angles[2], character::heading_to(dx, dy), 20);
  // velocity is in the pet's own frame, where forward is -y, so it is rotated by the current
  // angles before being added.
  c.position = add(c.position, model::rotate_by_bone(c.velocity, model::rotation_from_angles(c.angles)));
  c.position[2] += offset(random, 15, 8);
  random.next();
  // Five bits must all be zero, so a new velocity comes about once in 32 ticks.
  if ((random.state & 0x1f0000) == 0) {
    random.next();
    float b = static_cast<float>((random.state >> 16) & 63);
    if (far) {
      // b becomes 128 to 191 here, a forward speed of 12.8 to 19.1 per tick; near the owner it is
      // 16 to 79, or 1.6 to 7.9.
      b += 128;
    } else {
      b += 16;
      random.next();
      c.angles[2] = static_cast<float>(((random.state >> 16) & 0x7fff) % 360);
    }
    const float rise = 0.1f * offset(random, 63, 32);
    c.velocity = {0, -0.1f * b, rise};
  }
  // Pulls the pet back into a band 100 to 200 units above the owner. The change goes into the
  // velocity, so it acts from the next tick on and the pet can overshoot.
  if (c.position[2] < o.position[2] + 100) c.velocity[2] += 1.5f;
  if (c.position[2] > o.position[2] + 200) c.velocity[2] -= 1.5f;
}

}  // namespace

void load_models(Companions& companions, texture::TextureContext ctx, const character::Gear& gear) {
  const character::GearSlot& pet = gear.pet();
  if (!pet.held() || pet.group != 13) return;
  const auto mount = std::ranges::find_if(mount_files, [&](const MountFile& f) {
    return model_key(static_cast<std::int32_t>(pet.code())) == f.key;
  });
  // contains is also true for a mount whose load failed, so a missing file is tried and logged
  // once.
  if (mount == mount_files.end() || companions.models.contains(mount->key)) return;
  auto loaded = model::Model::load(ctx, "Skill\\", mount->file, mount->texture_folder, true, false);
  if (!loaded) {
    zarn_client::log::get(log_target).warn("{}", loaded.error());
    // The empty entry records the failure for the test above.
    companions.models.emplace(mount->key, std::nullopt);
    return;
  }
  // Has to be set before the model is moved into the map; it names the bone that the head angles
  // turn.
  if (mount->key == key::dark_horse) loaded->head_bone = 7;
  companions.models.emplace(mount->key, std::move(*loaded));
}

// One tick for all slots. Each companion eases its alpha, follows its owner, advances its
// animation and, if a pet, flies. A companion whose owner is not in owners is freed, and an empty
// list frees every slot.
void Companions::update(const character::PlayerModels& players, std::span<const CompanionOwner> owners,
                        std::uint8_t map, effects::Effects& effects, SceneRandom& random, float time) {
  if (owners.empty()) {
    for (Companion& c : slots) c.state = state::free;
    return;
  }
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Companion& c = slots[i];
    if (c.state == state::free) continue;
    const CompanionOwner* o = owner_of(c, owners);
    if (!o) {
      c.state = state::free;
      continue;
    }
    // Covers a tenth of the remaining distance each tick. It comes before the follow functions
    // because they may overwrite alpha.
    c.alpha += (c.target_alpha - c.alpha) * 0.1f;
    const model::Model* m = raven::companion_model(models, players, c.model_key);
    if (c.model_key == key::pet) {
      for (int k = 0; k < 4; ++k) {
        const Vec3 at = add(c.position, {offset(random, 15, 8), offset(random, 15, 8), offset(random, 15, 8)});
        effects.create(random, time, 1982, at, c.angles, {0.4f, 0.4f, 0.4f}, 1, 1.0f);
      }
    } else if (c.model_key == key::rider || c.model_key == key::flying_rider) {
      follow_mount(c, *o, map, effects, random, time);
    } else if (c.model_key == key::dark_horse) {
      follow_horse(c, *o, m, breath_pose_, map, effects, random, time);
    }
    if (m) {
      // Runs after the follow functions, which choose the action and speed used here.
      if (const bmd::BmdAction* a = character::animated_action(*m, c.animation.action)) {
        const float lead = c.animation.action == 7 && map == 39 ? 1.0f : 0.0f;
        character::advance_action(c.animation, *a, c.animation_speed, lead);
      }
    }
    if (c.model_key == key::pet) fly_pet(c, *o, random);
    // Kept by slot number, after fly_pet has made its changes.
    saved_velocities[i] = c.velocity;
  }
}

void Companions::draw(float scale, const character::PlayerModels& players, model::ModelPose& pose,
                      gfx::DrawList& list, const terrain::Terrain* terrain, const camera::ViewVolume& volume,
                      effects::Effects& effects, SceneRandom& random) const {
  for (const Companion& c : slots) {
    // Companions out of view take no random step, so how far the generator advances depends on the
    // camera.
    if (c.state == state::free || !in_view(volume, c.position[0], c.position[1])) continue;
    const model::Model* m = raven::companion_model(models, players, c.model_key);
    if (m && c.alpha >= 0.01f) {
      Vec3 light{1, 1, 1};
      if (terrain) {
        const auto l = terrain->light_at(c.position[0], c.position[1]);
        light = {l[0], l[1], l[2]};
      }
      light = add(light, c.light);
      // Pitch goes first and yaw second, the reverse of their order in head_angles.
      m->animate_rotated(pose, c.animation, c.angles, {c.head_angles[1], c.head_angles[0]});
      m->transform(pose.bones, 1, scale, c.position, true, pose);
      model::ModelDraw d;
      d.flags = model::flag::TRANSLUCENT;
      d.alpha = c.alpha;
      d.blend_mesh = c.special_mesh;
      d.light = light;
      d.lit = true;
      m->draw(list, pose, d, light);
    }
    // Taken for each companion in view, whether or not it is a pet or had a model to draw.
    random.next();
    if (c.model_key == key::pet) {
      // v lies between 0.70 and 0.99, which makes the pet's sprite flicker with green as the
      // strongest colour. It is requested even when the model is missing or faded out.
      const float v = static_cast<float>(((random.state >> 16) & 0x7fff) % 30 + 70) * 0.01f;
      effects.request_sprite(1957, 0, 1.0f, c.position, {0.5f * v, 0.8f * v, 0.6f * v}, 0);
    }
  }
}

}  // namespace zarn_3d::companions
