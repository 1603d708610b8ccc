#pragma once

// A 3D scene's pools of sprite effects, trails and one-frame sprite
// requests, allocated once with fixed slot counts. For now only the
// creating side exists: a create records its fields in the first free slot
// (nothing when the pool is full) and nothing is updated or drawn yet; the
// per-kind behaviour, updates and drawing come with the effects themselves.
// Creates take the scene's SceneRandom, which the kinds will draw from.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <zarn_3d/gfx/draw_list.hpp>
#include <zarn_3d/leaves.hpp>
#include <zarn_3d/scene_random.hpp>

namespace zarn_3d::terrain {
struct Terrain;
}

namespace zarn_3d::effects {

using Vec3 = std::array<float, 3>;
// The kind of a sprite effect, trail or ground mark; as a rule an effect
// texture id.
using EffectKind = std::uint32_t;

// What a trail or sprite follows.
struct EffectTarget {
  enum Tag : std::uint16_t { Entity = 0, ModelEffect = 1, None = 2 };
  Tag tag = None;
  std::uint16_t id = 0;  // object id, or model effect slot
  friend bool operator==(const EffectTarget&, const EffectTarget&) = default;
};

struct SpriteEffect {
  bool alive = false;
  float created = 0;  // game time, ms
  EffectKind kind = 0;
  Vec3 position{}, angle{}, light{};
  std::uint32_t sub_kind = 0;
  float scale = 1;
  // Written by callers that fill a record themselves (write_sprite).
  std::int32_t texture_kind = 0;
  std::int32_t life = 0;  // ticks
  Vec3 start_position{};
  bool second = false;
  std::optional<std::uint64_t> owner{};  // the map object it belongs to
};

struct Joint {
  bool alive = false;
  EffectKind kind = 0;
  Vec3 head{}, target_position{}, angle{};
  std::uint32_t sub_kind = 0;
  EffectTarget target;
  float width = 0;
};

// ---- the map environment's share: weather, sounds, texture rows ----

// Sound ids queued during a frame by effects, objects and monsters; the
// world scene plays them in order and empties the queue once a frame.
class SoundQueue {
 public:
  void push(std::uint16_t id) { ids_.push_back(id); }
  const std::vector<std::uint16_t>& ids() const { return ids_; }
  // Keeps the storage for the next frame.
  void clear() { ids_.clear(); }

 private:
  std::vector<std::uint16_t> ids_;
};

// An effect texture: its kind, the texture and its flag bits (bit 0: drawn
// opaque rather than faded by its light).
struct EffectTextureRow {
  std::int32_t kind = 0;
  gfx::TextureId texture = gfx::white_texture;
  std::uint32_t flags = 0;
  friend bool operator==(const EffectTextureRow&, const EffectTextureRow&) = default;
};

// A billboard drawn once, the frame it was asked for.
struct SpriteRequest {
  bool pending = false;
  EffectKind kind = 0;
  std::uint8_t blend = 0;
  float scale = 1;
  Vec3 position{}, colour{};
  float rotation = 0;
};

class Effects {
 public:
  static constexpr std::size_t sprite_slots = 3000;
  static constexpr std::size_t joint_slots = 500;
  static constexpr std::size_t request_slots = 1000;

  Effects();

  // The slot taken, or none when the pool is full.
  std::optional<std::size_t> create(SceneRandom& random, float time, EffectKind kind, const Vec3& position,
                                    const Vec3& angle, const Vec3& light, std::uint32_t sub_kind, float scale);
  std::optional<std::size_t> create_joint(SceneRandom& random, EffectKind kind, const Vec3& head,
                                          const Vec3& target_position, const Vec3& angle, std::uint32_t sub_kind,
                                          EffectTarget target, float width);
  // The first entry not pending takes the request; none when all are.
  std::optional<std::size_t> request_sprite(EffectKind kind, std::uint8_t blend, float scale, const Vec3& position,
                                            const Vec3& colour, float rotation);

  // ---- the map objects' fires ----
  // Where a map object burns or smokes: its place, angles and own light.
  struct ObjectFrame {
    Vec3 position{}, angles{}, light{};
  };
  // A fire (mode 0: kind 2002 now and then, and a glow on the ground within
  // 4 tiles every time when a terrain is given) or smoke (modes 1 and 2:
  // kind 2027 every other time or so) near a point in the object's own
  // frame, jittered by up to 8 units; other modes make nothing but the
  // jitter's draws.
  void emit_fire_smoke(SceneRandom& random, float time, terrain::Terrain* terrain, std::uint8_t mode,
                       const ObjectFrame& object, const Vec3& offset);

  // ---- the map environment's share ----
  // A record as the caller made it, in the first free sprite slot, without
  // the per-kind set-up of create; none when the pool is full.
  std::optional<std::size_t> write_sprite(const SpriteEffect& sprite);
  // Gives a live sprite an owner; nothing for a slot past the pool.
  void set_owner(std::size_t slot, std::uint64_t owner);
  // Replaces the row of the kind, or adds it.
  void set_texture_row(const EffectTextureRow& row);
  const EffectTextureRow* texture_row(std::int32_t kind) const;

  leaves::LeafPool leaves{};
  std::int32_t weather_mode = 0;  // 0 to 2
  std::int32_t rain_counter = 0;  // 0 to 100
  std::uint8_t map = 0;
  SoundQueue sounds;

  const std::vector<SpriteEffect>& sprites() const { return sprites_; }
  const std::vector<Joint>& joints() const { return joints_; }
  const std::vector<SpriteRequest>& sprite_requests() const { return requests_; }

 private:
  std::vector<SpriteEffect> sprites_;
  std::vector<Joint> joints_;
  std::vector<SpriteRequest> requests_;
  std::vector<EffectTextureRow> texture_rows_;
};

}  // namespace zarn_3d::effects
