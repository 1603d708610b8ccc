#include <zarn_3d/effects.hpp>

#include <algorithm>

namespace zarn_3d::effects {
namespace {

template <class T, class Free>
std::optional<std::size_t> first_free(std::vector<T>& pool, Free&& is_free) {
  const auto it = std::ranges::find_if(pool, is_free);
  if (it == pool.end()) return std::nullopt;
  return static_cast<std::size_t>(it - pool.begin());
}

}  // namespace

Effects::Effects() : sprites_(sprite_slots), joints_(joint_slots), requests_(request_slots) {}

std::optional<std::size_t> Effects::create(SceneRandom&, float time, EffectKind kind, const Vec3& position,
                                           const Vec3& angle, const Vec3& light, std::uint32_t sub_kind,
                                           float scale) {
  const auto slot = first_free(sprites_, [](const SpriteEffect& s) { return !s.alive; });
  if (slot) sprites_[*slot] = {true, time, kind, position, angle, light, sub_kind, scale};
  return slot;
}

std::optional<std::size_t> Effects::create_joint(SceneRandom&, EffectKind kind, const Vec3& head,
                                                 const Vec3& target_position, const Vec3& angle,
                                                 std::uint32_t sub_kind, EffectTarget target, float width) {
  const auto slot = first_free(joints_, [](const Joint& j) { return !j.alive; });
  if (slot) joints_[*slot] = {true, kind, head, target_position, angle, sub_kind, target, width};
  return slot;
}

std::optional<std::size_t> Effects::request_sprite(EffectKind kind, std::uint8_t blend, float scale,
                                                   const Vec3& position, const Vec3& colour, float rotation) {
  const auto slot = first_free(requests_, [](const SpriteRequest& r) { return !r.pending; });
  if (slot) requests_[*slot] = {true, kind, blend, scale, position, colour, rotation};
  return slot;
}

// ---- the map environment's share ----

std::optional<std::size_t> Effects::write_sprite(const SpriteEffect& sprite) {
  const auto slot = first_free(sprites_, [](const SpriteEffect& s) { return !s.alive; });
  if (slot) sprites_[*slot] = sprite;
  return slot;
}

void Effects::set_owner(std::size_t slot, std::uint64_t owner) {
  if (slot < sprites_.size()) sprites_[slot].owner = owner;
}

void Effects::set_texture_row(const EffectTextureRow& row) {
  const auto it = std::ranges::find(texture_rows_, row.kind, &EffectTextureRow::kind);
  if (it != texture_rows_.end()) {
    *it = row;
  } else {
    texture_rows_.push_back(row);
  }
}

const EffectTextureRow* Effects::texture_row(std::int32_t kind) const {
  const auto it = std::ranges::find(texture_rows_, kind, &EffectTextureRow::kind);
  return it == texture_rows_.end() ? nullptr : &*it;
}

}  // namespace zarn_3d::effects
