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

#include <zarn_3d/scene_random.hpp>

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
};

struct Joint {
  bool alive = false;
  EffectKind kind = 0;
  Vec3 head{}, target_position{}, angle{};
  std::uint32_t sub_kind = 0;
  EffectTarget target;
  float width = 0;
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

  const std::vector<SpriteEffect>& sprites() const { return sprites_; }
  const std::vector<Joint>& joints() const { return joints_; }
  const std::vector<SpriteRequest>& sprite_requests() const { return requests_; }

 private:
  std::vector<SpriteEffect> sprites_;
  std::vector<Joint> joints_;
  std::vector<SpriteRequest> requests_;
};

}  // namespace zarn_3d::effects
