// Fifty ticks and frames of a small seeded scene (fires, smoke, sparks,
// explosions, clouds over an object, a flare that follows a character,
// requests), recorded line by line: what each creation made, the final
// random state and a digest of every frame's draw list. The record lives
// beside the goldens (effects_scene.txt, rewritten by ZARN_UPDATE_GOLDENS=1),
// so any change in the order of draws or in a kind's numbers shows up here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/effects.hpp>
#include <zarn_3d/objects.hpp>
#include <zarn_3d/terrain.hpp>

#include <kit/effects.hpp>

namespace zarn_3d::effects {
namespace {

constexpr gfx::Mat4 view{0.8f, 0, 0.6f, 0, 0, 1, 0, 0, -0.6f, 0, 0.8f, 0, 0, 0, 0, 1};

// FNV-1a over the draw list, positions and colours rounded to 1/1000.
struct Digest {
  std::uint64_t h = 1469598103934665603ull;
  void add(std::int64_t v) {
    for (int k = 0; k < 8; ++k) {
      h ^= static_cast<std::uint64_t>(v >> (8 * k)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  void add(float v) { add(static_cast<std::int64_t>(std::llround(static_cast<double>(v) * 1000))); }
  void add(const gfx::DrawList& list) {
    for (const auto& v : list.vertices) {
      for (float c : v.pos) add(c);
      for (float c : v.uv) add(c);
      for (float c : v.color) add(c);
    }
    for (const auto& c : list.commands) {
      if (const auto* b = std::get_if<gfx::Batch>(&c)) {
        add(static_cast<std::int64_t>(b->state.pack()));
        add(static_cast<std::int64_t>(b->texture));
        add(static_cast<std::int64_t>(b->end - b->first));
      }
    }
  }
};

std::string run_scene() {
  test::MemoryTextureLoader loader;
  for (const char* path : {"Effect\\Fire01.jpg", "Effect\\smoke01.jpg", "Effect\\Spark02.jpg",
                           "Effect\\Explotion01.jpg", "Effect\\clouds.jpg", "Effect\\Flare.jpg",
                           "Effect\\flare01.jpg", "Effect\\blood.tga"}) {
    loader.add(path, {64, 32, std::string_view(path).ends_with(".tga")});
  }
  Effects fx(loader, 0);
  SceneRandom random{2024};
  terrain::Terrain ground;
  std::ranges::fill(ground.heights, 120.0f);
  std::vector<objects::MapObject> objects(1);
  objects[0].position = {5000, 5000, 150};
  objects[0].effect_state = -2;
  std::uint64_t hero_action = 1;
  const auto action_of = [&](std::uint16_t id) -> std::optional<std::uint64_t> {
    if (id == 7) return hero_action;
    return std::nullopt;
  };

  std::string out;
  const auto made = [&](int tick, std::optional<std::size_t> slot) {
    if (!slot) {
      out += fmt::format("{} full\n", tick);
      return;
    }
    const SpriteEffect& s = fx.sprites()[*slot];
    out += fmt::format("{} slot {} kind {} sub {} life {} at {:.3f} {:.3f} {:.3f}\n", tick, *slot, s.kind, s.sub_kind,
                       s.life, s.position[0], s.position[1], s.position[2]);
  };
  Digest digest;
  for (int tick = 1; tick <= 50; ++tick) {
    const float now = static_cast<float>(tick) * 40;
    // Never in view: the cloud runs out its 30 ticks and hands the object
    // back its state.
    objects[0].visible = false;
    if (tick == 20) hero_action = 15;
    // Sprites made inside the helpers are read back by their time stamp.
    std::vector<bool> was(fx.sprites().size());
    for (std::size_t k = 0; k < was.size(); ++k) was[k] = fx.sprites()[k].alive;
    fx.emit_fire_smoke(random, now, &ground, 0, {{5000, 5000, 130}, {0, 0, 0}, {1, 1, 1}}, {0, 0, 20});
    fx.emit_fire_smoke(random, now, &ground, 1, {{5100, 5000, 130}, {0, 0, 45}, {0.6f, 0.6f, 0.6f}}, {10, 0, 40});
    if (tick % 10 == 5) fx.create_explosion(random, now, {5200, 5100, 120});
    for (std::size_t k = 0; k < was.size(); ++k) {
      if (!was[k] && fx.sprites()[k].alive) made(tick, k);
    }
    made(tick, fx.create(random, now, 1982, {5050, 5050, 200}, {0, 0, 0}, {1, 1, 1}, 0, 1));
    made(tick, fx.create(random, now, 2027, {5000, 4900, 140}, {0, 0, 0}, {0.8f, 0.8f, 0.8f}, 1, 1));
    if (tick == 1) {
      made(tick, fx.create_for_object(random, now, 2075, objects[0].position, {}, {0.7f, 0.7f, 0.7f}, 1, 0.5f, 0));
      made(tick, fx.create_following(random, now, 2056, {5000, 5000, 150}, {}, {1, 1, 1}, 0, 0.6f, 7));
    }
    if (tick % 7 == 0) made(tick, fx.create(random, now, 2013, {4950, 5000, 160}, {0, 0, 90}, {1, 1, 1}, 0, 1));
    fx.update(random, &ground, action_of, now, objects);

    fx.push_sprite_request(1957, {5000, 5000, 180}, 1.5f, {1, 0.5f, 0.2f}, now, 0);
    fx.push_sprite_request(2027, {5000, 5000, 180}, 0.5f, {0.2f, 0.2f, 0.2f}, 0, 1);
    gfx::DrawList list;
    fx.draw_sprite_requests(list, view);
    fx.draw(list, view, now, 0);
    digest.add(list);
  }
  out += fmt::format("random {} draws {}\n", random.state, random.draws);
  out += fmt::format("digest {:016x}\n", digest.h);
  out += fmt::format("object state {}\n", objects[0].effect_state);
  return out;
}

TEST(EffectsScene, MatchesItsRecord) {
  const std::string actual = run_scene();
  EXPECT_EQ(actual, run_scene()) << "the same seed makes the same scene";
  const std::filesystem::path record = std::filesystem::path(ZARN_GOLDEN_DIR) / "effects_scene.txt";
  const char* rewrite = std::getenv("ZARN_UPDATE_GOLDENS");
  if (rewrite && std::string(rewrite) == "1") {
    std::ofstream(record) << actual;
    std::cout << "record written: " << record.string() << "\n";
    return;
  }
  std::ifstream in(record);
  ASSERT_TRUE(in) << "no record " << record.string() << " (run with ZARN_UPDATE_GOLDENS=1)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str());
}

}  // namespace
}  // namespace zarn_3d::effects
