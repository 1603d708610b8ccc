// Sixty ticks and frames of a small seeded scene of model effects (a stone
// ring, two volleys of arrows, the creature that cracks the ground, a
// circle quake, coffin lids, the spawner of winged heads and birds and the
// figure it releases, and a lightning item 6814 lying on the ground that
// throws its particles every frame), recorded line by line: each slot a tick made, what
// every tick left in the pools, a digest of the model passes and the
// sprite requests of each frame, and the final random state. The record
// lives beside the goldens (model_effects_scene.txt, rewritten by
// ZARN_UPDATE_GOLDENS=1), so any change in the order of draws or in a
// kind's numbers shows up here.

#include <gtest/gtest.h>

#include <kit/records.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/gfx/model_effects.hpp>

#include <kit/objects.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::model_effects {
namespace {

// Every effect model is a box with one action of eight keys.
class BoxLoader final : public EffectModelLoader {
 public:
  std::expected<model::Model, std::string> load_model(std::string_view, std::string_view, std::string_view) override {
    return model::Model::from_bmd(test::object_model("Box", {{0, {0, 0, 20}, {20, 20, 20}, "box.jpg"}}, 1, 8));
  }
  std::optional<TextureId> load_texture(std::string_view, std::uint8_t, std::uint8_t) override { return 41; }
};

using Digest = test::RecordDigest;

struct DigestPass final : EffectModelPass {
  Digest& digest;
  std::int64_t passes = 0;
  Vec3 placed{};
  explicit DigestPass(Digest& d) : digest(d) {}
  void animate(const model::Model&, model::ModelPose&, const model::ActionState& action,
               const model::BoneMatrix&) override {
    digest.add(static_cast<std::int64_t>(action.action));
    digest.add(action.frame);
  }
  void transform(const model::Model&, model::ModelPose&, float scale, const Vec3& position, bool lit) override {
    placed = position;
    digest.add(scale);
    digest.add(static_cast<std::int64_t>(lit));
  }
  void draw(const model::Model&, gfx::DrawList&, model::ModelPose&, const model::ModelDraw& d) override {
    ++passes;
    digest.add(static_cast<std::int64_t>(d.flags));
    digest.add(d.light);
    digest.add(d.alpha);
    digest.add(placed);
  }
};

constexpr std::uint16_t shooter = 1, monster = 9;
constexpr Vec3 centre{12800, 12800, 100};

// The shooter stands west of the centre; a monster walks a circle about it.
struct Scene final : ModelEffectLookups {
  Vec3 monster_at{};
  std::optional<Pose> entity_pose(std::uint16_t id) const override {
    if (id == shooter) return Pose{{centre[0] - 400, centre[1], 100}, 90};
    if (id == monster) return Pose{monster_at, 45};
    return std::nullopt;
  }
  bool anyone_near(float distance, std::int16_t mode, std::uint16_t id, const Vec3& p) const override {
    if (mode == 1 && id == monster) return false;
    return std::hypot(p[0] - monster_at[0], p[1] - monster_at[1]) < distance;
  }
};

ModelEffectRequest at_centre(ModelKind kind, std::int32_t sub_kind, const Vec3& offset) {
  ModelEffectRequest q;
  q.kind = kind;
  q.sub_kind = sub_kind;
  q.position = {centre[0] + offset[0], centre[1] + offset[1], centre[2] + offset[2]};
  q.light = {1, 1, 1};
  return q;
}

std::string run_scene() {
  BoxLoader loader;
  ModelEffects pool(loader, 0);
  effects::Effects fx;
  SceneRandom random{2026};
  Scene scene;
  terrain::Terrain ground;
  std::ranges::fill(ground.heights, centre[2]);
  float shake = 0;
  Digest digest;
  DigestPass pass(digest);
  model::ModelPose pose;
  const camera::ViewVolume view = test::square_volume(100, 100, 156, 156);
  std::string out;

  const auto volley = [&](float heading, std::uint32_t first, std::uint32_t second) {
    ArrowShot shot;
    shot.target = shooter;
    shot.position = {centre[0] - 400, centre[1], 200};
    shot.heading = heading;
    shot.light = {1, 1, 1};
    shot.first_hand = first;
    shot.second_hand = second;
    pool.create_arrows(random, &ground, &fx, shot, true, 0);
  };
  const auto make = [&](const ModelEffectRequest& q) { pool.create(random, &ground, &fx, q); };
  // The ground item's pose: bone k stands k units up, enough bones for
  // every one the item reads.
  ItemModelEffects item_effects;
  item_draw::ItemInstance lying;
  lying.pose.bones.assign(108, model::BoneMatrix::identity());
  for (std::size_t k = 0; k < lying.pose.bones.size(); ++k) lying.pose.bones[k].m[2][3] = static_cast<float>(k);

  for (int tick = 1; tick <= 60; ++tick) {
    const float now = static_cast<float>(tick) * 40;
    const float turn = static_cast<float>(tick) * 0.1f;
    scene.monster_at = {centre[0] + 250 * std::cos(turn), centre[1] + 250 * std::sin(turn), centre[2]};
    std::vector<std::pair<bool, std::int32_t>> before;
    for (const ModelEffect& e : pool.effects()) before.emplace_back(e.alive, e.kind);

    if (tick == 1) {
      pool.create_stone_ring(random, now, &ground, fx, centre);
      volley(90, 2700, 0xffffffffu);
      ModelEffectRequest creature = at_centre(279, 0, {300, 0, 0});
      creature.target = monster;
      make(creature);
      make(at_centre(222, 0, {-200, 200, 0}));
    }
    if (tick == 5) {
      make(at_centre(295, 0, {0, -300, 0}));
      make(at_centre(296, 0, {50, -300, 0}));
      make(at_centre(296, 1, {-50, -300, 0}));
    }
    if (tick == 10) {
      make(at_centre(325, 2, {0, 400, 300}));
      make(at_centre(325, 1, {200, 400, 300}));
      make(at_centre(325, 0, {-200, 400, 300}));
    }
    if (tick == 30) volley(100, 2690, 2702);

    ground.reset_light();
    ModelEffectUpdate u{random, fx, scene, shake, &ground, now, {centre[0] - 400, centre[1], 100}, 0, nullptr};
    pool.update(u);

    const std::span<const ModelEffect> slots = pool.effects();
    std::int64_t live = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const ModelEffect& e = slots[i];
      if (!e.alive) continue;
      ++live;
      if (before[i].first && before[i].second == e.kind) continue;
      out += fmt::format("{} slot {} kind {} sub {} life {} at {:.2f} {:.2f} {:.2f}\n", tick, i, e.kind, e.sub_kind,
                         e.life, e.position[0], e.position[1], e.position[2]);
    }
    const auto sprites = std::ranges::count_if(fx.sprites(), [](const effects::SpriteEffect& s) { return s.alive; });
    const auto trails = std::ranges::count_if(fx.joints(), [](const effects::Joint& j) { return j.alive; });
    const auto requests =
        std::ranges::count_if(fx.sprite_requests(), [](const effects::SpriteRequest& r) { return r.pending; });
    std::string sounds;
    for (std::uint16_t id : fx.sounds.ids()) sounds += fmt::format(" {}", id);
    fx.sounds.clear();

    ItemParticleContext thrown;
    thrown.effects = &fx;
    thrown.model_effects = &pool;
    thrown.random = &random;
    thrown.frame_ticks = 1;
    thrown.position = {centre[0] + 150, centre[1] - 150, centre[2]};
    item_effects.item_particles(thrown, 6814, lying, now);
    create_collected(thrown);

    gfx::DrawList list;
    const std::int64_t passes_before = pass.passes;
    ModelEffectDraw d{list, pose, &ground, view, fx, random, pass, now, 1};
    pool.draw(d);
    for (const effects::SpriteRequest& r : fx.sprite_requests()) {
      if (!r.pending) continue;
      digest.add(static_cast<std::int64_t>(r.kind));
      digest.add(r.position);
      digest.add(r.scale);
      digest.add(r.light);
    }
    fx.draw_sprite_requests(list, gfx::Mat4{});
    out += fmt::format("{} live {} sprites {} trails {} requests {} passes {} shake {:.2f} sounds{}\n", tick, live,
                       sprites, trails, requests, pass.passes - passes_before, shake, sounds);
  }
  out += fmt::format("random {} draws {}\n", random.state, random.draws);
  out += fmt::format("digest {:016x}\n", digest.h);
  return out;
}

TEST(ModelEffectsScene, MatchesItsRecord) {
  const std::string actual = run_scene();
  EXPECT_EQ(actual, run_scene()) << "the same seed makes the same scene";
  zarn_3d::test::expect_matches_record(actual, std::filesystem::path(ZARN_GOLDEN_DIR) / "model_effects_scene.txt");
}

}  // namespace
}  // namespace zarn_3d::model_effects
