#pragma once

// The world record of one monster, NPC or summoned creature: where it
// stands and walks (the path fields it shares with characters), which
// class row it looks and sounds like, its action and attacks, its death,
// fade and burst, and the 40 ms tick that moves, animates and reports it.
//
// Three model kinds: 0 draws the class's own model from the scene's
// monster model map, 1 (summoned skeletons) its own model on the player
// skeleton, 2 (NPCs in player body parts) goes through the player
// character renderer.
//
// The record and its rules are here, without GL. Members marked
// (zarn_3d_gfx) pose a skeleton or start effects and are defined with the
// drawing in src/gfx/creatures/monster/. Every random draw takes the scene's
// SceneRandom in the order the rules give.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <zarn_3d/core/creatures/character.hpp>
#include <zarn_3d/core/creatures/monster/class_table.hpp>
#include <zarn_3d/gfx/creatures/monster/load.hpp>

namespace zarn_3d::effects {
class Effects;
}
namespace zarn_3d::model_effects {
class ModelEffects;
}
namespace zarn_3d::objects {
struct Debris;
}
namespace zarn_3d::water {
struct RippleWater;
}

namespace zarn_3d::monster {

using character::Gear;
using character::PlayerModels;
using character::Vec3;
using model::ActionState;
using model::BoneMatrix;
using terrain::Tile;

struct MonsterTickContext;
struct MonsterFrameContext;
struct SpecialDraw;
// What the frame hook of types 466 to 472 reads of the world besides its
// context: the shake value it sets, the ripple water and falling stones of
// the maps that have them, and whether this is such a map (24 to 29, 36).
struct FrameWorld {
  float& shake;
  water::RippleWater* ripple = nullptr;
  std::vector<objects::Debris>* debris = nullptr;
  bool ripple_map = false;
};

// The sound type of kinds 1 and 2, which use the player model.
inline constexpr std::uint16_t player_sound_type = 626;

// The per-type visuals' own state, kept here for them.
struct VisualState {
  std::int32_t stage = 100;
  std::uint16_t word = 0;
  std::uint8_t first = 0, second = 0;
  friend bool operator==(const VisualState&, const VisualState&) = default;
};
struct VisualTimer {
  std::optional<float> time;
  std::uint32_t counter = 0;
  friend bool operator==(const VisualTimer&, const VisualTimer&) = default;
};

// How a death shows this tick.
namespace death {
struct None {
  friend bool operator==(const None&, const None&) = default;
};
// The death animation played out for the first time: the ground marks follow.
struct Completed {
  friend bool operator==(const Completed&, const Completed&) = default;
};
// The monster flew apart: one model effect of each kind.
struct Burst {
  std::span<const std::uint16_t> kinds;
  friend bool operator==(const Burst& a, const Burst& b) { return std::ranges::equal(a.kinds, b.kinds); }
};
}  // namespace death
using Death = std::variant<death::None, death::Completed, death::Burst>;

// What the world tick does for a monster after its update.
struct MonsterTick {
  Death death;
  std::optional<Vec3> light;      // a light at the monster this tick
  std::optional<Vec3> explosion;  // an explosion there
  bool attacking = false;         // the skill counter ran
  std::uint8_t counter = 0;       // its value this tick
  bool moment = false;            // the attack takes effect now
  std::uint8_t skill_or_counter = 0;
  friend bool operator==(const MonsterTick&, const MonsterTick&) = default;
};

// The six bytes the monster attack effects read.
struct MonsterAttackMoment {
  std::uint8_t attacking = 0;
  std::uint8_t counter = 0;
  std::uint16_t monster_id = 0;
  std::uint8_t moment = 0;
  std::uint8_t skill_or_counter = 0;
  friend bool operator==(const MonsterAttackMoment&, const MonsterAttackMoment&) = default;
};
// None unless the tick attacked or reached its moment.
std::optional<MonsterAttackMoment> attack_moment(const MonsterTick& tick, std::uint16_t monster_id);

// The right- and left-hand bones of a kind-0 model type; (33, 42) for the rest.
std::array<std::size_t, 2> hand_bones_of(std::uint16_t model_type);

// The model a monster of the row animates on: the player skeleton for
// kinds 1 and 2, its type's model otherwise; nothing when not loaded.
const model::Model* animating_model(const MonsterClass& row, const MonsterModelMap& models,
                                    const PlayerModels& players);

class Monster : public character::PathWalker {
 public:
  bool moving = false;
  std::string name;
  std::vector<std::uint16_t> sounds;  // queued ids; the scene plays and empties them
  MonsterClass class_row;
  ActionState action;
  std::uint64_t stand_action = 0;
  std::uint64_t walk_action = 2;
  VisualState visual_state;
  std::optional<std::uint16_t> target;
  float fade_time = 0;
  float alpha = 1;
  float float_phase = 0;  // radians
  Vec3 light{};           // added to the ground light when drawn
  float scale = 1;
  std::uint32_t status_flags = 0;  // bits 0 and 1 tint the model
  VisualTimer visual_timer;
  Tile target_tile;
  std::array<std::uint8_t, 2> hand_levels{};  // right, left
  bool gone = false;
  bool death_seen = false;
  std::uint8_t dying = 0;  // 0 alive; counts up from the death event
  std::uint8_t attack_counter = 0;
  std::uint8_t map = 0;
  std::uint8_t skill = 0;
  std::uint8_t skill_counter = 0;
  bool visual_flag = false;  // type 467's death ended: its next draw breaks it apart
  // One-shot latch of per-attack effects and sounds: set when they fired,
  // cleared by the hook that re-arms them.
  bool effect_latch = false;
  std::uint8_t status_end = 0;

  // Standing on the tile's centre, on the ground plus the class's height.
  static Monster create(const MonsterClass& row, std::uint8_t tile_x, std::uint8_t tile_y,
                        const terrain::Terrain* terrain);

  std::uint16_t kind() const { return class_row.kind; }
  std::uint16_t model_type() const { return class_row.model_type; }
  // The model type for kind 0, 626 for the player-model kinds.
  std::uint16_t sound_type() const { return kind() == 0 ? model_type() : player_sound_type; }
  // Kind 1 of the skeleton types 227 to 229.
  bool skeleton() const;
  bool has_light() const;
  std::array<std::size_t, 2> hand_bones() const;

  // Before the first update: the map, and for kinds 1 and 2 the stand and
  // walk actions their hand items call for.
  void choose_actions(const items::ItemTable& items, std::uint8_t map);
  // The two hand slots; nothing else.
  Gear weapon_gear() const;
  // The hand slots and, for kind 2, the five body-part slots.
  Gear gear() const;

  void set_path(std::span<const Tile> tiles);
  // Farther than 14 tiles the monster is put there at once.
  void set_target_tile(std::uint8_t x, std::uint8_t y, const terrain::Terrain* terrain, SceneRandom& random);
  void stand(SceneRandom& random);
  void start_attack(std::uint8_t skill, std::uint16_t target, const items::ItemTable& items, SceneRandom& random);
  // Target tag 1 marks a target; any other tag none.
  void start_attack_at(std::uint16_t target_tag, std::uint16_t target, const items::ItemTable& items,
                       SceneRandom& random);
  void attack_action(const items::ItemTable& items, SceneRandom& random);
  // Whether the hit was taken.
  bool hit_reaction(std::uint16_t hit, SceneRandom& random);

  MonsterTick update(const MonsterModelMap& models, const PlayerModels& players, const terrain::Terrain* terrain,
                     SceneRandom& random);

  // Bones of the model it animates on; 0 when that is not loaded.
  std::size_t bone_count(const MonsterModelMap& models, const PlayerModels& players) const;

  // ---- (zarn_3d_gfx) ----
  // Smoke puffs and a sound when type 464 is hit.
  void emit_smoke(SceneRandom& random, effects::Effects& effects, float time);
  // The model posed into `pose`; a bone's world point for a local point is
  // (M p + T) x scale + position. None without the model or the bone.
  std::optional<Vec3> bone_point(const MonsterModelMap& models, const PlayerModels& players, model::ModelPose& pose,
                                 std::size_t bone, const Vec3& local) const;
  struct BoneFrame {
    BoneMatrix matrix;
    float scale = 1;
    Vec3 position{};
  };
  // The reference bone's frame: the player skeleton's attachment bone, or
  // the root bone of the monster's own model.
  std::optional<BoneFrame> bone_matrix(const MonsterModelMap& models, const PlayerModels& players,
                                       model::ModelPose& pose) const;
  // Draws the monster (nothing once gone); `scratch` is the scene's pose.
  // Not const: the special passes consume type 467's break-apart flag and
  // a pending burst, and type 519 fades as it dies. With `effects` (the
  // world frame) they also make their pieces and sparks.
  void draw(const MonsterModelMap& models, const PlayerModels& players, item_draw::ItemInstance& scratch,
            gfx::DrawList& list, const terrain::Terrain* terrain, std::uint8_t map, bool highlighted, float time,
            character::CharacterEffects* effects);
  // The special passes of types 509 to 519 and 466 to 472
  // (<zarn_3d/gfx/creatures/monster/visuals.hpp>): true when they drew the monster, so
  // the plain draw is skipped.
  bool draw_special_509_518(const SpecialDraw& d);
  bool draw_special_466_472(const SpecialDraw& d);

  // ---- per-type visuals (zarn_3d_gfx, <zarn_3d/gfx/creatures/monster/visuals.hpp>) ----
  // Once a tick after the monster's update: the smoke of 467 and 472.
  void tick_visuals_467_472(const MonsterModelMap& models, const PlayerModels& players, model::ModelPose& scratch,
                            const MonsterTickContext& ctx);
  // Before the draw: type 467's death burst, its stages and the flag the
  // next draw reads.
  void frame_visuals_467(const MonsterFrameContext& ctx, float& shake);
  // After the draw: the glows, per-tick particles and trails of 466 to 472.
  void frame_visuals_466_472(const MonsterModelMap& models, const PlayerModels& players, model::ModelPose& scratch,
                             const MonsterFrameContext& ctx, const FrameWorld& world);

  // Types 494 and 497 to 501 (626 for the player-model kinds is none).
  bool is_type_494_501() const;
  // First of the tick hooks: the attack effects at their frames and the
  // dust of the walks. `id` is the monster's object id.
  void tick_visuals_494_501(const MonsterModelMap& models, const PlayerModels& players, model::ModelPose& scratch,
                            const MonsterTickContext& ctx, std::uint16_t id) const;
  // On map 34 only: the sounds, the glows of 498 and 499, a second dust of
  // 498 and a second piercing wave of 500.
  void frame_visuals_494_501(const MonsterModelMap& models, const PlayerModels& players, model::ModelPose& scratch,
                             const MonsterFrameContext& ctx);
  // Type 500's piercing wave at the monster.
  void piercing_500(model_effects::ModelEffects& model_effects, SceneRandom& random,
                    const terrain::Terrain* terrain) const;

  // Kind 0 and model type 509 to 519.
  bool is_type_509_519() const;
  // The action sounds of a type from `base`: idle now and then, each attack
  // once (the second on every call in frames 0 to 2 when it repeats), the
  // death on every call.
  void action_sounds(effects::Effects& effects, SceneRandom& random, std::uint16_t base, bool repeat_second_attack);
  // Where and how the player a monster targets stands.
  struct TargetPose {
    Vec3 position{};
    float heading = 0;
  };
  // After the 466-472 frame hook: the glows, particles, trails and attack
  // sounds of 503 to 508; `target` is where the attack target stands.
  void frame_visuals_503_508(const MonsterModelMap& models, model::ModelPose& scratch,
                             const std::optional<TargetPose>& target, const MonsterFrameContext& ctx);
  // Once a tick, after tick_visuals_518: the weapon blurs of 505 to 507,
  // ten samples over the last tick for each blade. `id` keys the strips.
  void tick_visuals_503_508(const MonsterModelMap& models, const PlayerModels& players, model::ModelPose& scratch,
                            effects::Effects& effects, std::uint16_t id) const;
  // Once a tick: type 518's second attack strikes its target.
  void tick_visuals_518(const MonsterTickContext& ctx, const std::optional<TargetPose>& target) const;
  // Once a tick, after tick_visuals_503_508: type 518's lightning at the
  // place of its target, else the weapon blurs of the attack windows.
  void tick_visuals_509_519(const MonsterModelMap& models, model::ModelPose& scratch, effects::Effects& effects,
                            SceneRandom& random, std::uint16_t id, const std::optional<Vec3>& target) const;
  // After the draw: the particles, glows, trails and sounds of 509 to 519;
  // type 515 returns its new light.
  std::optional<Vec3> frame_visuals_509_519(const MonsterModelMap& models, model::ModelPose& scratch,
                                            const MonsterFrameContext& ctx);

 private:
  void queue_pair(std::size_t first_slot, SceneRandom& random);
  void queue_slot(std::size_t slot);
  std::uint16_t sound_offset() const;
};

// A bone's world point on an already posed figure: (M p + T) x scale +
// position; none past its bones. The map objects' bone points are the same
// arithmetic. (zarn_3d_gfx)
std::optional<Vec3> posed_bone_point(std::span<const BoneMatrix> bones, std::size_t bone, const Vec3& local,
                                     float scale, const Vec3& position);

// ---- drawing rules (plain data) ----

// The colour a kind 0 or 1 monster is drawn in: the ground light (a tenth
// of it for unlit classes) plus its own light, unless a status or its
// type tints it.
Vec3 draw_colour(const Monster& m, const Vec3& ground_light, std::uint8_t map);

struct OutlinePass {
  float factor = 1;  // how far the copy is inflated
  Vec3 colour{};
  friend bool operator==(const OutlinePass&, const OutlinePass&) = default;
};
// The two additive copies under a highlighted kind 0 or 1 monster.
std::array<OutlinePass, 2> outline_passes(const Monster& m, std::uint8_t map);

// Whether a kind-0 monster casts its model's shadow.
bool casts_shadow(const Monster& m, std::uint8_t map);
// The mesh its shadow leaves out.
std::int32_t shadow_hidden_mesh(const Monster& m);
// Where a kind-0 model is set down: 463 and 464 stand off their position.
Vec3 draw_position(const Monster& m);

}  // namespace zarn_3d::monster
