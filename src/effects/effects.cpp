/*
 * Holds pools of slots for sprites, joints and sprite requests, and a list of texture rows keyed
 * by kind. Creating an entry takes the first free slot of its pool, overwrites it and returns its
 * index; when the pool is full nothing is stored and the result is empty. An entry occupies its
 * slot for as long as its alive or pending flag is set.
 */
#include <zarn_3d/effects.hpp>

#include <algorithm>

#include <zarn_3d/model.hpp>
#include <zarn_3d/terrain.hpp>

namespace zarn_3d::effects {
namespace {

template <class T, class Free>
std::optional<std::size_t> first_free(std::vector<T>& pool, Free&& is_free) {
  const auto it = std::ranges::find_if(pool, is_free);
  if (it == pool.end()) return std::nullopt;
  return static_cast<std::size_t>(it - pool.begin());
}

}  // namespace

// The pools get their full size here and the create functions do not grow them, so a reference to
// one slot stays valid while other slots are filled.
Effects::Effects() : sprites_(sprite_slots), joints_(joint_slots), requests_(request_slots) {}

std::optional<std::size_t> Effects::create(SceneRandom&, float time, EffectKind kind, const Vec3& position,
                                           const Vec3& angle, const Vec3& light, std::uint32_t sub_kind,
                                           float scale) {
  const auto slot = first_free(sprites_, [](const SpriteEffect& s) { return !s.alive; });
  // The whole entry is replaced, so an owner left from the slot's previous use does not carry
  // over. set_owner therefore has to follow creation.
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

// ---- the map objects' fires ----

void Effects::emit_fire_smoke(SceneRandom& random, float time, terrain::Terrain* terrain, std::uint8_t mode,
                              const ObjectFrame& object, const Vec3& offset) {
  // The offset is given in the object's own frame, so it turns with the object before the position
  // is added.
  const Vec3 turned = model::rotate_by_bone(offset, model::rotation_from_angles(object.angles));
  Vec3 at{};
  for (std::size_t c = 0; c < 3; ++c) {
    at[c] = object.position[c] + turned[c] + static_cast<float>((random.next() & 15) - 8);
  }
  if (mode == 0) {
    // Gives a brightness from 0.6 to 1.1, used for both the flame and the ground light.
    const float f = static_cast<float>(random.next() % 6 + 6) * 0.1f;
    const Vec3 light{f, f * 0.6f, f * 0.4f};
    // The value is dropped, but the draw advances the shared random state. Without it the later
    // draws would all shift.
    random.next();
    if (random.next() % 2 == 0) {
      const auto sub_kind = static_cast<std::uint32_t>(random.next() & 3);
      create(random, time, 2002, at, object.angles, light, sub_kind, 1);
    }
    // The ground glows under the fire whether or not a flame was free to show.
    if (terrain) terrain->add_light(at[0], at[1], light, 4);
  } else if (mode == 1 || mode == 2) {
    if (random.next() % 2 == 0) create(random, time, 2027, at, object.angles, object.light, mode == 2 ? 2 : 0, 1);
  }
}

// ---- the map environment's share ----

std::optional<std::size_t> Effects::write_sprite(const SpriteEffect& sprite) {
  const auto slot = first_free(sprites_, [](const SpriteEffect& s) { return !s.alive; });
  // The sprite's own alive flag is copied too: one passed in with alive false leaves the slot
  // free.
  if (slot) sprites_[*slot] = sprite;
  return slot;
}

void Effects::set_owner(std::size_t slot, std::uint64_t owner) {
  if (slot < sprites_.size()) sprites_[slot].owner = owner;
}

void Effects::set_texture_row(const EffectTextureRow& row) {
  // Replacing a row of the same kind keeps one row per kind, so texture_row finds the latest one.
  const auto it = std::ranges::find(texture_rows_, row.kind, &EffectTextureRow::kind);
  if (it != texture_rows_.end()) {
    *it = row;
  } else {
    texture_rows_.push_back(row);
  }
}

// Null when the kind has no row. Look the row up again after set_texture_row, which may overwrite
// or move it.
const EffectTextureRow* Effects::texture_row(std::int32_t kind) const {
  const auto it = std::ranges::find(texture_rows_, kind, &EffectTextureRow::kind);
  return it == texture_rows_.end() ? nullptr : &*it;
}

}  // namespace zarn_3d::effects
