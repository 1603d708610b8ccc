// The world scene's effect pools as the running world uses them: the
// model-effect pool loaded with the map, the lookups the tick answers the
// pools with, the order of the tick's effect steps, and pictures of arrows,
// a stone ring and held sparks through the scene's own frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <zarn_client/log.hpp>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/scenes/world.hpp>
#include <zarn_3d/core/online/session.hpp>
#include <zarn_3d/gfx/render/text.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/effect_models.hpp>
#include <kit/gl.hpp>
#include <kit/world.hpp>

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;
namespace kit = zarn_3d::test;

constexpr std::uint16_t hero_object = 100, archer = 0x4000, beast = 7;
constexpr std::uint64_t bow_shot = 46, swing = 61;

// The player skeleton with two actions of eight keys, so that they reach
// their moments: the bow shot (46) and skill 55's swing (61), in which the
// right hand swings out and up, so what follows the hand moves.
bmd::Bmd long_actions_skeleton() {
  bmd::Bmd b = kit::player_skeleton();
  constexpr std::uint32_t n = 8;
  for (const std::uint64_t action : {bow_shot, swing}) {
    b.actions[action].key_count = n;
    for (std::size_t i = 0; i < b.bones.size(); ++i) {
      auto& keys = b.bones[i].keys[action];
      const bmd::Vec3 still = keys.positions[0];
      std::vector<bmd::Vec3> at(n, still);
      if (action == swing && i == kit::player_bone::right_hand) {
        for (std::uint32_t k = 0; k < n; ++k) {
          const float t = static_cast<float>(k) / (n - 1);
          at[k] = {still[0] - 40 * t, still[1] - 30 * t, still[2] + 160 * t};
        }
      }
      keys = kit::keys(at, std::vector<bmd::Vec3>(n, bmd::Vec3{}));
    }
  }
  return b;
}

kit::DataFiles effect_world_files() {
  kit::DataFiles files = kit::world_files();
  for (auto& [path, bytes] : kit::effect_files()) files[path] = bytes;
  files["Player\\Player.bmd"] = bmd::write_bmd(long_actions_skeleton());
  return files;
}

class WorldEffects : public testing::Test {
 protected:
  void SetUp() override {
    auto made = Ctx::new_headless(std::make_shared<data::MemorySource>(effect_world_files()));
    if (!made) {
      const std::string why = gfx::debug_form(made.error());
      if (kit::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << why;
      GTEST_SKIP() << "no headless OpenGL context on this machine (" << why << "); world tests skipped";
    }
    ctx.emplace(std::move(*made));
  }

  // The offline world on map 0 in the town square, looked at closely from
  // the tile (x, y).
  std::unique_ptr<WorldScene> offline(std::uint8_t x, std::uint8_t y) {
    start::StartOptions o;
    o.offline = args::OfflineSpot{0, float(x), float(y)};
    auto s = WorldScene::create_offline(*ctx, o);
    s->link.options.view.camera_distance = 600;
    return s;
  }
  // An elf with a bow in the left hand (its arrows are model 247).
  void add_archer(WorldScene& s, std::uint8_t x, std::uint8_t y, std::uint8_t direction) {
    Gear bow;
    bow.slots[character::slot::left_hand] = {1, 4, 0, 0, 0, 0};
    s.add_character(*ctx, archer, 0x40, x, y, direction, bow);
  }

  // Ticks of 40 ms and a frame after each, through the scene's own frame.
  void run_until(WorldScene& s, float until) {
    for (; clock < until; clock += 40) {
      s.tick(clock);
      draw(s);
    }
  }
  gfx::DrawList draw(WorldScene& s) {
    gfx::DrawList list = gfx::DrawList::for_target(320, 240, 640, 480);
    FrameInput input;
    input.mouse = FrameInput::outside;
    app::SceneFrame f{*ctx, input, list, fonts, texts, session, clock, nullptr, {}, {}};
    app::SceneRequests requests;
    s.frame(f, requests);
    return list;
  }
  // The world's view only (the top 432 of 480 rows): the interface's bar
  // under it is not what these pictures show.
  void expect_picture(WorldScene& s, const std::string& name) {
    gfx::DrawList list = draw(s);
    kit::Picture all{list.viewport_width, list.viewport_height, ctx->gfx.render_offscreen(list)};
    const std::uint32_t rows = all.height * 432 / 480;
    all.rgba.resize(std::size_t{all.width} * rows * 4);
    all.height = rows;
    kit::expect_golden(name, all);
  }

  static std::size_t alive(const WorldScene& s, model_effects::ModelKind kind) {
    return static_cast<std::size_t>(
        std::ranges::count_if(s.model_effects.effects(), [&](const auto& e) { return e.alive && e.kind == kind; }));
  }

  std::optional<Ctx> ctx;
  text::Fonts fonts{text::Faces{}, {1, 2}, 1};  // no face: no text is drawn
  text_table::TextTable texts;
  session::Session session;
  float clock = 0;
};

TEST_F(WorldEffects, TheWorldLoadsItsEffectModelsOnceAndWarnsOfEachMissingOne) {
  zarn_client::log::Capture log;
  const auto s = WorldScene::create(*ctx, 0);
  for (const model_effects::ModelKind kind : {247, 218, 219, 295, 296}) {
    EXPECT_NE(s->model_effects.model_of(kind), nullptr) << kind;
  }
  EXPECT_EQ(s->model_effects.model_of(211), nullptr) << "the kit has no Ice01.bmd";
  EXPECT_TRUE(s->model_effects.textures()[0].loaded) << "Chrome01 is in the kit";
  EXPECT_FALSE(s->model_effects.textures()[3].loaded) << "Shiny01 is not";
  const auto warnings = std::ranges::count_if(log.records(), [](const auto& r) {
    return r.level == zarn_client::log::Level::warn && r.target == "zarn_3d::model_effects" &&
           r.message.starts_with("effect model not loaded: ");
  });
  EXPECT_EQ(static_cast<std::size_t>(warnings), model_effects::model_rows(0).size() - 5);
}

// The answers the tick hands the pools, from a scene with the hero, a
// player, a monster standing and one dying.
TEST_F(WorldEffects, TheLookupsAnswerFromTheScene) {
  const auto s = WorldScene::create(*ctx, 0);
  client::WorldView v;
  client::HeroState h;
  h.object_id = hero_object;
  h.pos = {0, 130, 130};
  h.relocations = 1;
  v.hero = h;
  s->sync_view(*ctx, v, {}, 0);
  ASSERT_TRUE(s->hero);
  add_archer(*s, 134, 130, 2);
  s->add_monster(*ctx, beast, 19, 130, 136, "");
  s->add_monster(*ctx, 8, 19, 124, 130, "");
  s->monsters.at(8).dying = 3;
  // A monster that shares the player's id.
  s->add_monster(*ctx, archer, 19, 140, 140, "");
  s->monsters.at(archer).action.set(3);
  s->players.at(archer).action.set(swing);
  s->players.at(archer).skill_charge = 9;

  // Held sparks at the hero's and the player's hands.
  model_effects::ModelEffectRequest held;
  held.kind = 2074;
  held.sub_kind = 1;
  held.target = hero_object;
  s->model_effects.create(s->random, nullptr, nullptr, held);
  held.target = archer;
  s->model_effects.create(s->random, nullptr, nullptr, held);

  SceneLookups::build(*s);
  const SceneLookups l{*s};
  const auto tile = [](float t) { return t * 100 + 50; };
  struct Near {
    const char* what;
    Vec3 point;
    float radius;
    std::int16_t mode;
    std::uint16_t id;
    bool near;
  };
  const Near cases[] = {
      {"at the player", {tile(134), tile(130), 0}, 10, 0, 0, true},
      {"just in reach, in x and y only", {tile(134) + 60, tile(130) + 80, 5000}, 100, 0, 0, true},
      {"just out of reach", {tile(134) + 61, tile(130) + 80, 0}, 100, 0, 0, false},
      {"far from everybody", {1000, 1000, 0}, 500, 0, 0, false},
      {"mode 1 skips the player's id", {tile(134), tile(130), 0}, 10, 1, archer, false},
      {"mode 0 does not", {tile(134), tile(130), 0}, 10, 0, archer, true},
      {"mode 1 skips only that id", {tile(134), tile(130), 0}, 10, 1, beast, true},
      {"a standing monster", {tile(130), tile(136), 0}, 10, 1, archer, true},
      {"a dying monster is nobody", {tile(124), tile(130), 0}, 10, 0, 0, false},
      {"nor is the hero", {tile(130), tile(130), 0}, 10, 0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(l.anyone_near(c.radius, c.mode, c.id, c.point), c.near) << c.what;
    EXPECT_EQ(l.someone_near(c.point, c.radius, static_cast<std::uint16_t>(c.mode), c.id), c.near) << c.what;
  }

  // The hand points: the hand's place relative to where each stands.
  for (const auto& [id, who] : {std::pair<std::uint16_t, const Character*>{hero_object, &*s->hero},
                                {archer, &s->players.at(archer)}}) {
    SCOPED_TRACE(id);
    const Vec3 local{0, 0, 10};
    const auto at = l.hand_point(id, local);
    const auto world = who->hand_point(s->player_models, s->scratch.pose, local);
    ASSERT_TRUE(at && world);
    const Vec3 stands{who->x, who->y, who->z};
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR((*at)[k], (*world)[k] - stands[k], 0.01f);
  }
  EXPECT_FALSE(l.hand_point(beast, {0, 0, 10})) << "no held spark follows it";

  EXPECT_EQ(l.entity_pose(archer)->position, (Vec3{s->players.at(archer).x, s->players.at(archer).y,
                                                   s->players.at(archer).z}))
      << "where a player and a monster share an id, the player stands there";
  EXPECT_EQ(l.action_of(archer), 3u) << "and the monster acts";
  EXPECT_EQ(l.action_of(hero_object), s->hero->action.action);
  EXPECT_EQ(l.character_byte(archer), 9);
  EXPECT_EQ(l.character_byte(beast), 0);
  EXPECT_EQ(l.locate({effects::EffectTarget::Entity, beast}),
            (Vec3{s->monsters.at(beast).x, s->monsters.at(beast).y, s->monsters.at(beast).z}));
  EXPECT_EQ(l.locate({effects::EffectTarget::ModelEffect, 0, 1}), s->model_effects.effects()[1].position);
  s->model_effects.effects()[1].alive = false;
  EXPECT_FALSE(l.locate({effects::EffectTarget::ModelEffect, 0, 1})) << "a freed slot is nowhere";
  EXPECT_FALSE(l.locate({})) << "no target";
}

// A trail's move of a model effect that ended in this tick's update is
// skipped, and the model effect a trail asks for may take that slot after.
TEST_F(WorldEffects, AMoveForASlotFreedThisTickIsSkipped) {
  const auto s = WorldScene::create(*ctx, 0);
  model_effects::ModelEffectRequest bolt;
  bolt.kind = 226;  // lives one tick
  bolt.position = {500, 500, 0};
  ASSERT_EQ(s->model_effects.create(s->random, nullptr, nullptr, bolt).slot, 0u);
  // A seeker 80 wide asks for a bolt of its own every tick.
  const auto seeker =
      s->effects.create_joint(s->random, 2060, {9000, 9000, 100}, {9000, 9000, 100}, {}, 0, {}, 80);
  ASSERT_TRUE(seeker);
  s->effects.model_moves.push_back({0, {1, 2, 3}});
  s->tick(40);
  const auto& slot = s->model_effects.effects()[0];
  ASSERT_TRUE(slot.alive);
  EXPECT_EQ(slot.kind, 226u);
  EXPECT_NE(slot.position, (Vec3{1, 2, 3})) << "the move was for the bolt that had ended";
  EXPECT_NEAR(slot.position[0], s->effects.joints()[*seeker].position[0], 100);
  EXPECT_TRUE(s->effects.model_moves.empty());
}

// The fortress maps' dying bodies burst; every burst is an explosion.
TEST_F(WorldEffects, DyingBodiesOfTheFortressMapsExplode) {
  struct Case {
    std::uint8_t map;
    std::uint8_t dying;
    std::size_t flashes;
  };
  for (const Case c : {Case{18, 15, 2}, Case{18, 16, 0}, Case{0, 15, 0}}) {
    SCOPED_TRACE(testing::Message() << "map " << int{c.map} << ", dying " << int{c.dying});
    const auto s = WorldScene::create(*ctx, c.map);
    s->add_monster(*ctx, beast, 19, 100, 100, "");
    s->add_character(*ctx, archer, 0x40, 104, 100, 0, {});
    s->monsters.at(beast).dying = c.dying;
    s->players.at(archer).dying_counter = c.dying;
    s->tick(40);
    EXPECT_EQ(std::ranges::count_if(s->effects.sprites(), [](const auto& e) { return e.alive && e.kind == 2022; }),
              static_cast<std::ptrdiff_t>(c.flashes));
  }
}

// On map 9 figures on the player's skeleton splash through the water as
// the characters do; the other monsters do not.
TEST_F(WorldEffects, OnMap9PlayerShapedMonstersSplash) {
  struct Case {
    std::uint8_t map;
    std::uint16_t monster_class;
    bool splashes;
  };
  for (const Case c : {Case{9, 14, true}, Case{9, 19, false}, Case{0, 14, false}}) {
    SCOPED_TRACE(testing::Message() << "map " << int{c.map} << ", class " << c.monster_class);
    const auto s = WorldScene::create(*ctx, c.map);
    s->add_monster(*ctx, beast, c.monster_class, 100, 100, "");
    const Monster& m = s->monsters.at(beast);
    // Map 9's rain splashes too, but about the camera, far from the monster.
    const auto at_the_feet = [&](const effects::SpriteEffect& e) {
      return e.alive && e.kind == 134 && std::fabs(e.position[0] - m.x) < 150 && std::fabs(e.position[1] - m.y) < 150;
    };
    std::size_t splashes = 0;
    for (int k = 1; k <= 40; ++k) {
      s->tick(40.0f * static_cast<float>(k));
      splashes += static_cast<std::size_t>(std::ranges::count_if(s->effects.sprites(), at_the_feet));
    }
    EXPECT_EQ(splashes > 0, c.splashes);
  }
}

// The archer's shot at the beast: the arrow flies, drawn, and ends when it
// reaches the beast, well before its thirty ticks run out.
TEST_F(WorldEffects, AnArrowFliesAtTheMonsterAndEndsOnTheHit) {
  const auto s = offline(134, 126);
  add_archer(*s, 132, 126, 2);
  s->add_monster(*ctx, beast, 19, 137, 126, "");
  // A plain shot at the beast, as an offline swing starts one.
  Character& a = s->players.at(archer);
  const Monster& b = s->monsters.at(beast);
  a.face_point(b.x, b.y);
  a.attack_action(s->player_models.items, s->random);
  std::optional<float> shot_at;
  for (; clock < 2000 && !shot_at; clock += 40) {
    s->tick(clock);
    if (alive(*s, 247) != 0) shot_at = clock;
    draw(*s);
  }
  ASSERT_TRUE(shot_at) << "the volley was shot";
  run_until(*s, *shot_at + 120);
  ASSERT_GT(alive(*s, 247), 0u) << "in flight";
  expect_picture(*s, "world_effects_arrows");
  std::optional<float> gone_at;
  for (; clock < *shot_at + 30 * 40 && !gone_at; clock += 40) {
    s->tick(clock);
    if (alive(*s, 247) == 0) gone_at = clock;
    draw(*s);
  }
  ASSERT_TRUE(gone_at) << "every arrow ended";
  EXPECT_LT(*gone_at - *shot_at, 12 * 40) << "on the hit, not at the end of its life";
  expect_picture(*s, "world_effects_arrows_hit");
}

// Skill 14 on a tile: eight flashes on a ring of 220 and sixteen stones
// thrown out of it.
TEST_F(WorldEffects, SkillFourteenThrowsItsRingOfStones) {
  const auto s = offline(134, 126);
  s->add_character(*ctx, archer, 0x20, 134, 126, 2, {});
  s->apply_events(std::vector<client::ClientEvent>{event::SkillCast{1, 0, 135, 126, 64, archer, 14}}, clock);
  std::optional<float> thrown_at;
  for (; clock < 3000 && !thrown_at; clock += 40) {
    s->tick(clock);
    if (alive(*s, 218) + alive(*s, 219) != 0) thrown_at = clock;
    draw(*s);
  }
  ASSERT_TRUE(thrown_at) << "the skill's moment came";
  EXPECT_EQ(alive(*s, 218) + alive(*s, 219), 16u);
  run_until(*s, *thrown_at + 160);
  expect_picture(*s, "world_effects_stone_ring");
}

// Skill 55's held sparks follow the swinging hand: each tick the spark
// stands where it started plus the hand's place in the swing.
TEST_F(WorldEffects, HeldSparksFollowTheSwingingHand) {
  const auto s = offline(134, 126);
  s->add_character(*ctx, archer, 0x20, 134, 126, 2, {});
  s->add_monster(*ctx, beast, 19, 137, 126, "");
  s->apply_events(std::vector<client::ClientEvent>{event::SkillCast{1, 0, 137, 126, 64, archer, 55}}, clock);
  std::optional<std::size_t> first;  // the first spark's slot
  std::vector<Vec3> path;
  for (int k = 0; k < 6; ++k, clock += 40) {
    s->tick(clock);
    const auto all = s->model_effects.effects();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto& e = all[i];
      if (!e.alive || e.kind != 2074 || e.sub_kind != 1) continue;
      ASSERT_EQ(e.target, std::optional<std::uint16_t>(archer));
      const Character& c = s->players.at(archer);
      const auto hand = c.hand_point(s->player_models, s->scratch.pose, {0, 0, 10});
      ASSERT_TRUE(hand);
      const Vec3 at{c.x, c.y, c.z};
      for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(e.position[j], e.base[j] + (*hand)[j] - at[j], 0.01f);
      if (!first) first = i;
      if (i == *first) path.push_back(e.position);
    }
    draw(*s);
  }
  ASSERT_GE(path.size(), 3u);
  EXPECT_GT(path.back()[2] - path.front()[2], 5) << "the hand rose and the spark with it";
  expect_picture(*s, "world_effects_held_spark");
}

// The bow whose arrows carry flares (arrow 276): a volley's bursting flare
// knows the arrow's shooter. It passes him by, however close it swings,
// and bursts beside anyone else, which ends the arrow with it.
TEST_F(WorldEffects, AVolleysFlareBurstsBesideOthersButNotBesideItsShooter) {
  struct Volley {
    float nearest_shooter = 1e9f, nearest_other = 1e9f;
    bool burst = false;  // the arrow ended before its thirty ticks
  };
  const auto volleys = [&](bool other) {
    const auto s = WorldScene::create(*ctx, 0);
    Gear bow;
    bow.slots[character::slot::left_hand] = {1, 4, 17, 0, 0, 0};
    s->add_character(*ctx, archer, 0x40, 134, 130, 1, bow);
    // Two tiles ahead of the shooter, out of the arrow's own reach of 100.
    if (other) s->add_monster(*ctx, beast, 19, 134, 128, "");
    const Character& shooter = s->players.at(archer);
    std::vector<Volley> out;
    for (int v = 0; v < 10; ++v) {
      s->shoot_arrows({entity_kind::player, archer}, false, 0);
      Volley seen;
      for (int k = 0; k < 30; ++k, clock += 40) {
        s->tick(clock);
        for (const auto& j : s->effects.joints()) {
          if (!j.alive || j.kind != 2056 || j.sub_kind != 11 || j.option != 1) continue;
          const auto away = [&](float x, float y) { return std::hypot(j.position[0] - x, j.position[1] - y); };
          seen.nearest_shooter = std::min(seen.nearest_shooter, away(shooter.x, shooter.y));
          if (other) {
            const auto& m = s->monsters.at(beast);
            seen.nearest_other = std::min(seen.nearest_other, away(m.x, m.y));
          }
        }
        if (k < 29 && alive(*s, 276) == 0) seen.burst = true;
      }
      out.push_back(seen);
    }
    return out;
  };

  const auto alone = volleys(false);
  ASSERT_TRUE(std::ranges::any_of(alone, [](const Volley& v) { return v.nearest_shooter <= 100; }))
      << "some flare swings within reach of the shooter";
  for (std::size_t v = 0; v < alone.size(); ++v) {
    EXPECT_FALSE(alone[v].burst) << "volley " << v << " came within " << alone[v].nearest_shooter;
  }

  const auto beside = volleys(true);
  ASSERT_TRUE(std::ranges::any_of(beside, [](const Volley& v) { return v.nearest_other <= 100; }))
      << "some flare swings within reach of the monster";
  for (std::size_t v = 0; v < beside.size(); ++v) {
    EXPECT_EQ(beside[v].burst, beside[v].nearest_other <= 100) << "volley " << v << " came within "
                                                              << beside[v].nearest_other << " of the monster";
  }
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
