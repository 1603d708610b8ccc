// What the world shows over and around its figures: the minimap's hold on
// clicks, the fortress fighters' two looks and every monster's hand items,
// the set test of an added player, the party's gauges, the names switch,
// guild titles, and the ambience of the Abyss, map 34's water and the
// fortress walls.

#include <gtest/gtest.h>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/gfx/render/pick.hpp>

#include <kit/gl.hpp>
#include <kit/monsters.hpp>
#include <kit/terrain.hpp>
#include <kit/world.hpp>

#include "fixture.hpp"

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;

TEST(GuildText, TheTitleNamesTheGuildAndTheRankAndMarksTheHerosOwn) {
  const std::map<std::uint32_t, client::GuildMark> guilds{{7, {"演示盟", {}}}, {9, {"天织", {}}}};
  std::vector<std::string> words(1331);
  words[1300] = "盟主";
  words[1330] = "成员";
  const text_table::TextTable texts(std::move(words));
  struct Case {
    const char* what;
    std::optional<std::uint32_t> ours;
    std::uint32_t number;
    std::uint8_t role;
    std::optional<GuildTitle> title;
  };
  const Case cases[] = {
      {"our master", 7, 7, 1, GuildTitle{"[演示盟] 盟主", true}},
      {"a member of another guild", 7, 9, 0, GuildTitle{"[天织] 成员", false}},
      {"bit 0 makes the rank", 7, 9, 3, GuildTitle{"[天织] 盟主", false}},
      {"we are in no guild", std::nullopt, 7, 0, GuildTitle{"[演示盟] 成员", false}},
      {"role 2 is no member", 7, 7, 2, std::nullopt},
      {"a guild nobody told us of", 7, 8, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(guild_text(guilds, c.ours, c.number, c.role, texts), c.title) << c.what;
}

// The world kit with the armed monsters, and terrain of its field on the
// maps these tests visit besides 0.
class WorldHud : public testing::Test {
 protected:
  void SetUp() override {
    auto files = zarn_3d::test::world_files();
    for (auto& [path, bytes] : zarn_3d::test::armed_monster_files()) files[path] = bytes;
    auto water = zarn_3d::test::world_grids();
    water.fill_layer1(100, 100, 160, 160, 5);
    for (auto& [path, bytes] : zarn_3d::test::terrain_files(34, water)) files[path] = bytes;
    for (auto& [path, bytes] : zarn_3d::test::terrain_files(18, zarn_3d::test::world_grids())) files[path] = bytes;
    auto made = Ctx::new_headless(std::make_shared<data::MemorySource>(std::move(files)));
    if (!made) {
      const std::string why = gfx::debug_form(made.error());
      if (zarn_3d::test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << why;
      GTEST_SKIP() << "no headless OpenGL context on this machine (" << why << "); world tests skipped";
    }
    ctx.emplace(std::move(*made));
  }

  std::unique_ptr<WorldScene> with_hero(std::uint8_t map, std::uint8_t x, std::uint8_t y) {
    auto s = WorldScene::create(*ctx, map);
    s->hero = Character::create(0x20, x, y, 0, map, s->terrain ? &*s->terrain : nullptr);
    s->focus = {s->hero->x, s->hero->y, s->hero->z};
    return s;
  }

  // One frame as the application runs it, offline or with a view.
  static void frame(WorldScene& s, Ctx& c, const FrameInput& in, float clock,
                    const client::WorldView* view = nullptr) {
    gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
    s.run_frame({c, in, list, nullptr, nullptr, view, {}, clock});
  }

  std::optional<Ctx> ctx;
};

// A random state whose next step sets (or clears) bit 16.
SceneRandom coin(bool set) {
  for (std::uint32_t seed = 1;; ++seed) {
    SceneRandom r{seed};
    SceneRandom after = r;
    after.next();
    if (((after.state >> 16) & 1) == (set ? 1u : 0u)) return r;
  }
}

TEST_F(WorldHud, TheFortressFightersTakeTheirLookByACoinAndEvenClassesKeepTheirRow) {
  auto s = WorldScene::create(*ctx, 0);
  struct Case {
    std::uint16_t monster_class;
    bool bit;
    std::uint16_t type, right;
    bool draws;
  };
  const Case cases[] = {{163, false, 474, 2701, true}, {173, true, 475, 3199, true}, {165, true, 475, 3199, true},
                        {164, true, 473, 650, false}};
  std::uint16_t id = 1;
  for (const Case& c : cases) {
    s->random = coin(c.bit);
    const SceneRandom before = s->random;
    s->add_monster(*ctx, id, c.monster_class, 130, 128, "");
    const Monster& m = s->monsters.at(id);
    EXPECT_EQ(m.model_type(), c.type) << c.monster_class;
    EXPECT_EQ(m.class_row.hand_items[0].code, c.right) << c.monster_class;
    EXPECT_EQ(m.class_row.class_number, c.monster_class);
    EXPECT_FLOAT_EQ(m.class_row.scale, 0.9f);
    SceneRandom stepped = before;
    stepped.next();
    EXPECT_EQ(s->random, c.draws ? stepped : before) << c.monster_class << " takes one step, or none";
    ++id;
  }
  // Both looks hold their weapon as a model of its own.
  EXPECT_TRUE(s->player_models.item_model(4, 19));
  EXPECT_TRUE(s->player_models.item_model(5, 5));
}

TEST_F(WorldHud, EveryKindLoadsWhatItHoldsAndAClassWithoutARowTakesTheOldMonsterAway) {
  auto s = WorldScene::create(*ctx, 0);
  ASSERT_FALSE(s->player_models.item_model(0, 13));
  s->add_monster(*ctx, 4, 10, 130, 128, "");
  ASSERT_EQ(s->monsters.at(4).kind(), 0);
  EXPECT_TRUE(s->player_models.item_model(0, 13)) << "a kind-0 monster's sword";
  // The server reuses id 4 for a class no row draws: the old one goes.
  s->add_monster(*ctx, 4, 9999, 130, 128, "");
  EXPECT_FALSE(s->monsters.contains(4));
  EXPECT_TRUE(s->undrawn_classes.contains(9999));
}

TEST_F(WorldHud, AnAddedPlayerIsTestedForAFullSet) {
  auto s = WorldScene::create(*ctx, 0);
  s->player_models.item_sets.types.assign(8192, {0, 0, 0});
  for (std::uint16_t k = 1; k <= 5; ++k) s->player_models.item_sets.types[7 * 512 + k] = {3, 0, 0};
  s->player_models.item_sets.piece_counts.assign(10, 0);
  s->player_models.item_sets.piece_counts[3] = 4;
  const auto dressed = [](std::uint8_t pieces) {
    Gear g;
    namespace slot = character::slot;
    const std::array<std::size_t, 3> slots{slot::helm, slot::armour, slot::pants};
    for (std::uint8_t k = 0; k < pieces; ++k) g.slots[slots[k]] = {1, 7, static_cast<std::uint8_t>(k + 1), 0, 0, 1};
    return g;
  };
  s->add_character(*ctx, 0x4000, 0x20, 130, 128, 0, dressed(3));
  s->add_character(*ctx, 0x4001, 0x20, 131, 128, 0, dressed(2));
  EXPECT_TRUE(s->players.at(0x4000).full_set) << "three of four";
  EXPECT_FALSE(s->players.at(0x4001).full_set) << "two of four";
}

TEST_F(WorldHud, AClickOnTheMinimapsPlaceWalksTheHeroOnlyWhileTheMinimapHasNoPicture) {
  // The diamond's middle at the right edge: (560, 80) on a 640-wide screen.
  client::WorldView view;
  view.status = client::ConnectionStatus::in_world();
  view.hero.emplace();
  view.hero->pos = {0, 100, 100};
  view.hero->object_id = 1;
  view.hero->level = 20;
  view.hero->class_byte = 0x20;
  for (const bool picture : {false, true}) {
    auto s = WorldScene::create(*ctx, 0);
    s->interface.minimap.shown = 1;
    if (!picture) s->interface.minimap_texture.reset();
    ASSERT_EQ(s->interface.minimap_texture.has_value(), picture);
    FrameInput in;
    in.mouse = FrameInput::outside;
    frame(*s, *ctx, in, 0, &view);
    ASSERT_TRUE(s->hero);
    s->tick(40);
    s->repeat_ticks = 100;  // long past any wait
    in.mouse = {560, 80};
    in.left_down = in.left_pressed = true;
    frame(*s, *ctx, in, 60, &view);
    EXPECT_EQ(s->mouse_on_interface, picture);
    EXPECT_EQ(s->hero->moving, !picture) << (picture ? "the minimap takes the click" : "the ground takes it");
  }
}

TEST_F(WorldHud, TheAbyssTickPlaysTheSeaEveryTickAndDropsStonesNearTheHero) {
  auto s = with_hero(24, 130, 130);
  ASSERT_TRUE(s->objects.water) << "the Abyss floats on its water";
  const Vec3 at = s->focus;
  std::size_t ticks = 0, stones = 0;
  while (stones == 0 && ticks < 2000) {
    s->tick(static_cast<float>(++ticks) * 40);
    EXPECT_EQ(std::ranges::count(s->sounds, 467), static_cast<std::ptrdiff_t>(ticks)) << "the sea, every tick";
    stones = s->objects.debris.size();
  }
  ASSERT_EQ(stones, 1u) << "a stone within " << ticks << " ticks";
  EXPECT_EQ(std::ranges::count(s->sounds, 471), 1) << "its sound";
  // Made over a flash within 400 of the hero, 800 above it; the tick's
  // debris step has moved it once since.
  const Vec3& p = s->objects.debris[0].object.position;
  EXPECT_LE(std::abs(p[0] - at[0]), 420);
  EXPECT_LE(std::abs(p[1] - at[1]), 420);
  EXPECT_NEAR(p[2], at[2] + 800, 30);
  // The hero stands outside the voices' stretch: none of 473, 474.
  EXPECT_EQ(std::ranges::count(s->sounds, 473) + std::ranges::count(s->sounds, 474), 0);
}

// Map 34's sparkles over the water in view and the dust along the first
// ring of walls on map 18 come once for every tick since the last frame,
// none in a frame without one.
TEST_F(WorldHud, SparklesAndWallDustComeOncePerTickOverWhatIsInView) {
  struct Case {
    std::uint8_t map;
    std::uint8_t x, y;
    effects::EffectKind kind;
  };
  for (const Case& c : {Case{34, 130, 130, 2213}, Case{18, 34, 76, 2031}}) {
    auto s = with_hero(c.map, c.x, c.y);
    ASSERT_TRUE(s->terrain) << int{c.map};
    s->objects.event.stage = 0;  // the fortress window names the first stage
    const auto made = [&] {
      return std::ranges::count_if(s->effects.sprites(), [&](const auto& e) { return e.alive && e.kind == c.kind; });
    };
    FrameInput in;
    in.mouse = FrameInput::outside;
    frame(*s, *ctx, in, 0);
    EXPECT_EQ(made(), 0) << int{c.map} << ": no tick, nothing";
    for (int k = 1; k <= 20; ++k) s->tick(static_cast<float>(k) * 40);
    frame(*s, *ctx, in, 800);
    const auto after = made();
    EXPECT_GT(after, 0) << int{c.map};
    frame(*s, *ctx, in, 820);
    EXPECT_EQ(made(), after) << int{c.map} << ": a second frame of the same tick adds none";
    for (const auto& e : s->effects.sprites()) {
      if (!e.alive || e.kind != c.kind) continue;
      const int tx = static_cast<int>(e.position[0]) / 100, ty = static_cast<int>(e.position[1]) / 100;
      if (c.map == 34) {
        EXPECT_TRUE(tx >= 100 && tx <= 160 && ty >= 100 && ty <= 160) << "over the water: " << tx << "," << ty;
        EXPECT_FLOAT_EQ(e.position[2], s->focus[2] + 10);
      } else {
        // By a tile of the first ring: (23, 75)-(44, 76) and its three
        // other sides.
        const float x = e.position[0], y = e.position[1];
        // (The dust sets itself off a little from where it is made.)
        const auto in_rect = [&](float x0, float y0, float x1, float y1) {
          return x >= x0 * 100 - 60 && x <= x1 * 100 + 60 && y >= y0 * 100 - 60 && y <= y1 * 100 + 60;
        };
        EXPECT_TRUE(in_rect(23, 75, 44, 76) || in_rect(43, 77, 44, 108) || in_rect(23, 107, 42, 108) ||
                    in_rect(23, 77, 24, 106))
            << x << "," << y;
      }
    }
  }
}

TEST_F(WorldHud, APressOfAltFlipsTheNamesOnceHoweverLongItIsHeld) {
  auto s = with_hero(0, 130, 130);
  FrameInput in;
  in.mouse = FrameInput::outside;
  const auto step = [&](bool alt) {
    in.alt = alt;
    frame(*s, *ctx, in, 0);
    return s->show_names;
  };
  EXPECT_TRUE(step(true));
  EXPECT_TRUE(step(true)) << "held";
  EXPECT_TRUE(step(false));
  EXPECT_FALSE(step(true)) << "pressed again";
  EXPECT_FALSE(step(false));
}

TEST_F(WorldHud, PartyGaugesHangOverTheFiguresAsDrawnAndPassOverTheDying) {
  auto s = with_hero(0, 130, 130);
  s->interface.own_name = "勇者";
  Gear none;
  s->add_character(*ctx, 0x4000, 0x20, 131, 128, 0, none);
  s->add_character(*ctx, 0x4001, 0x20, 129, 128, 0, none);
  s->add_character(*ctx, 0x4002, 0x20, 132, 129, 0, none);
  s->set_character_name(0x4000, "红头发");
  s->set_character_name(0x4001, "远方客");
  s->set_character_name(0x4002, "远方客");
  s->players.at(0x4001).dying_counter = 5;  // the first of that name is dying: the second counts
  FrameInput in;
  in.mouse = FrameInput::outside;
  frame(*s, *ctx, in, 0);
  const auto cam = s->update_camera();
  const std::array<float, 2> screen{640, 480};
  const auto over = [&](std::uint16_t kind, std::uint16_t id) {
    const auto d = std::ranges::find_if(s->drawn, [&](const auto& e) { return e.kind == kind && e.id == id; });
    EXPECT_NE(d, s->drawn.end());
    const auto at = pick::world_to_screen(cam, {0, 0, 640, 432}, screen,
                                          {d->position[0], d->position[1], d->box_max[2] + 100});
    return std::array<float, 2>{static_cast<float>(at->x), static_cast<float>(at->y)};
  };
  EXPECT_EQ(s->party_anchor("勇者", cam, 640, screen), over(entity_kind::hero, 0));
  EXPECT_EQ(s->party_anchor("红头发", cam, 640, screen), over(entity_kind::player, 0x4000));
  EXPECT_EQ(s->party_anchor("远方客", cam, 640, screen), over(entity_kind::player, 0x4002));
  EXPECT_FALSE(s->party_anchor("小法师", cam, 640, screen)) << "nobody of that name";
  // A player that was not drawn has no gauge, whatever its record says.
  std::erase_if(s->drawn, [](const auto& d) { return d.kind == entity_kind::player && d.id == 0x4000; });
  EXPECT_FALSE(s->party_anchor("红头发", cam, 640, screen));
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
