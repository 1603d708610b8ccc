#pragma once

// A 3D scene's pool of model effects: BMD models flown or set down as
// effects (projectiles, arrows, stones, coffins, map props) and flat
// ground decals or invisible emitters whose kind is an effect kind. Also
// the requests item draws hand over for them, and the extra passes run
// over a drawn player body.
//
// The pool's 200 slots are allocated once; creating takes the first free
// slot and runs the kind's set-up, which may ask for children, trails and
// one-frame sprites. Every random value comes from the scene's one
// SceneRandom in a fixed order per kind, so the order of the draws is part
// of what the scene shows.

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zarn_3d/core/camera.hpp>
#include <zarn_3d/core/creatures/character/gear.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/gfx/render/item_draw.hpp>
#include <zarn_3d/core/items/model_light.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/core/scene_random.hpp>
#include <zarn_3d/core/map/terrain.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>

namespace zarn_3d::character {
struct CharacterEffects;
}
namespace zarn_3d::water {
struct RippleWater;
}

namespace zarn_3d::model_effects {

using Vec3 = std::array<float, 3>;
using gfx::TextureId;
// The model id of a model effect (174 to 378), an effect kind (1957 and
// up) for decals and emitters, or an item model (634 + group x 512 + index).
using ModelKind = std::uint16_t;

// An item a slot carries (its model is drawn for kinds 272 and 279).
struct ItemRef {
  std::uint8_t group = 0;
  std::uint8_t index = 0;
  friend bool operator==(const ItemRef&, const ItemRef&) = default;
};

// What a creator fills and hands to ModelEffects::create. A creator with
// nothing to say leaves the defaults: no owner, no target, no item.
struct ModelEffectRequest {
  std::optional<std::uint64_t> owner;   // a slot of the same pool
  std::optional<std::uint16_t> target;  // a character or monster by object id
  std::optional<ItemRef> item;
  Vec3 position{};
  Vec3 angle{};  // degrees
  Vec3 light{};
  std::int32_t sub_kind = 0;
  ModelKind kind = 0;
  std::uint16_t source_type = 0;  // e.g. the monster type that made it; handed on to children
  std::int16_t extra = 0;         // per-kind argument (counts, heights, sizes)
  std::uint8_t flag_a = 0;
  std::uint8_t flag_b = 0;
};

// One slot. Fields named per kind are written by a kind's set-up and read
// by its update and draw.
struct ModelEffect {
  std::optional<std::uint64_t> owner;
  model::ActionState action{};
  std::optional<std::uint16_t> target;
  std::optional<ItemRef> item;
  std::int32_t sub_kind = 0;
  float scale = 0.9f;
  Vec3 position{};
  Vec3 angle{};
  Vec3 light{};
  std::int32_t life = 0;          // ticks left; the slot ends at 0 or below
  std::int32_t hidden_mesh = -1;  // -1 none; -2 the generic model pass skips the slot
  std::int32_t texture_mesh = -1;
  float brightness = 1;
  float texture_scroll = 0;
  float alpha = 1;
  float anim_speed = 0.3f;  // frames per tick
  Vec3 velocity{};          // in the slot's own frame
  float fall_speed = 0;
  float param_a = 0;
  Vec3 angle2{};
  Vec3 base{};
  Vec3 point_a{};
  Vec3 point_b{};
  float param_b = 0;
  float time_mark = 0;  // ms
  ModelKind kind = 0;
  std::uint16_t source_type = 0;
  std::int16_t extra = 0;
  bool alive = false;
  std::uint8_t flag_cb = 0;
  bool anim_done = false;
  std::uint8_t flag_cd = 0;
  std::uint8_t flag_ce = 0;  // arrows: 1 = no hit test of its own
  std::uint8_t flag_cf = 0;
  std::uint8_t toggle = 0;
  bool full_terrain_light = true;  // false: a tenth of the ground light
  std::uint8_t flag_a = 0;
  std::uint8_t flag_b = 0;
  std::uint8_t flag_d4 = 0;
};

// What a trail following a model effect may ask of it: the trails' own record.
using ModelEffectState = effects::ModelEffectState;

struct EffectModel {
  ModelKind kind = 0;
  model::Model model;
};

// A texture the chrome and shine passes hand to every model draw.
struct PoolTexture {
  bool loaded = false;
  TextureId id = 0;
  friend bool operator==(const PoolTexture&, const PoolTexture&) = default;
};

// Where effect models and the pool's textures come from: the texture
// context over the data source, or (in tests) models built in memory.
class EffectModelLoader {
 public:
  virtual ~EffectModelLoader() = default;
  // Errors are the model loader's text.
  virtual std::expected<model::Model, std::string> load_model(std::string_view folder, std::string_view file,
                                                              std::string_view texture_folder) = 0;
  // filter: 0 nearest, 1 linear; address: 0 clamp, 1 repeat.
  virtual std::optional<TextureId> load_texture(std::string_view path, std::uint8_t filter,
                                                std::uint8_t address) = 0;
};

class ContextModelLoader final : public EffectModelLoader {
 public:
  explicit ContextModelLoader(texture::TextureContext ctx) : ctx_(ctx) {}
  std::expected<model::Model, std::string> load_model(std::string_view folder, std::string_view file,
                                                      std::string_view texture_folder) override;
  std::optional<TextureId> load_texture(std::string_view path, std::uint8_t filter, std::uint8_t address) override;

 private:
  texture::TextureContext ctx_;
};

// One row of the effect-model load table.
struct ModelRow {
  std::string_view folder;
  std::string_view file;
  ModelKind kind = 0;
  std::string_view texture_folder;  // empty: the model's own folder
};
// The rows a map loads, in load order.
std::vector<ModelRow> model_rows(std::uint8_t map);

struct Created {
  bool created = false;
  std::size_t slot = 0;
  friend bool operator==(const Created&, const Created&) = default;
};

// What a ranged attack hands to create_arrows. Item codes are 634 + group
// x 512 + index; an empty hand is all bits set.
struct ArrowShot {
  std::optional<std::uint16_t> target;  // callers give the shooter's own id
  Vec3 position{};
  float heading = 0;  // degrees
  Vec3 light{};
  std::uint32_t first_hand = 0xffffffffu;
  std::uint32_t second_hand = 0xffffffffu;
};

struct ArrowAngles {
  std::vector<float> headings;
  float returned = 0;  // the shooter's new heading
};
ArrowAngles arrow_angles(float heading, bool multi_shot, std::uint8_t skill, std::uint32_t first_hand,
                         std::uint32_t second_hand);

// What the scene answers the update about its characters and monsters;
// the defaults know nobody (the character and login scenes' answers).
class ModelEffectLookups {
 public:
  struct Pose {
    Vec3 position{};
    float heading = 0;  // degrees
  };
  virtual ~ModelEffectLookups() = default;
  virtual std::optional<Pose> entity_pose(std::uint16_t) const { return std::nullopt; }
  // A point in the frame of the character's right hand, relative to the
  // character's position.
  virtual std::optional<Vec3> hand_point(std::uint16_t, const Vec3&) const { return std::nullopt; }
  // Someone within `distance` of the point in x and y; mode 1 skips `id`.
  virtual bool anyone_near(float, std::int16_t, std::uint16_t, const Vec3&) const { return false; }
  virtual std::uint8_t character_byte(std::uint16_t) const { return 0; }
};

// Borrowed for one update call.
struct ModelEffectUpdate {
  SceneRandom& random;
  effects::Effects& effects;
  const ModelEffectLookups& lookups;
  float& shake;  // the camera's pitch offset, degrees
  terrain::Terrain* terrain = nullptr;
  float time = 0;  // ms
  Vec3 focus{};    // the hero's position
  std::uint8_t map = 0;
  water::RippleWater* water = nullptr;  // maps with ripple water
};

// The model calls of the draw pass: the real one forwards to Model, tests
// record what they were asked.
class EffectModelPass {
 public:
  virtual ~EffectModelPass() = default;
  virtual void animate(const model::Model& model, model::ModelPose& pose, const model::ActionState& action,
                       const model::BoneMatrix& root) = 0;
  virtual void transform(const model::Model& model, model::ModelPose& pose, float scale, const Vec3& position,
                         bool lit) = 0;
  virtual void draw(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                    const model::ModelDraw& draw) = 0;
  // The second, shrunken pass of a model over the bones already posed.
  virtual void transform_and_draw(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
                                  float bone_scale, float scale, const Vec3& position, const model::ModelDraw& draw);
  // A flat mark on the ground.
  virtual void decal(const terrain::Terrain& terrain, gfx::DrawList& list, const terrain::Decal& decal);
};
class DirectModelPass final : public EffectModelPass {
 public:
  void animate(const model::Model& model, model::ModelPose& pose, const model::ActionState& action,
               const model::BoneMatrix& root) override;
  void transform(const model::Model& model, model::ModelPose& pose, float scale, const Vec3& position,
                 bool lit) override;
  void draw(const model::Model& model, gfx::DrawList& list, model::ModelPose& pose,
            const model::ModelDraw& draw) override;
};

// Borrowed for one draw call.
struct ModelEffectDraw {
  gfx::DrawList& list;
  model::ModelPose& pose;  // one scratch pose for every slot
  const terrain::Terrain* terrain;
  const camera::ViewVolume& view;
  effects::Effects& effects;
  SceneRandom& random;
  EffectModelPass& pass;
  float time = 0;           // ms
  std::uint32_t ticks = 0;  // ticks run this frame: per-tick fades and puffs happen that often
  // The scene's loaded item models by group and index (carried items);
  // the default knows none.
  effects::Lookup<const model::Model*(std::uint8_t, std::uint8_t)> item_models{};
};

class ModelEffects;
// The ordinary lit pass of one slot's model.
void draw_effect_model(const ModelEffects& pool, const ModelEffect& slot, const model::Model& model,
                       ModelEffectDraw& d);
// The slot's item (kinds 272 and 279) at the given angles and place, lit by
// the ground and its own light; nothing without an item or its model.
void draw_carried_item(const ModelEffect& slot, const Vec3& angle, const Vec3& position, ModelEffectDraw& d);
// Two glows (1987 and 2038) at each of two posed bones, pulsing with the
// draw's time; a bone past the pose glows at the slot's position.
void bone_glows(const ModelEffect& slot, ModelEffectDraw& d, std::size_t bone_a, std::size_t bone_b);

class ModelEffects {
 public:
  static constexpr std::size_t slots = 200;

  // Free slots, no models, no textures (the character and login scenes).
  ModelEffects();
  static ModelEffects empty() { return ModelEffects(); }
  // The effect models and textures of the map; a model that does not load
  // is left out with one warning.
  ModelEffects(EffectModelLoader& loader, std::uint8_t map);

  // ---- creation ----
  // The first free slot, set up for its kind; created is false when the
  // pool is full or the kind and sub-kind have no set-up (the slot is then
  // free again).
  Created create(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                 const ModelEffectRequest& request);
  void create_on_object(SceneRandom& random, const terrain::Terrain* terrain, ModelKind kind, const Vec3& position,
                        const Vec3& angle, const Vec3& light, std::int32_t sub_kind, std::uint16_t target,
                        std::uint16_t source_type);
  Created create_at_time(SceneRandom& random, ModelKind kind, const Vec3& position, const Vec3& angle,
                         const Vec3& light, std::int32_t sub_kind, std::optional<std::uint16_t> target, float time);
  Created create_flagged(SceneRandom& random, const terrain::Terrain* terrain, ModelKind kind, const Vec3& position,
                         const Vec3& angle, const Vec3& light, std::int32_t sub_kind);
  Created create_butterfly(SceneRandom& random, const terrain::Terrain* terrain, const Vec3& position,
                           const Vec3& angle, const Vec3& light, std::int32_t sub_kind, float speed);
  void create_with_target(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                          ModelKind kind, const Vec3& position, const Vec3& angle, const Vec3& light,
                          std::int32_t sub_kind, std::optional<std::uint16_t> target);
  void create_with_extra(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                         ModelKind kind, const Vec3& position, const Vec3& angle, const Vec3& light,
                         std::int32_t sub_kind, std::optional<std::uint16_t> target, std::int16_t extra,
                         std::uint8_t flag_a);
  void create_targeted(SceneRandom& random, const terrain::Terrain* terrain, ModelKind kind, const Vec3& position,
                       const Vec3& angle, const Vec3& light, std::int32_t sub_kind,
                       std::optional<std::uint16_t> target);
  void create_bare(SceneRandom& random, ModelKind kind, const Vec3& position, const Vec3& angle, const Vec3& light,
                   std::optional<std::uint16_t> target, std::optional<ItemRef> item);

  // A ground smash: 8 explosions and 16 stones on a ring of 220.
  void create_stone_ring(SceneRandom& random, float time, const terrain::Terrain* terrain, effects::Effects& effects,
                         const Vec3& centre);
  // A volley with the arrow models the hands choose; the shooter's new
  // heading.
  float create_arrows(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                      const ArrowShot& shot, bool multi_shot, std::uint8_t skill);
  // Now and then (one in n) a stone falls near the slot; pushed onto
  // `out` for the caller to create after its own step.
  static void queue_falling_stone(std::int32_t life, std::uint16_t n, const ModelEffect& slot, SceneRandom& random,
                                  std::vector<ModelEffectRequest>& out);

  // ---- one 40 ms tick ----
  // Every live slot in index order: owner, flicker, the kind's behaviour,
  // the requests it made, animation, motion and life.
  void update(ModelEffectUpdate& u);

  // ---- drawing, once a frame ----
  // Every live slot in view: its model with the kind's extra passes, or
  // the sprite requests of kinds 2017 and 2018.
  void draw(ModelEffectDraw& d);
  // The ground marks (2017, 2071, 2072, 2095, 2296) and 2072's ring of
  // upright quads, drawn early, before characters and monsters. Read only.
  void draw_decals(gfx::DrawList& list, const terrain::Terrain& terrain, const camera::ViewVolume& view,
                   const effects::Effects& effects, float time, EffectModelPass& pass) const;
  void draw_decals(gfx::DrawList& list, const terrain::Terrain& terrain, const camera::ViewVolume& view,
                   const effects::Effects& effects, float time) const;

  // ---- queries ----
  std::optional<Vec3> position_of(std::uint64_t slot) const;
  std::optional<ModelEffectState> state_of(std::uint64_t slot) const;
  // One record of the trail update's queue.
  void apply_move(const effects::ModelEffectMove& move);
  // Objects held by kind 2074 (sub-kinds 1 and 2), in slot order; the list
  // is kept storage, valid until the next call.
  std::span<const std::uint16_t> held_object_ids();

  const model::Model* model_of(ModelKind kind) const;
  std::span<const EffectModel> models() const { return models_; }
  const std::array<PoolTexture, 4>& textures() const { return textures_; }  // chrome01, chrome02, chrome06, shiny01

  std::span<const ModelEffect> effects() const { return slots_; }
  std::span<ModelEffect> effects() { return slots_; }

 private:
  std::vector<ModelEffect> slots_;
  std::vector<EffectModel> models_;
  std::array<PoolTexture, 4> textures_{};
  std::vector<std::uint16_t> held_;
  std::vector<ModelEffectRequest> pending_;  // one slot's requests; storage kept between calls
};

// One tick of the effect pools of a scene without a world (the login and
// character scenes), borrowed for the call: the characters on show are all
// the trails can follow.
struct ShowTick {
  SceneRandom& random;
  effects::Effects& effects;
  terrain::Terrain* terrain = nullptr;  // the ground of trails and sprites
  // The ground the model effects stand on; none keeps them off it.
  terrain::Terrain* pool_ground = nullptr;
  float time = 0;  // ms
  std::int32_t tick = 0;
  std::uint8_t map = 0;
  // Where a character on show stands and faces, for the model effects.
  effects::Lookup<std::optional<ModelEffectLookups::Pose>(std::uint16_t)> entity_pose{};
  effects::Lookup<std::optional<Vec3>(effects::EffectTarget)> locate{};
  effects::ActionLookup action_of{};
  std::span<objects::MapObject> objects{};
};
// The model effects, which know only where the characters on show stand,
// then the trails, then the sprites. What a trail asks of a world (model
// effects to make, model effects to carry) has no world here: it is
// dropped, and the queued moves are cleared unapplied.
void tick_show(ModelEffects& pool, const ShowTick& t);

// What an item draw asks of the model effects; handed to draw_item_model as
// its particle sink and turned into ModelEffects::create calls after it.
struct RequestCollector final : item_draw::ParticleSink {
  effects::Effects* effects = nullptr;
  ModelEffects* model_effects = nullptr;
  SceneRandom* random = nullptr;
  std::uint32_t frame_ticks = 0;
  Vec3 position{};
  float scale = 1;
  std::vector<ModelEffectRequest> requests;
  Vec3 angle{};  // the item's angles, degrees ((0, 0, 0) for hand items)
};
// The collector is what an item's particles are handed.
using ItemParticleContext = RequestCollector;

// The model effects' share of item drawing: the particles of the items
// that throw them (through a RequestCollector sink; any other sink gets
// none) and the extra passes of the items drawn in layers.
class ItemModelEffects final : public item_draw::ItemEffects {
 public:
  void item_particles(item_draw::ParticleSink& sink, std::uint32_t kind, item_draw::ItemInstance& instance,
                      float time) override;
  void item_extra_passes(const model::Model& model, std::uint32_t kind, gfx::DrawList& list, model::ModelPose& pose,
                         const item_draw::ExtraDraw& extra, float alpha, std::uint32_t flags) override;
};
// Two eye glows (1983) at bones a and b, placed without the item's scale.
void eye_glows(ItemParticleContext& context, std::span<const model::BoneMatrix> bones, float time, std::size_t a,
               std::size_t b);
// Starts what a collector gathered, in order, in its pools (nothing
// without them): the kind, sub-kind, place, angles and light of each.
void create_collected(const RequestCollector& collector);

// Six points of a posed player body and its root frame; a point is absent
// when the body has too few bones for it.
struct BodyPoints {
  std::optional<Vec3> bone33, bone27, bone26, bone42, bone36, bone35;
  std::optional<model::BoneMatrix> root;  // bone 0 as posed
  Vec3 position{};
  float scale = 1;
};
BodyPoints body_points(std::span<const model::BoneMatrix> bones, const Vec3& position, float scale);

// What the body passes read of the drawn character.
struct CharacterEffectContext {
  const character::Gear& gear;
  std::uint64_t action = 0;
  std::uint32_t* sparkle_counter = nullptr;  // none: the character keeps no set sparkle count
  float alpha = 1;
  Vec3 position{};
  Vec3 angle{};  // (0, 0, heading), degrees
  std::uint32_t effect_flags = 0;
  std::uint8_t map = 0;
  std::uint8_t class_byte = 0;
};

// The glow colour of a full set, by the boots' index in group 11; other
// indices glow orange.
Vec3 set_colour(std::uint8_t boots_index);
// The crown colour of the sets whose boots are indices 29 to 33.
std::optional<Vec3> crown_colour(std::uint8_t boots_index);

// Effect flag 4: pulsing glows at the body points and five spirit trails
// that follow the character while none of sub-kind 4 or 9 does.
void body_glow(const CharacterEffectContext& context, const BodyPoints& points,
               character::CharacterEffects& frame);
// A full armour set of level 9 and up glows in its colour; from level 10
// crowns, flares and flare trails; every hundred standing ticks a small
// model effect 1957.
void gear_level_sparkles(const CharacterEffectContext& context, const BodyPoints& points,
                         character::CharacterEffects& frame);

// The per-model light of item models (<zarn_3d/core/items/model_light.hpp>):
// the drawing code puts its last four fields into the draw's blend mesh,
// blend light, scroll and hidden mesh.
using items::ItemModelLight;
using items::item_model_light;

}  // namespace zarn_3d::model_effects
