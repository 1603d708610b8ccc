// Fifty ticks and frames of a small seeded scene (fires, smoke, sparks,
// explosions, clouds over an object, a flare that follows a character,
// requests), recorded line by line: what each creation made, the final
// random state and a digest of every frame's draw list. The record lives
// beside the goldens (effects_scene.txt, rewritten by ZARN_UPDATE_GOLDENS=1),
// so any change in the order of draws or in a kind's numbers shows up here.

#include <gtest/gtest.h>

#include <kit/records.hpp>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/map/objects.hpp>
#include <zarn_3d/core/map/terrain.hpp>

#include <kit/effects.hpp>

namespace zarn_3d::effects {
namespace {

// The first and third rows hold 0.8 and 0.6, and 0.64 + 0.36 = 1, so this is a pure turn about y
// with no scaling or shift.
constexpr gfx::Mat4 view{0.8f, 0, 0.6f, 0, 0, 1, 0, 0, -0.6f, 0, 0.8f, 0, 0, 0, 0, 1};

// The draw list into the digest: positions, texture places and colours,
// then each batch's state, texture and length.
void add_list(test::RecordDigest& digest, const gfx::DrawList& list) {
  for (const auto& v : list.vertices) {
    digest.add(v.pos);
    digest.add(v.uv);
    digest.add(v.color);
  }
  for (const auto& c : list.commands) {
    // Commands of other types are passed over, so a change to them alone leaves the digest as it
    // was.
    if (const auto* b = std::get_if<gfx::Batch>(&c)) {
      digest.add(static_cast<std::int64_t>(b->state.pack()));
      digest.add(static_cast<std::int64_t>(b->texture));
      digest.add(static_cast<std::int64_t>(b->end - b->first));
    }
  }
}

// Returns the whole record as text. Loader, pool, random source and terrain are all local, so a
// second call in the same process starts from the same state and must give the same string.
std::string run_scene() {
  test::MemoryTextureLoader loader;
  for (const char* path : {"Effect\\Fire01.jpg", "Effect\\smoke01.jpg", "Effect\\Spark02.jpg",
                           "Effect\\Explotion01.jpg", "Effect\\clouds.jpg", "Effect\\Flare.jpg",
                           "Effect\\flare01.jpg", "Effect\\blood.tga"}) {
    // The third field says whether the picture has alpha. It comes from the file ending, so of
    // these eight only blood.tga has it.
    loader.add(path, {64, 32, std::string_view(path).ends_with(".tga")});
  }
  // The constructor reads its texture table through the loader, so the files have to be added
  // before this line.
  Effects fx(loader, 0);
  SceneRandom random{2024};
  terrain::Terrain ground;
  std::ranges::fill(ground.heights, 120.0f);
  std::vector<objects::MapObject> objects(1);
  objects[0].position = {5000, 5000, 150};
  // The last line of the record prints this value again, which shows whether the cloud made for
  // this object has given it back.
  objects[0].effect_state = -2;
  std::uint64_t hero_action = 1;
  // Takes hero_action by reference, so the switch to 15 at tick 20 is seen by that same tick's
  // update. Ids other than 7 have no known action.
  const auto action_of = [&](std::uint16_t id) -> std::optional<std::uint64_t> {
    if (id == 7) return hero_action;
    return std::nullopt;
  };

  std::string out;
  // Writes the sprite as its creation left it, so calls belong before update moves or ends it. A
  // full pool gets a line too, because a refused creation is part of the record.
  const auto made = [&](int tick, std::optional<std::size_t> slot) {
    if (!slot) {
      out += fmt::format("{} full\n", tick);
      return;
    }
    const SpriteEffect& s = fx.sprites()[*slot];
    out += fmt::format("{} slot {} kind {} sub {} life {} at {:.3f} {:.3f} {:.3f}\n", tick, *slot, s.kind, s.sub_kind,
                       s.life, s.position[0], s.position[1], s.position[2]);
  };
  test::RecordDigest digest;
  for (int tick = 1; tick <= 50; ++tick) {
    // Time goes in steps of 40, from 40 at tick 1 to 2000 at tick 50.
    const float now = static_cast<float>(tick) * 40;
    // Never in view: the cloud runs out its 30 ticks and hands the object
    // back its state.
    objects[0].visible = false;
    if (tick == 20) hero_action = 15;
    // Sprites made inside the helpers are read back by their time stamp.
    std::vector<bool> was(fx.sprites().size());
    // The emit and explosion helpers are called for their effect on the pool, so the slots alive
    // beforehand are noted here. A slot that was dead and is alive after them is one they filled.
    // This works because update, which can end sprites, runs only later in the tick.
    for (std::size_t k = 0; k < was.size(); ++k) was[k] = fx.sprites()[k].alive;
    fx.emit_fire_smoke(random, now, &ground, 0, {{5000, 5000, 130}, {0, 0, 0}, {1, 1, 1}}, {0, 0, 20});
    fx.emit_fire_smoke(random, now, &ground, 1, {{5100, 5000, 130}, {0, 0, 45}, {0.6f, 0.6f, 0.6f}}, {10, 0, 40});
    // Fires at ticks 5, 15, 25, 35 and 45. The helpers and creations share one random source, so
    // moving this call changes the values the later ones draw.
    if (tick % 10 == 5) fx.create_explosion(random, now, {5200, 5100, 120});
    for (std::size_t k = 0; k < was.size(); ++k) {
      if (!was[k] && fx.sprites()[k].alive) made(tick, k);
    }
    made(tick, fx.create(random, now, 1982, {5050, 5050, 200}, {0, 0, 0}, {1, 1, 1}, 0, 1));
    made(tick, fx.create(random, now, 2027, {5000, 4900, 140}, {0, 0, 0}, {0.8f, 0.8f, 0.8f}, 1, 1));
    if (tick == 1) {
      made(tick, fx.create_for_object(random, now, 2075, objects[0].position, {}, {0.7f, 0.7f, 0.7f}, 1, 0.5f, 0));
      // Follows id 7, the one id action_of knows, so the action change at tick 20 can reach this
      // sprite.
      made(tick, fx.create_following(random, now, 2056, {5000, 5000, 150}, {}, {1, 1, 1}, 0, 0.6f, 7));
    }
    if (tick % 7 == 0) made(tick, fx.create(random, now, 2013, {4950, 5000, 160}, {0, 0, 90}, {1, 1, 1}, 0, 1));
    // Runs after the tick's creations and before drawing, so a new sprite is already one update
    // old in its first frame.
    fx.update(random, &ground, action_of, now, objects);

    fx.push_sprite_request(1957, {5000, 5000, 180}, 1.5f, {1, 0.5f, 0.2f}, now, 0);
    fx.push_sprite_request(2027, {5000, 5000, 180}, 0.5f, {0.2f, 0.2f, 0.2f}, 0, 1);
    // Each frame gets a fresh list, while the digest runs on over all fifty. One differing frame
    // therefore changes the final number but does not say which frame it was.
    gfx::DrawList list;
    fx.draw_sprite_requests(list, view);
    fx.draw(list, view, now, 0);
    add_list(digest, list);
  }
  out += fmt::format("random {} draws {}\n", random.state, random.draws);
  out += fmt::format("digest {:016x}\n", digest.h);
  out += fmt::format("object state {}\n", objects[0].effect_state);
  return out;
}

// Sixty ticks and frames of every trail family and a fed blur, with fake
// lookups: a hero walking a circle, a model effect it carries, someone near.
std::string run_trail_scene() {
  test::MemoryTextureLoader loader;
  Effects fx(loader, 0);
  for (const std::int32_t kind : {300, 1973, 2056, 2057, 2060, 2061, 2064, 2065, 2066, 2068, 2069, 2084, 2085, 2292,
                                  2299, 1957, 2098, 1973}) {
    // The loader is empty, so the rows are set by hand. The texture number is the remainder plus
    // one, so it is never 0: kind 300 gives 300 % 97 + 1 = 10. Even kinds are additive, odd ones
    // are not, which covers both ways of blending.
    fx.set_texture_row({kind, static_cast<gfx::TextureId>(kind % 97 + 1), 32, 32, kind % 2 == 0});
  }
  // seed_for picks a seed whose first draw is the given value, here 4242.
  SceneRandom random{test::seed_for(4242)};
  terrain::Terrain ground;
  std::ranges::fill(ground.heights, 100.0f);
  Vec3 hero{5000, 5000, 100};
  const EffectTarget me{EffectTarget::Entity, 7};
  const EffectTarget carried{EffectTarget::ModelEffect, 0, 4};
  // The lookups that capture hero do so by reference, so moving it once per tick moves everything
  // tied to it. A joint made with the empty target gets no position from here.
  const auto locate = [&](EffectTarget t) -> std::optional<Vec3> {
    if (t.tag == EffectTarget::Entity && t.id == 7) return hero;
    if (t.tag == EffectTarget::ModelEffect && t.slot == 4) return Vec3{hero[0] + 50, hero[1], hero[2] + 100};
    return std::nullopt;
  };
  const auto point = [&](std::uint16_t id) -> std::optional<Vec3> {
    if (id == 7) return Vec3{hero[0], hero[1], hero[2] + 150};
    return std::nullopt;
  };
  // Slot 4 is the one that the carried target names. Its own target is entity 9, which locate does
  // not know, so a trail that looks one step further finds nothing.
  const auto state = [&](std::uint64_t slot) -> std::optional<ModelEffectState> {
    if (slot != 4) return std::nullopt;
    return ModelEffectState{.target = {EffectTarget::Entity, 9},
                            .position = {hero[0] + 50, hero[1], hero[2] + 300},
                            .base = {hero[0] + 50, hero[1], hero[2]},
                            .angle2 = {0, 10, 30},
                            .point_a = {hero[0], hero[1] + 40, hero[2]},
                            .point_b = {hero[0], hero[1] - 40, hero[2]},
                            .kind = 212};
  };
  const auto action = [](std::uint16_t id) -> std::optional<std::uint64_t> {
    if (id == 7) return 1;
    return std::nullopt;
  };
  const auto flags = [](std::uint16_t id) -> std::uint32_t { return id == 7 ? 8u : 0u; };
  // Measures on the ground plane and ignores height. The hero's circle reaches x 5200 at its
  // nearest, so his distance to this spot runs from 100 to 500.
  const auto near = [&](Vec3 p, float radius, std::uint16_t, std::uint16_t) {
    return std::hypot(p[0] - 5300, p[1] - 5000) < radius;
  };
  struct Make {
    EffectKind kind;
    std::uint32_t sub;
    EffectTarget target;
    float width;
  };
  // The order here is the order of creation, so it decides both the slots and the random values
  // each trail gets. Inserting or moving an entry changes the record for those after it.
  const Make makes[] = {{300, 0, me, 20},       {300, 2, me, 20},     {300, 4, me, 20},      {1957, 1, {}, 10},
                        {1973, 1, me, 10},      {2068, 0, me, 10},    {2027, 0, carried, 8}, {2056, 0, me, 12},
                        {2056, 7, me, 30},      {2056, 11, carried, 30}, {2056, 12, me, 20}, {2084, 19, me, 20},
                        {2057, 0, carried, 10}, {2057, 5, me, 20},    {2057, 7, me, 20},     {2057, 14, carried, 20},
                        {2060, 0, me, 80},      {2060, 2, me, 20},    {2060, 3, me, 20},     {2060, 13, me, 20},
                        {2060, 15, carried, 20}, {2299, 18, carried, 20}, {2060, 8, {}, 20}, {2299, 9, {}, 20},
                        {2061, 0, me, 50},      {2061, 6, {}, 10},    {2061, 7, {}, 10},     {2061, 19, {}, 10},
                        {2062, 0, {}, 30},      {2062, 2, {}, 30},    {2062, 8, {}, 30},     {2062, 11, {}, 30},
                        {2064, 3, {}, 2},       {2065, 0, me, 10},    {2065, 16, me, 10},    {2065, 5, carried, 10},
                        {2066, 2, me, 10},      {2066, 8, me, 10},    {2066, 9, me, 10},     {2069, 0, {}, 10},
                        {2085, 0, {}, 20},      {2085, 1, {}, 20},    {2085, 4, {}, 20},     {2292, 0, {}, 20}};
  std::string out;
  test::RecordDigest digest;
  for (int tick = 1; tick <= 60; ++tick) {
    const float now = static_cast<float>(tick) * 40;
    const float turn = static_cast<float>(tick) * 0.1f;
    // The angle grows by 0.1 radians a tick and ends at 6.0, just short of a full circle.
    hero = {5000 + 200 * std::cos(turn), 5000 + 200 * std::sin(turn), 100};
    // True at ticks 1, 21 and 41, so later rounds are made while trails of earlier ones may still
    // hold slots.
    if (tick % 20 == 1) {
      for (const Make& m : makes) {
        const auto slot = fx.create_joint(random, m.kind, {hero[0] - 300, hero[1], 150},
                                          {hero[0] + 300, hero[1] + 100, 120}, {0, 0, 30}, m.sub, m.target, m.width);
        if (slot) out += fmt::format("{} slot {} kind {} sub {} life {}\n", tick, *slot, m.kind, m.sub,
                                     fx.joints()[*slot].life);
      }
    }
    // Four blur points a tick, 0.05 radians apart. The hero turns 0.1 per tick, so the last two
    // angles are those the next tick begins with, seen from a hero who has moved on.
    for (int k = 0; k < 4; ++k) {
      const float a = turn + static_cast<float>(k) * 0.05f;
      fx.add_blur(3, 0, {hero[0], hero[1], 150}, {hero[0] + 60 * std::cos(a), hero[1] + 60 * std::sin(a), 160},
                  {1, 0.8f, 0.6f}, 1, false, 0);
    }
    fx.update_blurs();
    // Built anew each tick because time and tick are stored in it. The lookups themselves stay the
    // same.
    JointContext ctx{.random = random, .locate = locate, .character_point = point, .model_effect_state = state,
                     .action_of = action, .character_flags = flags, .anyone_near = near, .terrain = &ground,
                     .time = now, .tick = tick};
    // update_joints hands back the spawns it wants, and this scene only writes them down without
    // making them.
    for (const JointSpawn& s : fx.update_joints(ctx)) {
      out += fmt::format("{} spawn {} {} at {:.2f} {:.2f} {:.2f}\n", tick, s.kind, s.sub_kind, s.position[0],
                         s.position[1], s.position[2]);
    }
    for (const ModelEffectMove& m : fx.model_moves) {
      out += fmt::format("{} move {} keep {} at {:.2f} {:.2f} {:.2f}\n", tick, m.slot, m.keep, m.position[0],
                         m.position[1], m.position[2]);
    }
    // Emptied by hand, like the sounds below, so that each tick's lines show that tick's moves and
    // sounds alone.
    fx.model_moves.clear();
    std::int64_t alive = 0, sections = 0;
    for (const Joint& j : fx.joints()) {
      if (!j.alive) continue;
      ++alive;
      sections += j.segment_count;
    }
    out += fmt::format("{} trails {} sections {} sounds {}\n", tick, alive, sections, fx.sounds.ids().size());
    fx.sounds.clear();
    gfx::DrawList list;
    fx.draw_joints(list, now);
    fx.draw_blurs(list);
    // The scene pushes no requests itself, so whatever is drawn here was pushed by the calls on
    // fx.
    fx.draw_sprite_requests(list, view);
    add_list(digest, list);
  }
  out += fmt::format("random {} draws {}\n", random.state, random.draws);
  out += fmt::format("digest {:016x}\n", digest.h);
  return out;
}

TEST(EffectsScene, TrailsMatchTheirRecord) {
  const std::string actual = run_trail_scene();
  // Two runs are compared first, so a result that varies from run to run shows as its own failure
  // and is not mistaken for a changed record.
  EXPECT_EQ(actual, run_trail_scene()) << "the same seed makes the same scene";
  zarn_3d::test::expect_matches_record(actual, std::filesystem::path(ZARN_GOLDEN_DIR) / "effects_trails_scene.txt");
}

TEST(EffectsScene, MatchesItsRecord) {
  const std::string actual = run_scene();
  // Both checks are EXPECT, so the comparison with the stored file still runs when the two runs
  // differ.
  EXPECT_EQ(actual, run_scene()) << "the same seed makes the same scene";
  zarn_3d::test::expect_matches_record(actual, std::filesystem::path(ZARN_GOLDEN_DIR) / "effects_scene.txt");
}

}  // namespace
}  // namespace zarn_3d::effects
