#pragma once

// What the world's effect pools may ask of the scene during its tick: where
// a character or monster stands, what it does, the points and flags the
// characters keep for their effects, whether anybody stands near a point,
// and the right-hand frames of the characters that held sparks follow. The
// model-effect update, the trail update and the sprite update all get their
// answers from one SceneLookups over the scene as the tick has left it.

#include <cstdint>
#include <optional>
#include <vector>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/scene_random.hpp>

namespace zarn_3d::character {
class Character;
}

namespace zarn_3d::scenes::world {

class WorldScene;

// The tick's tables that a plain search of the scene would make too slow
// or cannot give: rebuilt by SceneLookups::build each tick into storage the
// scene keeps, so a warm tick allocates nothing for them.
struct EffectTables {
  // The players and the monsters that are not dying, by where they stand.
  struct Spot {
    std::uint16_t id = 0;
    float x = 0, y = 0;
  };
  std::vector<Spot> spots;
  // The right hand (bone 33) of each character a held spark follows, posed
  // by its heading and not moved to its place, and its class scale.
  struct HeldFrame {
    std::uint16_t id = 0;
    model::BoneMatrix frame{};
    float scale = 1;
  };
  std::vector<HeldFrame> held;
};

class SceneLookups final : public model_effects::ModelEffectLookups {
 public:
  // Fills the scene's tables from the scene as it stands; the characters
  // held sparks follow are posed into the scene's scratch pose.
  static void build(WorldScene& scene);

  // Answers from the scene and the tables the last build left.
  explicit SceneLookups(const WorldScene& scene);
  SceneLookups(const SceneLookups&) = delete;
  SceneLookups& operator=(const SceneLookups&) = delete;

  // ---- the model-effect update ----
  // The hero when its id is known and it is there, else a player, else a
  // monster: where it stands and faces.
  std::optional<Pose> entity_pose(std::uint16_t id) const override;
  // A point in the frame of the right hand of a character a held spark
  // follows, relative to where the character stands.
  std::optional<model_effects::Vec3> hand_point(std::uint16_t id, const model_effects::Vec3& local) const override;
  bool anyone_near(float distance, std::int16_t mode, std::uint16_t id, const model_effects::Vec3& point) const override;
  // The skill charge of the hero or a player; 0 for anybody else.
  std::uint8_t character_byte(std::uint16_t id) const override;

  // ---- the trail and sprite updates ----
  // Tag 0: where that character or monster stands; tag 1: the model
  // effect's place while its slot lives.
  std::optional<model_effects::Vec3> locate(effects::EffectTarget target) const;
  std::optional<model_effects::Vec3> character_point(std::uint16_t id) const;
  std::optional<effects::ModelEffectState> model_effect_state(std::uint64_t slot) const;
  // Where a player and a monster share an id, the monster's action.
  std::optional<std::uint64_t> action_of(std::uint16_t id) const;
  std::uint32_t character_flags(std::uint16_t id) const;
  // A player or a monster not dying within `radius` of the point in x and
  // y; with mode 1 those of id `excluded` do not count.
  bool someone_near(const model_effects::Vec3& point, float radius, std::uint16_t mode, std::uint16_t excluded) const;

  // The trail update's context over these answers, valid while this lives.
  effects::JointContext joint_context(SceneRandom& random, terrain::Terrain* terrain, float time,
                                      std::int32_t tick) const;
  effects::ActionLookup actions() const { return action_fn_; }

 private:
  // The hero by its known id, else a player.
  const character::Character* body(std::uint16_t id) const;

  struct LocateFn {
    const SceneLookups* l;
    std::optional<model_effects::Vec3> operator()(effects::EffectTarget t) const { return l->locate(t); }
  };
  struct PointFn {
    const SceneLookups* l;
    std::optional<model_effects::Vec3> operator()(std::uint16_t id) const { return l->character_point(id); }
  };
  struct StateFn {
    const SceneLookups* l;
    std::optional<effects::ModelEffectState> operator()(std::uint64_t slot) const { return l->model_effect_state(slot); }
  };
  struct ActionFn {
    const SceneLookups* l;
    std::optional<std::uint64_t> operator()(std::uint16_t id) const { return l->action_of(id); }
  };
  struct FlagsFn {
    const SceneLookups* l;
    std::uint32_t operator()(std::uint16_t id) const { return l->character_flags(id); }
  };
  struct NearFn {
    const SceneLookups* l;
    bool operator()(model_effects::Vec3 p, float r, std::uint16_t mode, std::uint16_t excluded) const {
      return l->someone_near(p, r, mode, excluded);
    }
  };

  const WorldScene& s_;
  LocateFn locate_fn_{this};
  PointFn point_fn_{this};
  StateFn state_fn_{this};
  ActionFn action_fn_{this};
  FlagsFn flags_fn_{this};
  NearFn near_fn_{this};
};

}  // namespace zarn_3d::scenes::world
