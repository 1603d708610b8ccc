/*
 * Gives out places in a pool of model effects and fills them from single or collected requests. A
 * place is free when its effect is not alive, and the returned slot number is what later calls use
 * to reach the effect. A separate helper turns bone matrices into world points on a body.
 */
#include <zarn_3d/model_effects.hpp>

#include <algorithm>

namespace zarn_3d::model_effects {

ModelEffects::ModelEffects() : effects_(slots) {}

Created ModelEffects::create(SceneRandom&, const terrain::Terrain*, effects::Effects*,
                             const ModelEffectRequest& request) {
  const auto it = std::ranges::find_if(effects_, [](const ModelEffect& e) { return !e.alive; });
  // With no dead slot the request is dropped and the default result goes back; a living effect is
  // not evicted.
  if (it == effects_.end()) return {};
  *it = ModelEffect{.alive = true, .request = request, .life = 0, .fade = 0, .flag = 0};
  return {true, static_cast<std::size_t>(it - effects_.begin())};
}

Created ModelEffects::create_flagged(SceneRandom& random, const terrain::Terrain* terrain, effects::Effects* effects,
                                     const ModelEffectRequest& request) {
  const Created made = create(random, terrain, effects, request);
  // The slot number means something only when creation succeeded, hence the test before indexing.
  if (made.created) effects_[made.slot].flag = 1;
  return made;
}

void ModelEffects::set_speed(std::size_t slot, float speed) {
  if (slot < effects_.size()) effects_[slot].speed = speed;
}

void create_collected(const RequestCollector& collector) {
  if (!collector.model_effects || !collector.random) return;
  for (const ModelEffectRequest& r : collector.requests) {
    // Only these five fields are carried over; whatever else the collected request holds stays at
    // its default.
    ModelEffectRequest request;
    request.position = r.position;
    request.angle = r.angle;
    request.light = r.light;
    request.kind = r.kind;
    request.sub_kind = r.sub_kind;
    collector.model_effects->create(*collector.random, nullptr, collector.effects, request);
  }
}

std::optional<BodyPoints> body_points(std::span<const model::BoneMatrix> bones, const Vec3& position, float scale) {
  constexpr std::array<std::size_t, 5> wanted{26, 27, 33, 35, 42};
  // The list is ascending, so testing its last entry covers all five: index 42 needs at least 43
  // bones.
  if (bones.size() <= wanted.back()) return std::nullopt;
  BodyPoints out;
  for (std::size_t k = 0; k < wanted.size(); ++k) {
    const Vec3 t = bones[wanted[k]].translation();
    for (std::size_t c = 0; c < 3; ++c) out.points[k][c] = t[c] * scale + position[c];
  }
  out.root = bones[0];
  return out;
}

void body_glow(const BodyRecord&, const BodyPoints&, character::CharacterEffects&) {}
void gear_level_sparkles(const BodyRecord&, const BodyPoints&, character::CharacterEffects&) {}

}  // namespace zarn_3d::model_effects
