#pragma once

// A 3D scene's pool of model effects (BMD models flown or set down as
// effects), the requests item draws hand over for them, and the extra
// passes run over a drawn player body. For now only the creating side
// exists: a create records the request in the first free of the 200 slots
// (nothing when full), nothing is updated or drawn and the body passes draw
// nothing. Each kind's behaviour comes with the model effects themselves.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <zarn_3d/character/gear.hpp>
#include <zarn_3d/effects.hpp>
#include <zarn_3d/item_draw.hpp>
#include <zarn_3d/items/model_light.hpp>
#include <zarn_3d/model.hpp>
#include <zarn_3d/scene_random.hpp>
#include <zarn_3d/terrain.hpp>

namespace zarn_3d::character {
struct CharacterEffects;
}

namespace zarn_3d::model_effects {

using Vec3 = std::array<float, 3>;
// The model id of a model effect, and of item models (634 + item number).
using ModelKind = std::uint16_t;

struct ModelEffectRequest {
  std::optional<std::size_t> owner_slot;
  std::uint16_t target_kind = 0;  // 0 none; else a caster key's tag, or 1 an object by id
  std::uint16_t target_id = 0;
  std::uint32_t word = 0;  // handed on to the kind
  Vec3 position{}, angle{}, light{};
  std::uint32_t sub_kind = 0;
  ModelKind kind = 0;
};

struct ModelEffect {
  bool alive = false;
  ModelEffectRequest request;
  std::int32_t life = 0;
  float fade = 0;
  std::uint8_t flag = 0;  // 1 for the map's props
  float speed = 0;        // of a map's flying props (butterflies)
};

struct Created {
  bool created = false;
  std::size_t slot = 0;
  friend bool operator==(const Created&, const Created&) = default;
};

class ModelEffects {
 public:
  static constexpr std::size_t slots = 200;

  ModelEffects();

  Created create(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                 const ModelEffectRequest& request);
  // The same, with the new slot's flag byte set to 1.
  Created create_flagged(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                         const ModelEffectRequest& request);
  // A map prop's speed; nothing for a slot past the pool.
  void set_speed(std::size_t slot, float speed);

  const std::vector<ModelEffect>& effects() const { return effects_; }

 private:
  std::vector<ModelEffect> effects_;
};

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
};
// Starts what a collector gathered, in order, in its pools (nothing
// without them): the kind, sub-kind, place, angles and light of each.
void create_collected(const RequestCollector& collector);

// Bones 26, 27, 33, 35 and 42 of a posed player skeleton in the world, and
// its root bone's matrix; none when the pose lacks them.
struct BodyPoints {
  std::array<Vec3, 5> points{};
  model::BoneMatrix root;
};
std::optional<BodyPoints> body_points(std::span<const model::BoneMatrix> bones, const Vec3& position, float scale);

// What the body passes read of the drawn character.
struct BodyRecord {
  const character::Gear& gear;
  std::uint64_t action = 0;
  const std::uint32_t* extra_draw_value = nullptr;
  float alpha = 1;
  Vec3 position{};
  float heading = 0;
  std::uint32_t effect_flags = 0;
  std::uint8_t map = 0;
  std::uint8_t class_byte = 0;
};
// The glow at the body points and the sparkles of high-level gear; they
// make nothing yet.
void body_glow(const BodyRecord& record, const BodyPoints& points, character::CharacterEffects& effects);
void gear_level_sparkles(const BodyRecord& record, const BodyPoints& points, character::CharacterEffects& effects);

// The per-model light of item models (<zarn_3d/items/model_light.hpp>):
// the drawing code puts its last four fields into the draw's blend mesh,
// blend light, scroll and hidden mesh.
using items::ItemModelLight;
using items::item_model_light;

}  // namespace zarn_3d::model_effects
