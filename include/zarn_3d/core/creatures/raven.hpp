#pragma once

// Ravens: a character who carries the raven (13-5) in the left hand owns
// one. It roams about its owner, sits on the owner's arm in a safe zone,
// swoops at or casts at a target when told, and gets lost and found again.
// The world tick brings the list in line with the owners (sync) and moves
// the ravens (update); the frame draws each owner's raven after the owner.
//
// The records, the matching, the orders and the angle rules are here,
// without GL. The update starts effects, and loading, the perch point and
// drawing need the renderer's models: those are defined in zarn_3d_gfx
// (src/gfx/creatures/raven/). Every random draw takes the scene's SceneRandom in the
// order the rules give.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/core/creatures/companions.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/gfx/render/texture.hpp>

namespace zarn_3d::effects {
class Effects;
}
namespace zarn_3d::model_effects {
class ModelEffects;
}

namespace zarn_3d::raven {

using model::ActionState;
using model::BoneMatrix;
using Vec3 = std::array<float, 3>;

// A raven's owner: kind 0 the hero (the id is not looked at), 1 another
// player by object id.
struct OwnerKey {
  std::uint16_t kind = 0;
  std::uint16_t id = 0;
  friend constexpr bool operator==(const OwnerKey& a, const OwnerKey& b) {
    return a.kind == 0 ? b.kind == 0 : (b.kind != 0 && a.id == b.id);
  }
};

// What the world tick tells about each owner: the hero first, then every
// player with the raven in the left hand.
struct RavenOwner {
  std::optional<Vec3> perch;  // on the arm
  std::optional<Vec3> hand;   // the left hand
  OwnerKey key;
  Vec3 position{};
  float heading = 0;
  bool safe = false;
  std::uint8_t level = 0;  // the hero's raven level; 0 for players
};

namespace stance {
inline constexpr std::uint8_t rest = 0;
inline constexpr std::uint8_t random = 1;
inline constexpr std::uint8_t with_owner = 2;
inline constexpr std::uint8_t target = 3;
}  // namespace stance
using RavenStance = std::uint8_t;

namespace state {
inline constexpr std::uint8_t roam_fast = 0;
inline constexpr std::uint8_t roam_slow = 1;
inline constexpr std::uint8_t climb = 2;   // away after a swoop
inline constexpr std::uint8_t perched = 3;
inline constexpr std::uint8_t home = 4;    // flying back to the owner
inline constexpr std::uint8_t swoop = 5;
inline constexpr std::uint8_t cast = 6;
}  // namespace state

struct Raven {
  std::vector<BoneMatrix> bones;  // the last drawn pose
  std::optional<Vec3> target_point;
  ActionState action{};
  OwnerKey owner;
  std::optional<std::uint16_t> swoop_target;
  std::optional<std::uint16_t> target;
  Vec3 position{};
  Vec3 angles{};  // pitch, roll, yaw
  Vec3 velocity{};  // in its own frame while roaming
  float speed = 1;
  std::uint32_t counter = 0;  // ticks of the swoop, or ticks lost
  std::int32_t effect_counter = 0;
  float owner_z = 0;
  Vec3 drawn_position{};
  bool swooping = false;
  std::uint8_t state = state::roam_fast;
  RavenStance stance = stance::rest;
  std::uint8_t level = 0;
};

// The action a raven takes when its current one completes, by state.
std::uint64_t state_action(std::uint8_t state);

// The position of an object id, as the world scene answers it; a borrowed
// callable, valid for the call it is handed to.
class TargetLookup {
 public:
  template <class F>
    requires std::is_invocable_r_v<std::optional<Vec3>, const F&, std::uint16_t>
  TargetLookup(const F& f)  // converts from any such callable
      : object_(&f), call_([](const void* o, std::uint16_t id) -> std::optional<Vec3> {
          return (*static_cast<const F*>(o))(id);
        }) {}
  std::optional<Vec3> operator()(std::uint16_t id) const { return call_(object_, id); }

 private:
  const void* object_;
  std::optional<Vec3> (*call_)(const void*, std::uint16_t);
};

class Ravens {
 public:
  std::vector<Raven> ravens;
  std::vector<std::uint16_t> sounds;  // moved to the world's queue by the tick
  bool model_tried = false;           // with no model: the load failed
  std::optional<model::Model> model;
  std::optional<gfx::TextureId> texture;  // "Skill\dkthreebody_r.jpg"

  std::optional<std::size_t> find(std::uint16_t owner_kind, std::uint16_t owner_id) const;
  // Drops the ravens of owners no longer listed (all of them on maps 18
  // to 23) and gives every other owner one above its tile.
  void sync(std::span<const RavenOwner> owners, std::uint8_t map, const terrain::Terrain* terrain);
  // Kind 0 swoops, kind 1 casts; an owner without a raven, or another
  // kind, changes nothing.
  void attack(std::uint16_t owner_kind, std::uint16_t owner_id, std::uint16_t target, std::uint8_t kind,
              SceneRandom& random);
  // The owner's order; stance 3 circles the target (tag 0: the object of
  // that id, any other tag: none). False when the owner has no raven.
  bool set_stance(std::uint16_t owner_kind, std::uint16_t owner_id, RavenStance stance, std::uint16_t target_tag,
                  std::uint16_t target);

  // ---- (zarn_3d_gfx) ----
  // One tick of every raven whose owner is listed.
  void update(std::span<const RavenOwner> owners, std::uint8_t map, TargetLookup lookup, effects::Effects& effects,
              SceneRandom& random, float time, std::uint32_t ticks);
  // That owner's raven and its attack effects; a raven out of view is not
  // drawn and gives up its swoop.
  void draw(std::uint16_t owner_kind, std::uint16_t owner_id, model::ModelPose& pose, gfx::DrawList& list,
            const terrain::Terrain* terrain, const camera::ViewVolume& volume, std::uint8_t map,
            const std::array<std::optional<gfx::TextureId>, 4>& chrome, effects::Effects& effects,
            model_effects::ModelEffects& model_effects, SceneRandom& random, float time);
};

// Both angles in 0..360; the current one moves toward the target by at
// most `step` the shorter way round and lands on it within the step.
float turn_toward(float current, float target, float step);
// The heading from one ground point toward another (0 faces -y).
float heading_to(std::array<float, 2> from, std::array<float, 2> to);

// The companion model of a key: the map's entry when it has one (nothing
// for a failed load), else for an item code the item model.
const model::Model* companion_model(const companions::CompanionModels& models,
                                    const character::PlayerModels& players, std::uint32_t key);

// ---- (zarn_3d_gfx) ----
// Loads "Skill\DarkSpirit.bmd" the first time a slot holds 13-5 (a failure
// logs the loader's text at WARN, target zarn_3d::raven, and is not tried
// again) and the raven texture, kept across scenes.
void load_model(Ravens& ravens, texture::TextureContext ctx, const character::GearSlot& slot);
// The perch point on the character's arm (bone 37) and its left hand
// (bone 42); none without the skeleton or the bone.
std::pair<std::optional<Vec3>, std::optional<Vec3>> perch_point(const character::Character& c,
                                                                const character::PlayerModels& players,
                                                                model::ModelPose& pose);

}  // namespace zarn_3d::raven
