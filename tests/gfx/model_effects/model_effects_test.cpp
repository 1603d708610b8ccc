/*
 * Checks the life of a pool of model effects through small tables of expected numbers: loading its
 * models, filling a slot from a request, ticking it and drawing it. FakeLoader stands in for the
 * files, request() gives the creation tests one fixed place and light, Updater bundles what a tick
 * needs, and Drawer runs frames into a RecordingPass that notes each draw. Creation takes the
 * lowest free slot, so many tests rely on the order of their create calls to know which slot to
 * look at. The random generator is shared state too: its count of draws is compared exactly, since
 * one draw more or less would shift everything that follows. The last test drives the pool from
 * the outside, through the ticks of map objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/gfx/map/objects/routines.hpp>
#include <zarn_client/log.hpp>

#include <kit/objects.hpp>
#include <kit/terrain.hpp>

namespace zarn_3d::model_effects {
namespace {

// Every effect model is a box whose one action has `keys` keys; files named
// in `missing` do not load.
class FakeLoader final : public EffectModelLoader {
 public:
  // Compared with the file name alone, without its folder, and read during the load, so it must be
  // filled before the pool is constructed.
  std::set<std::string> missing;
  std::uint32_t keys = 8;
  std::vector<std::string> asked;  // folder + file + " <" + texture folder + ">"
  // Path, filter and address of each texture in the order asked; its length also gives the next
  // id.
  std::vector<std::tuple<std::string, int, int>> textures;

  std::expected<model::Model, std::string> load_model(std::string_view folder, std::string_view file,
                                                      std::string_view texture_folder) override {
    // Noted before the check for missing files, so a failed load still appears in the list of what
    // was asked.
    asked.push_back(std::string(folder) + std::string(file) + " <" + std::string(texture_folder) + ">");
    if (missing.contains(std::string(file))) return std::unexpected(std::string(file) + ": not found");
    return model::Model::from_bmd(test::object_model("Box", {{0, {0, 0, 20}, {20, 20, 20}, "box.jpg"}}, 1, keys));
  }
  std::optional<TextureId> load_texture(std::string_view path, std::uint8_t filter, std::uint8_t address) override {
    textures.emplace_back(std::string(path), filter, address);
    // The size is taken after the entry is added, so ids run 41, 42, 43 and so on, and a test can
    // tell from an id which request produced it.
    return static_cast<TextureId>(textures.size() + 40);
  }
};

// Keeps the pool's order and any duplicates, so its size is the number of models loaded and not
// the number of distinct kinds.
std::vector<ModelKind> kinds_of(const ModelEffects& pool) {
  std::vector<ModelKind> out;
  for (const EffectModel& m : pool.models()) out.push_back(m.kind);
  return out;
}

// Each row gives a map, the number of models it must load, and a few kinds that must be present or
// absent. The absent ones catch rows loaded for the wrong map, which the total alone could miss.
TEST(ModelEffectLoading, EachMapLoadsItsRowsInOrder) {
  struct Case {
    std::uint8_t map;
    std::size_t models;
    std::vector<ModelKind> has, lacks;
  };
  // 56 models come with maps 0 and 35, which add none of their own; the others add to that. Map 36
  // is written as 56 + 2 + 9 = 67 to show its parts.
  const std::vector<Case> cases{
      {0, 56, {211, 312, 247, 313, 308, 363, 295, 296}, {246, 322, 323, 314, 324, 174}},
      {1, 57, {246}, {187}},
      {36, 56 + 2 + 9, {322, 323, 314, 321, 324}, {338}},
      {35, 56, {}, {322, 323, 314, 324}},
      {33, 58, {174, 350}, {}},
      {30, 57, {338}, {174}},
  };
  for (const Case& c : cases) {
    FakeLoader loader;
    const ModelEffects pool(loader, c.map);
    const auto kinds = kinds_of(pool);
    EXPECT_EQ(kinds.size(), c.models) << int(c.map);
    for (ModelKind k : c.has) EXPECT_NE(pool.model_of(k), nullptr) << int(c.map) << " " << k;
    for (ModelKind k : c.lacks) EXPECT_EQ(pool.model_of(k), nullptr) << int(c.map) << " " << k;
  }
  FakeLoader loader;
  // Map 24 is used for the order of loading: indices 0 to 17 are the first column, 18 to 31 the
  // second, the arrows start at 32, and the map's own models follow the shared 56, so its first
  // one is at index 56.
  const ModelEffects pool(loader, 24);
  // The two columns of skill models, then the arrows; the monster models
  // take their textures from the monsters' folder.
  EXPECT_EQ(loader.asked[0], "Skill\\Ice01.bmd <>");
  EXPECT_EQ(loader.asked[17], "Skill\\Laser01.bmd <>");
  EXPECT_EQ(loader.asked[18], "Skill\\Blast01.bmd <>");
  EXPECT_EQ(loader.asked[32], "Skill\\Arrow01.bmd <>");
  EXPECT_EQ(loader.asked[53], "Effect\\lightning_type01.bmd <>");
  EXPECT_EQ(loader.asked[56], "Object12\\StoneCoffin01.bmd <Monster\\>");
  EXPECT_EQ(loader.asked.back(), "Monster\\velmor_gone.bmd <Monster\\>");
  // The phoenix holds its last frame; other models loop.
  EXPECT_TRUE(pool.model_of(323)->bmd.actions[0].play_once);
  EXPECT_FALSE(pool.model_of(322)->bmd.actions[0].play_once);
  const std::vector<std::tuple<std::string, int, int>> textures{{"Effect\\Chrome01.jpg", 1, 1},
                                                                {"Effect\\Chrome02.jpg", 0, 0},
                                                                {"Effect\\Chrome06.jpg", 0, 0},
                                                                {"Effect\\Shiny01.jpg", 1, 0}};
  EXPECT_EQ(loader.textures, textures);
  // The fourth texture asked gets id 40 + 4 = 44, which ties the pool's entry to the request at
  // the same index.
  EXPECT_EQ(pool.textures()[3], (PoolTexture{true, 44}));
}

TEST(ModelEffectLoading, AMissingModelIsLeftOutWithOneWarning) {
  // Keeps the last 16 messages in memory, far more than the single warning expected, so surplus
  // warnings would be seen by the count below.
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  spdlog::logger& log = zarn_client::log::get("zarn_3d::model_effects");
  log.sinks().push_back(sink);
  FakeLoader loader;
  loader.missing = {"phoenix.bmd"};
  const ModelEffects pool(loader, 36);
  // The logger is fetched by name and outlives this test, so the sink comes off as soon as the
  // pool is built, before an assertion could return early and leave it attached.
  log.sinks().pop_back();
  EXPECT_EQ(pool.model_of(323), nullptr);
  EXPECT_NE(pool.model_of(322), nullptr);
  // Map 36 loads 67 models when nothing is missing; one failure costs only its own entry.
  EXPECT_EQ(pool.models().size(), 66u);
  const auto lines = sink->last_formatted();
  // Stops here on a wrong count, because the next line reads the first message.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("effect model not loaded: phoenix.bmd: not found"), std::string::npos) << lines[0];

  // A pool without models still has its full 200 slots, so effects can be created and ticked where
  // nothing can be drawn.
  const ModelEffects empty = ModelEffects::empty();
  EXPECT_TRUE(empty.models().empty());
  EXPECT_EQ(empty.textures()[0], PoolTexture{});
  EXPECT_EQ(empty.effects().size(), 200u);
}

// The numbers matter to the tests: heading 90 swaps the axes of an offset, and height 100 shows up
// in expected positions such as 150 and 235. The remaining fields keep their defaults.
ModelEffectRequest request(ModelKind kind, std::int32_t sub_kind, std::int16_t extra = 0) {
  ModelEffectRequest q;
  q.kind = kind;
  q.sub_kind = sub_kind;
  q.extra = extra;
  q.position = {1000, 2000, 100};
  q.angle = {0, 0, 90};
  q.light = {0.5f, 0.5f, 0.5f};
  return q;
}

// Each row runs in a new pool with a generator of the same seed, and with neither ground nor
// effects, so the number of draws depends on the kind, sub-kind and extra alone.
TEST(ModelEffectCreation, SetUpsByKindAndSubKind) {
  struct Case {
    ModelKind kind;
    std::int32_t sub;
    std::int16_t extra;
    bool created;
    // Compared for refused kinds as well: a refusal must cost no draw.
    std::uint64_t draws;
    // A life of -1 means it is not compared, for set-ups whose life comes from the generator or is
    // of no interest here. The sub-kind is compared for every created row, since set-up may change
    // it.
    std::int32_t life, sub_after;
    // Negative where the scale is not compared.
    float scale;
  };
  const std::vector<Case> cases{
      {296, 0, 0, true, 9, -1, 1, -1},   // becomes sub-kind 1 with one more draw
      {295, 0, 0, true, 8, -1, 0, -1},   // keeps sub-kind 0
      {2069, 0, 0, false, 0, 0, 0, 0},   // no set-up for these sub-kinds
      {2296, 0, 0, false, 0, 0, 0, 0},
      {363, 0, 0, false, 0, 0, 0, 0},
      {400, 0, 0, false, 0, 0, 0, 0},    // between the model and effect kinds
      {314, 0, 0, true, 0, 0, 0, 0.9f},  // created, ends at the next update
      {314, 4, 7, true, 0, 170, 4, 2},
      {212, 8, 3, true, 4, 40, 8, -1},
      {218, 1, 0, true, 4, -1, 1, -1},   // debris without speed skips its draw
      {218, 0, 0, true, 5, -1, 0, -1},
      {220, 0, 0, true, 5, -1, 0, -1},
      {363, 1, 0, true, 7, 100, 1, -1},
      {308, 3, 0, true, 0, 10, 3, 0.2f},
      {308, 0, 0, true, 1, 10, 0, 0.2f}, // a draw that is not used
      {2095, 1, 0, true, 0, 30, 1, 0.9f},
      {2078, 1, 0, true, 5, -1, 1, 0.5f},
      {290, 2, 0, false, 0, 0, 0, 0},
      {302, 1, 0, false, 0, 0, 0, 0},
      {305, 7, 0, false, 0, 0, 0, 0},
      {305, 1, 0, true, 5, 15, 1, -1},   // its two trail widths are drawn without Effects too
  };
  for (const Case& c : cases) {
    ModelEffects pool;
    SceneRandom random{7};
    const Created made = pool.create(random, nullptr, nullptr, request(c.kind, c.sub, c.extra));
    const std::string at = std::to_string(c.kind) + "/" + std::to_string(c.sub);
    EXPECT_EQ(made.created, c.created) << at;
    EXPECT_EQ(random.draws, c.draws) << at;
    // A refused creation must also leave the first slot free, and the rest of the row has no
    // meaning then.
    if (!c.created) {
      EXPECT_FALSE(pool.effects()[0].alive) << at;
      continue;
    }
    const ModelEffect& e = pool.effects()[made.slot];
    if (c.life >= 0) {
      EXPECT_EQ(e.life, c.life) << at;
    }
    EXPECT_EQ(e.sub_kind, c.sub_after) << at;
    if (c.scale >= 0) {
      EXPECT_FLOAT_EQ(e.scale, c.scale) << at;
    }
  }
}

TEST(ModelEffectCreation, DetailsOfParticularSetUps) {
  effects::Effects fx;
  SceneRandom random{3};
  ModelEffects pool;
  // Coffins: the larger fall speed of sub-kind 0 of kind 296.
  {
    // Two generators of one seed feed the two kinds the same draws, so a difference in their fall
    // speeds can come only from the additional draw of kind 296.
    SceneRandom a{3}, b{3};
    ModelEffects p1, p2;
    const ModelEffect& e295 = p1.effects()[p1.create(a, nullptr, nullptr, request(295, 0)).slot];
    const ModelEffect& e296 = p2.effects()[p2.create(b, nullptr, nullptr, request(296, 0)).slot];
    // A third generator replays the sequence: five draws are thrown away and the sixth, modulo 5,
    // is the amount by which the fall speed of 296 must exceed that of 295.
    SceneRandom check{3};
    for (int k = 0; k < 5; ++k) check.next();
    const float extra = static_cast<float>(check.next() % 5);
    EXPECT_FLOAT_EQ(e296.fall_speed, e295.fall_speed + extra);
    // The request asks for height 100 and the set-up lifts the coffin by 50.
    EXPECT_FLOAT_EQ(e295.position[2], 150);
  }
  // 212 with sub-kind 8: its anim speed from extra, one trail only with
  // the effects.
  const Created fire = pool.create(random, nullptr, &fx, request(212, 8, 3));
  EXPECT_FLOAT_EQ(pool.effects()[fire.slot].anim_speed, 3);
  // The extra value is used up as the animation speed, and the slot is left with -1 in its place.
  EXPECT_EQ(pool.effects()[fire.slot].extra, -1);
  // Reads the shared effects at each call, so the counts below add up over the whole test: 1 after
  // the first creation, 5 after the piercing one.
  const auto live_joints = [&] {
    return std::ranges::count_if(fx.joints(), [](const effects::Joint& j) { return j.alive; });
  };
  EXPECT_EQ(live_joints(), 1);
  EXPECT_EQ(fx.joints()[0].kind, 2027u);
  // Without effects the same request still takes a slot but adds no trail.
  pool.create(random, nullptr, nullptr, request(212, 8, 3));
  EXPECT_EQ(live_joints(), 1);
  // 290 with sub-kind 1: four orange trails 40 wide, though it asks for 24.
  const Created piercing = pool.create(random, nullptr, &fx, request(290, 1));
  ASSERT_TRUE(piercing.created);
  EXPECT_EQ(live_joints(), 5);
  // Starts at 1 because joint 0 belongs to the 212 effect; the four trails carry sub-kinds 0 to 3
  // in order of creation.
  for (std::size_t k = 1; k < 5; ++k) {
    EXPECT_EQ(fx.joints()[k].kind, 2057u);
    EXPECT_EQ(fx.joints()[k].sub_kind, k - 1);
    EXPECT_FLOAT_EQ(fx.joints()[k].width, 40);
    // The trail refers to the model effect by slot number, so it is tied to whatever that slot
    // holds.
    EXPECT_EQ(fx.joints()[k].target, (effects::EffectTarget{effects::EffectTarget::ModelEffect, 0, piercing.slot}));
  }
  // A piercing arrow owns its 290 child, made after it.
  const Created arrow = pool.create(random, nullptr, &fx, request(247, 2));
  // The parent takes its slot first and nothing above it is in use, so the child lands in the very
  // next one.
  const ModelEffect& child = pool.effects()[arrow.slot + 1];
  EXPECT_TRUE(child.alive);
  EXPECT_EQ(child.kind, 290);
  EXPECT_EQ(child.owner, arrow.slot);
  EXPECT_EQ(pool.effects()[arrow.slot].flag_ce, 1);
  // The arrow leaves from the bow: (-10, -60, 135) turned by its heading.
  EXPECT_NEAR(pool.effects()[arrow.slot].position[0], 1000 + 60, 1e-3);
  // At heading 90 a point (x, y) turns into (-y, x), so (-10, -60) becomes (60, -10); the height
  // is 100 + 135 = 235.
  EXPECT_NEAR(pool.effects()[arrow.slot].position[1], 2000 - 10, 1e-3);
  EXPECT_NEAR(pool.effects()[arrow.slot].position[2], 235, 1e-3);
  // 363 asks for a glow at its jittered place.
  const Created bolt = pool.create(random, nullptr, &fx, request(363, 1));
  // None of the earlier creations asked for a sprite, so the first request is the bolt's.
  const effects::SpriteRequest& glow = fx.sprite_requests()[0];
  EXPECT_TRUE(glow.pending);
  // Compared with the slot and not with the request, because the set-up moves the effect by random
  // amounts and the glow must use the moved place.
  EXPECT_EQ(glow.position, pool.effects()[bolt.slot].position);
  EXPECT_NEAR(glow.light[0], 0.2f, 1e-6);
}

// Fills every slot in ascending order, then checks that a creation without room leaves the
// generator exactly as it was; otherwise a crowded scene would change later random results.
TEST(ModelEffectCreation, AFullPoolMakesNothingAndDrawsNothing) {
  ModelEffects pool;
  SceneRandom random;
  for (std::size_t k = 0; k < ModelEffects::slots; ++k)
    ASSERT_EQ(pool.create(random, nullptr, nullptr, request(271, 0)), (Created{true, k}));
  // A copy of the whole generator, so both its state and its count of draws are compared.
  const SceneRandom before = random;
  EXPECT_EQ(pool.create(random, nullptr, nullptr, request(295, 0)), Created{});
  EXPECT_EQ(random, before);
  // A refused kind frees its slot again for the next creation.
  pool.effects()[4].alive = false;
  EXPECT_FALSE(pool.create(random, nullptr, nullptr, request(2069, 0)).created);
  // Slot 4 is the single free one. Getting it here proves that the refused request did not keep
  // it.
  EXPECT_EQ(pool.create(random, nullptr, nullptr, request(271, 0)), (Created{true, 4}));
}

// The five wrappers fill slots 0 to 4 in turn, which is why the last check can name slot 4
// outright. Adding or reordering a call shifts these numbers.
TEST(ModelEffectCreation, WrappersTouchTheNewSlot) {
  ModelEffects pool;
  SceneRandom random;
  pool.create_on_object(random, nullptr, 271, {}, {}, {}, 0, 77, 498);
  EXPECT_EQ(pool.effects()[0].target, 77);
  EXPECT_EQ(pool.effects()[0].source_type, 498);
  EXPECT_FLOAT_EQ(pool.effects()[pool.create_at_time(random, 271, {}, {}, {}, 0, {}, 1234).slot].time_mark, 1234);
  EXPECT_EQ(pool.effects()[pool.create_flagged(random, nullptr, 271, {}, {}, {}, 0).slot].flag_cf, 1);
  const Created fly = pool.create_butterfly(random, nullptr, {}, {}, {}, 3, 1.5f);
  EXPECT_FLOAT_EQ(pool.effects()[fly.slot].velocity[1], -7.5f);
  // The 1.5 passed last shows in the speed and is not taken as the scale, which is 0.9.
  EXPECT_FLOAT_EQ(pool.effects()[fly.slot].scale, 0.9f);
  pool.create_bare(random, 272, {}, {}, {}, 5, ItemRef{3, 4});
  EXPECT_EQ(pool.effects()[4].item, (ItemRef{3, 4}));
}

// The ring has eight places 45 degrees apart with a pair of stones at each, 16 in all, and 21
// flashes for every place, 168 together.
TEST(ModelEffectCreation, TheStoneRing) {
  ModelEffects pool;
  effects::Effects fx;
  SceneRandom random{11};
  pool.create_stone_ring(random, 0, nullptr, fx, {5000, 5000, 10});
  std::vector<const ModelEffect*> stones;
  // In a new pool slot order is creation order, so stones 2k and 2k + 1 form the pair at angle
  // 45k.
  for (const ModelEffect& e : pool.effects())
    if (e.alive) stones.push_back(&e);
  ASSERT_EQ(stones.size(), 16u);
  for (const ModelEffect* s : stones) EXPECT_TRUE(s->kind == 218 || s->kind == 219);
  // The first pair lies 220 towards -y: the slower stone (sub-kind 1) has
  // no speed and so keeps its place.
  EXPECT_EQ(stones[0]->sub_kind, 1);
  EXPECT_EQ(stones[1]->sub_kind, 0);
  EXPECT_NEAR(stones[0]->position[0], 5000, 1e-3);
  EXPECT_NEAR(stones[0]->position[1], 5000 - 220, 1e-3);
  EXPECT_FLOAT_EQ(stones[0]->velocity[1], 0);
  // The third pair stands at 2 x 45 = 90 degrees, so its first stone lies 220 towards +x.
  EXPECT_NEAR(stones[4]->position[0], 5000 + 220, 1e-3);  // a = 90
  const auto flashes = std::ranges::count_if(fx.sprites(), [](const effects::SpriteEffect& s) { return s.alive; });
  EXPECT_EQ(flashes, 8 * 21);
}

// With a base heading of 100, the table fixes the order of the arrows as well as their spread,
// since arrows take slots in that order. Skills 46 and 52 cancel the spread even when several
// arrows are asked for.
TEST(ModelEffectArrows, HeadingsByShot) {
  struct Case {
    bool multi;
    std::uint8_t skill;
    std::uint32_t first, second;
    std::vector<float> headings;
    // Not always the first heading: in the spread of four it is the second, 115, while in the
    // spread of three it is the unturned 100.
    float returned;
  };
  // This value marks a hand that holds nothing.
  constexpr std::uint32_t none = 0xffffffffu;
  const std::vector<Case> cases{
      {false, 0, 2700, none, {100}, 100},
      {true, 46, 2700, none, {100}, 100},
      {true, 52, 2700, none, {100}, 100},
      {true, 0, 2700, none, {105, 115, 95, 85}, 115},
      {true, 0, none, 2704, {105, 115, 95, 85}, 115},
      {true, 0, 2690, none, {100, 115, 85}, 100},
  };
  for (const Case& c : cases) {
    const ArrowAngles a = arrow_angles(100, c.multi, c.skill, c.first, c.second);
    // Exact comparison is fine here, because these headings are whole numbers that a float holds
    // exactly.
    EXPECT_EQ(a.headings, c.headings) << c.first << " " << c.second;
    EXPECT_FLOAT_EQ(a.returned, c.returned);
  }
}

// Covers which hand shoots which kind. When both hands shoot, the first hand's arrow comes first;
// a hand whose item gives no arrow adds nothing and does not stop the other.
TEST(ModelEffectArrows, KindsByHands) {
  struct Case {
    std::uint32_t first, second;
    bool multi;
    std::uint8_t skill;
    std::vector<std::pair<ModelKind, float>> arrows;  // kind, heading
    // The heading is returned even when no arrow is made, as in the rows with an empty list.
    float returned;
  };
  constexpr std::uint32_t none = 0xffffffffu;
  const std::vector<Case> cases{
      {2700, none, true, 0, {{299, 105}, {299, 115}, {299, 95}, {299, 85}}, 115},
      {2700, none, true, 46, {}, 100},
      {none, 2685, false, 0, {{247, 100}}, 100},  // below 2688 without its own entry
      {none, 2690, false, 0, {}, 100},            // outside the second-hand range
      {2690, 2702, false, 0, {{248, 100}, {313, 100}}, 100},
      {2697, 2702, false, 0, {{313, 100}}, 100},  // a first hand without a kind
      {2694, 2686, false, 0, {{249, 100}, {247, 100}}, 100},
      {2694, 2689, false, 0, {{249, 100}}, 100},
      {2697, 2689, false, 0, {}, 100},
      {2693, none, false, 0, {{250, 100}}, 100},
  };
  for (const Case& c : cases) {
    ModelEffects pool;
    SceneRandom random;
    ArrowShot shot;
    shot.target = 9;
    shot.heading = 100;
    shot.first_hand = c.first;
    shot.second_hand = c.second;
    EXPECT_FLOAT_EQ(pool.create_arrows(random, nullptr, nullptr, shot, c.multi, c.skill), c.returned);
    std::vector<std::pair<ModelKind, float>> made;
    // The 290 children sit in slots between the arrows and are left out, so the list holds just
    // what the hands shot.
    for (const ModelEffect& e : pool.effects())
      if (e.alive && e.kind != 290) made.emplace_back(e.kind, e.angle[2]);
    EXPECT_EQ(made, c.arrows) << c.first << " " << c.second;
    // This second pass includes the 290 children, so they too must carry the shooter's id.
    for (const ModelEffect& e : pool.effects()) {
      if (e.alive) {
        EXPECT_EQ(e.target, 9);  // the shooter's own id, which their hit test skips
      }
    }
  }
  // Skill 52 shoots piercing arrows (sub-kind 2) with their child.
  ModelEffects pool;
  SceneRandom random;
  ArrowShot shot;
  shot.first_hand = 2690;
  // Skill 52 gives a single heading although several arrows are asked for, so slot 0 is the arrow
  // and slot 1 its child.
  pool.create_arrows(random, nullptr, nullptr, shot, true, 52);
  EXPECT_EQ(pool.effects()[0].sub_kind, 2);
  EXPECT_EQ(pool.effects()[1].kind, 290);
}

// Covers what other code may ask of a pool by slot number: slots that are free or out of range
// must give an empty answer or be left alone.
TEST(ModelEffectQueries, PositionStateMovesAndHeldObjects) {
  ModelEffects pool;
  SceneRandom random;
  pool.create(random, nullptr, nullptr, request(2074, 1));
  pool.create(random, nullptr, nullptr, request(2074, 2));
  pool.create(random, nullptr, nullptr, request(2074, 0));
  pool.create(random, nullptr, nullptr, request(2074, 1));  // no target
  const std::span<ModelEffect> slots = pool.effects();
  // The fourth effect keeps no target. Of the three with target 12, the one of sub-kind 0 does not
  // hold its object.
  slots[0].target = slots[1].target = slots[2].target = 12;
  const auto held = pool.held_object_ids();
  // The same id is listed once for each effect that holds it, so duplicates are part of the
  // result.
  EXPECT_EQ(std::vector<std::uint16_t>(held.begin(), held.end()), (std::vector<std::uint16_t>{12, 12}));

  EXPECT_EQ(pool.position_of(0), (Vec3{1000, 2000, 100}));
  EXPECT_EQ(pool.position_of(4), std::nullopt);
  // With 200 slots the last valid number is 199, so 200 is the first one out of range.
  EXPECT_EQ(pool.position_of(200), std::nullopt);
  EXPECT_EQ(pool.state_of(500), std::nullopt);
  EXPECT_EQ(pool.state_of(1)->sub_kind, 2u);

  struct Case {
    std::int32_t life;
    // The row order differs from the move's own, which takes keep, restore and level.
    bool restore, level, keep;
    float alpha;
    bool alive;
  };
  const std::vector<Case> cases{
      {6, true, false, true, 1.0f, true},   // young enough to show again
      {5, true, false, true, 0.3f, true},   // life counts down: too close to its end
      {9, false, true, false, 0.3f, false}, // moved first, then freed
  };
  for (const Case& c : cases) {
    // The last row frees the slot, and every row needs a live effect, so the state is set anew
    // each time.
    slots[0].alive = true;
    slots[0].life = c.life;
    slots[0].alpha = 0.3f;
    slots[0].angle = {10, 20, 30};
    pool.apply_move({0, {1, 2, 3}, c.keep, c.restore, c.level});
    EXPECT_FLOAT_EQ(slots[0].alpha, c.alpha) << c.life;
    EXPECT_EQ(slots[0].position, (Vec3{1, 2, 3}));
    // Levelling clears the first two angles and keeps the heading.
    EXPECT_EQ(slots[0].angle, c.level ? (Vec3{0, 0, 30}) : (Vec3{10, 20, 30}));
    EXPECT_EQ(slots[0].alive, c.alive);
  }
  slots[5].position = {7, 7, 7};
  pool.apply_move({5, {1, 2, 3}, false, true, true});  // a free slot is left alone
  EXPECT_EQ(slots[5].position, (Vec3{7, 7, 7}));
  // Nothing is compared: the call has only to return without touching memory past the slots.
  pool.apply_move({999, {}, false, false, false});
}

// The tick's argument block refers to the generator and effects beside it, so those members are
// declared, and therefore built, before it. Copying an Updater would leave the copy's block tied
// to the original's members.
struct Updater {
  SceneRandom random{5};
  effects::Effects fx;
  // The plain base class, with its default answers, is enough for effects that need no entity.
  ModelEffectLookups nobody;
  float shake = 0;
  ModelEffectUpdate update{random, fx, nobody, shake, nullptr, 0, {}, 0, nullptr};
};

// The animation moves 0.3 of a key a tick: 26 ticks give 7.8, still short of the eight keys, and
// the 27th would give 8.1. Instead of wrapping round, the frame then rests on the last key, 7.
TEST(ModelEffectUpdate, AnimationPlaysOnceAndHolds) {
  FakeLoader loader;  // eight keys
  ModelEffects pool(loader, 30);
  Updater u;
  const Created made = pool.create(u.random, nullptr, nullptr, request(338, 0));  // never runs out
  ModelEffect& e = pool.effects()[made.slot];
  for (int tick = 1; tick <= 26; ++tick) pool.update(u.update);
  EXPECT_FALSE(e.anim_done);
  EXPECT_NEAR(e.action.frame, 7.8f, 1e-4);
  EXPECT_FLOAT_EQ(e.action.previous_frame, 6);  // the last whole key it left
  pool.update(u.update);
  EXPECT_TRUE(e.anim_done);
  EXPECT_FLOAT_EQ(e.action.frame, 7);
  pool.update(u.update);
  EXPECT_FLOAT_EQ(e.action.frame, 7);
  EXPECT_TRUE(e.alive);
  EXPECT_EQ(e.life, 99);
}

// Shows which of position and base follows the velocity. Life falls by one for every kind, whether
// it moves or not.
TEST(ModelEffectUpdate, MotionAndLifeByKind) {
  struct Case {
    ModelKind kind;
    std::int32_t sub;
    Vec3 velocity;
    bool moves_position, moves_base;
  };
  const std::vector<Case> cases{
      {2017, 0, {0, -50, 0}, false, false},  // never moves
      {2018, 0, {0, -50, 0}, false, false},
      {276, 0, {0, -60, 0}, false, true},    // its base moves instead
      {271, 0, {5, 0, 0}, false, false},     // no motion at all
      {213, 0, {5, 0, 0}, true, false},
  };
  for (const Case& c : cases) {
    ModelEffects pool;
    Updater u;
    const Created made = pool.create(u.random, nullptr, nullptr, request(c.kind, c.sub));
    ModelEffect& e = pool.effects()[made.slot];
    // Replaces the velocity chosen at creation, so the outcome does not depend on random draws.
    e.velocity = c.velocity;
    // Copies are needed, since e refers to the slot itself and changes with the update.
    const Vec3 position = e.position, base = e.base;
    const std::int32_t life = e.life;
    pool.update(u.update);
    EXPECT_EQ(e.position != position, c.moves_position) << c.kind;
    EXPECT_EQ(e.base != base, c.moves_base) << c.kind;
    EXPECT_EQ(e.life, life - 1) << c.kind;
  }
  // A slot made with life 0 has its tick and ends.
  ModelEffects pool;
  Updater u;
  pool.create(u.random, nullptr, nullptr, request(314, 0));
  // Taken after the creation, so only draws made during the tick are counted.
  const std::uint64_t before = u.random.draws;
  pool.update(u.update);
  EXPECT_FALSE(pool.effects()[0].alive);
  EXPECT_EQ(u.random.draws, before + 1);  // the flicker's draw
}

TEST(ModelEffectUpdate, FadesAndEnds) {
  ModelEffects pool;
  Updater u;
  const Created decal = pool.create(u.random, nullptr, nullptr, request(378, 1));
  ModelEffect& e = pool.effects()[decal.slot];
  e.alpha = 0.025f;
  e.life = 40;
  pool.update(u.update);
  EXPECT_TRUE(e.alive);
  pool.update(u.update);
  pool.update(u.update);
  EXPECT_FALSE(e.alive);  // in the tick its alpha reaches 0
  // Three ticks came off 40, so the effect ended in the third and not already in the second; the
  // fade, not the life, ended it.
  EXPECT_EQ(e.life, 37);
  // 1983 raises a column of 18 glows a tick.
  const Created column = pool.create(u.random, nullptr, nullptr, request(1983, 0));
  pool.update(u.update);
  const auto sprites = std::ranges::count_if(u.fx.sprites(), [](const effects::SpriteEffect& s) { return s.alive; });
  EXPECT_EQ(sprites, 18);
  // The column starts with a life of 10, and the tick that raises the glows already counts.
  EXPECT_EQ(pool.effects()[column.slot].life, 9);
}

// An update walks the slots upwards while effects may create others. One made in a slot still
// ahead is ticked in the same call; one made in a slot already passed waits for the next call.
TEST(ModelEffectUpdate, RequestsAboveTheSlotAreVisitedInTheSameCall) {
  ModelEffects pool;
  Updater u;
  // Fillers that ask for nothing.
  for (std::size_t k = 0; k < 30; ++k) pool.create(u.random, nullptr, nullptr, request(213, 0));
  const std::span<ModelEffect> slots = pool.effects();
  // Opens a hole in the middle of the fillers so that the spawner has occupied slots on both
  // sides.
  slots[10] = {};
  ASSERT_EQ(pool.create(u.random, nullptr, nullptr, request(325, 1)).slot, 10u);
  slots[10].life = 30;  // the spawner lets its twenty heads go now
  // Slot 5 is then freed as the one place below the spawner: the first head goes there, and the
  // other nineteen fill slots 30 to 48.
  slots[5].alive = false;
  pool.update(u.update);
  ASSERT_TRUE(slots[5].alive);
  EXPECT_EQ(slots[5].kind, 322);
  EXPECT_EQ(slots[5].life, 30) << "below the spawner: waits for the next call";
  for (std::size_t k = 30; k < 49; ++k) {
    ASSERT_EQ(slots[k].kind, 322) << k;
    EXPECT_EQ(slots[k].life, 29) << "above it: its first tick at once";
    EXPECT_EQ(slots[k].owner, std::nullopt);
  }
  // Twenty heads exactly: one in slot 5 and nineteen from 30 up, which leaves slot 49 free.
  EXPECT_FALSE(slots[49].alive);
  // The spawner's extra value is 1 once the heads have been let go.
  EXPECT_EQ(slots[10].extra, 1);
}

// The same height everywhere, so a landing does not depend on where the effect stands.
terrain::Terrain flat(float height) {
  terrain::Terrain t;
  std::ranges::fill(t.heights, height);
  return t;
}

// Each thing starts below the ground at 10, so the first tick must land it: it is put back on the
// ground, loses additional life and has its fall speed reversed and reduced.
TEST(ModelEffectUpdate, FallingThingsLand) {
  struct Case {
    ModelKind kind;
    std::int32_t sub;
    float start_z, fall;
    std::int32_t life_lost;  // by the landing, besides the tick
    float bounce;            // fall speed after landing
  };
  const std::vector<Case> cases{
      {295, 0, 5, 0, 5, 0.6f},    // (0 - 3) x -0.2
      {218, 0, 5, 0, 4, 1.5f},    // (0 - 3) x -0.5
      {246, 0, 5, -10, 4, 4.4f},  // (-10 - 1) x -0.4
  };
  for (const Case& c : cases) {
    ModelEffects pool;
    Updater u;
    terrain::Terrain ground = flat(10);
    u.update.terrain = &ground;
    ModelEffect& e = pool.effects()[pool.create(u.random, nullptr, nullptr, request(c.kind, c.sub)).slot];
    e.position[2] = c.start_z;
    // With no velocity of its own only the fall moves the thing, so the expected numbers follow
    // from the fall speed alone.
    e.velocity = {};
    e.fall_speed = c.fall;
    e.life = 30;
    pool.update(u.update);
    EXPECT_FLOAT_EQ(e.position[2], 10) << c.kind;
    // For kind 295 this is 30 - 5 - 1 = 24: the landing's cost and the ordinary tick both apply.
    EXPECT_EQ(e.life, 30 - c.life_lost - 1) << c.kind;
    EXPECT_NEAR(e.fall_speed, c.bounce, 1e-5) << c.kind;
  }
  // Without ground nothing ever lands.
  ModelEffects pool;
  Updater u;
  ModelEffect& e = pool.effects()[pool.create(u.random, nullptr, nullptr, request(295, 0)).slot];
  e.position[2] = -5000;
  e.velocity = {};
  e.fall_speed = -1;
  e.life = 30;
  pool.update(u.update);
  EXPECT_LT(e.position[2], -5000);
  // Only the ordinary tick is taken, as no landing happened.
  EXPECT_EQ(e.life, 29);
}

// Over ground at 10 the rock lands at 10 on map 30 but at 60 on map 24, so the test places it one
// unit below and one above the floor of each map.
TEST(ModelEffectUpdate, FireRocksLandHigherOnTheTowerMaps) {
  struct Case {
    std::uint8_t map;
    float floor;
  };
  for (const Case c : {Case{30, 10}, Case{24, 60}}) {
    ModelEffects pool;
    Updater u;
    terrain::Terrain ground = flat(10);
    u.update.terrain = &ground;
    u.update.map = c.map;
    const Created rock = pool.create(u.random, nullptr, nullptr, request(212, 0));
    ModelEffect& e = pool.effects()[rock.slot];
    e.position[2] = c.floor - 1;
    e.velocity = {};
    pool.update(u.update);
    EXPECT_FALSE(e.alive) << "the death flag ends it after its requests";
    // The rock is set on the floor before it ends, and the freed slot still shows that height.
    EXPECT_FLOAT_EQ(e.position[2], c.floor) << int(c.map);
    const auto made = std::ranges::count_if(pool.effects(), [](const ModelEffect& m) {
      return m.alive && (m.kind == 218 || m.kind == 219);
    });
    EXPECT_EQ(made, 6) << int(c.map);
    // Just above the floor it keeps falling.
    ModelEffect& high = pool.effects()[pool.create(u.random, nullptr, nullptr, request(212, 0)).slot];
    // One unit is enough to tell the floors apart: on map 24 this is 61, far above the ground
    // itself.
    high.position[2] = c.floor + 1;
    high.velocity = {};
    pool.update(u.update);
    EXPECT_TRUE(high.alive) << int(c.map);
  }
}

// What the draw asked of the models.
struct RecordingPass final : EffectModelPass {
  struct Drawn {
    std::uint32_t flags;
    Vec3 light, position;
    // Records only whether a texture was given, not which one.
    bool override_texture;
  };
  std::vector<Drawn> drawn;
  // The draw call receives no position, so the one from the latest transform is kept and stored
  // with every pass that follows it.
  Vec3 placed{};
  void animate(const model::Model&, model::ModelPose&, const model::ActionState&, const model::BoneMatrix&) override {}
  void transform(const model::Model&, model::ModelPose&, float, const Vec3& position, bool) override {
    placed = position;
  }
  void draw(const model::Model&, gfx::DrawList&, model::ModelPose&, const model::ModelDraw& d) override {
    drawn.push_back({d.flags, d.light, placed, d.texture_override.has_value()});
  }
};

// Everything one frame needs, kept across frames so that sprites, requests and recorded passes add
// up until a test clears them. The loader is declared before the pool because the pool's
// construction uses it.
struct Drawer {
  FakeLoader loader;
  ModelEffects pool;
  gfx::DrawList list;
  model::ModelPose pose;
  camera::ViewVolume view = test::square_volume(100, 100, 156, 156);
  effects::Effects fx;
  SceneRandom random;
  RecordingPass pass;
  explicit Drawer(std::uint8_t map) : pool(loader, map) {}
  ModelEffect& make(ModelKind kind, std::int32_t sub) {
    ModelEffectRequest q = request(kind, sub);
    // The usual place from request() is replaced by one inside the view volume, so the effect is
    // actually drawn.
    q.position = {12800, 12800, 0};
    // Meant for kinds that can be created: the result is not checked, and the returned slot would
    // mean nothing after a refusal.
    return pool.effects()[pool.create(random, nullptr, nullptr, q).slot];
  }
  // ticks is the number of ticks this frame covers; 0 draws again without letting time pass.
  void frame(std::uint32_t ticks) {
    ModelEffectDraw d{list, pose, nullptr, view, fx, random, pass, 0, ticks};
    pool.draw(d);
  }
};

// The vanisher fades only from frame 4 on and only while its alpha is above 0.2, by 0.02 a tick:
// 0.25 over 3 ticks gives 0.19. The other rows break one condition each: alpha at the limit, no
// ticks, frame too early.
TEST(ModelEffectDrawing, TheFadingVanisherAndItsPasses) {
  struct Case {
    float alpha, frame;
    std::uint32_t ticks;
    float after;
  };
  for (const Case c : {Case{0.25f, 4, 3, 0.19f}, Case{0.2f, 4, 3, 0.2f}, Case{0.25f, 4, 0, 0.25f},
                       Case{0.25f, 3, 3, 0.25f}}) {
    Drawer t(24);
    ModelEffect& e = t.make(324, 0);
    e.alpha = c.alpha;
    e.action.frame = c.frame;
    t.frame(c.ticks);
    EXPECT_NEAR(e.alpha, c.after, 1e-5) << c.alpha << " " << c.ticks;
    // Two passes a frame, however many ticks the frame covers.
    ASSERT_EQ(t.pass.drawn.size(), 2u);
    EXPECT_EQ(t.pass.drawn[0].flags, 130u);
    // One puff of smoke a tick.
    const auto puffs = std::ranges::count_if(t.fx.sprites(), [](const effects::SpriteEffect& s) { return s.alive; });
    EXPECT_EQ(puffs, static_cast<long>(c.ticks));
  }
}

TEST(ModelEffectDrawing, CoffinsGateAndRunes) {
  {
    // A tinted coffin shows only its chrome pass; the plain one three.
    Drawer t(0);
    ModelEffect& tinted = t.make(295, 0);
    // Changed after creation, so the coffin is set up as the plain one and only its drawing
    // differs.
    tinted.sub_kind = 3;
    t.frame(1);
    ASSERT_EQ(t.pass.drawn.size(), 1u);
    EXPECT_EQ(t.pass.drawn[0].flags, 68u);
    EXPECT_EQ(t.pass.drawn[0].light, (Vec3{0.1f, 0.6f, 0.3f}));
    EXPECT_TRUE(t.pass.drawn[0].override_texture);
    tinted.sub_kind = 0;
    // The recorder appends, so the first frame's pass has to go before the next one is counted.
    t.pass.drawn.clear();
    t.frame(1);
    ASSERT_EQ(t.pass.drawn.size(), 3u);
    EXPECT_EQ(t.pass.drawn[1].flags, 68u);
    EXPECT_EQ(t.pass.drawn[2].flags, 72u);
    EXPECT_EQ(t.pass.drawn[2].light, (Vec3{0.3f, 0.3f, 1.0f}));
  }
  {
    // The gate is drawn twice, at z and mirrored about its base; the next
    // frame swaps the two.
    Drawer t(30);
    ModelEffect& gate = t.make(338, 0);
    gate.position[2] = 150;  // base z 0
    t.frame(0);
    ASSERT_EQ(t.pass.drawn.size(), 2u);
    EXPECT_FLOAT_EQ(t.pass.drawn[0].position[2], 150);
    // 150 and 250 lie equally far from 200, one on each side.
    EXPECT_FLOAT_EQ(t.pass.drawn[1].position[2], 250);
    t.frame(0);
    // Indices 2 and 3 are the second frame's passes. Both frames cover no ticks, so the swap
    // happens per frame and not per tick.
    EXPECT_FLOAT_EQ(t.pass.drawn[2].position[2], 250);
    EXPECT_FLOAT_EQ(t.pass.drawn[3].position[2], 150);
  }
  {
    // 2018 with sub-kind 1 keeps turning and asks for 20 glows a frame.
    Drawer t(0);
    ModelEffect& runes = t.make(2018, 1);
    const float z = runes.angle[2];
    t.frame(0);
    t.frame(0);
    // Two frames turn it by 4 although no tick passed, so the turning goes with the frames drawn.
    EXPECT_FLOAT_EQ(runes.angle[2], z - 4);
    const auto asked = std::ranges::count_if(t.fx.sprite_requests(), [](const effects::SpriteRequest& r) {
      return r.pending && r.kind == 2003;
    });
    // Nothing draws or clears the requests between the two frames, so 2 x 20 are waiting.
    EXPECT_EQ(asked, 40);
    EXPECT_TRUE(t.pass.drawn.empty());
  }
}

}  // namespace
}  // namespace zarn_3d::model_effects

namespace zarn_3d::objects {
namespace {

// The scroll of types 22 to 24 is the time within the current second, in seconds and negated: 2500
// gives -0.5, 3000 starts again at 0, and 999 gives -0.999. None of them may use the generator.
TEST(Map1Objects, ScrollFiresAndFallingStones) {
  struct Case {
    std::uint64_t type;
    float time;
    float scroll;
  };
  for (const Case c : {Case{22, 2500, -0.5f}, Case{23, 3000, 0}, Case{24, 999, -0.999f}}) {
    MapObject o;
    o.type = c.type;
    model::Model m;
    SceneRandom random;
    effects::Effects fx;
    tick_map1(o, &m, c.time, random, nullptr, fx, nullptr);
    EXPECT_NEAR(o.scroll_v, c.scroll, 1e-6) << c.type;
    EXPECT_EQ(m.bright_mesh, 1);
    EXPECT_EQ(random.draws, 0u);
  }
  // Type 52 draws every tick, with or without a pool to make stones in.
  model_effects::ModelEffects pool;
  // Two generators of one seed: the one used with a pool may be drawn from further to set up
  // stones, while the other shows the cost of the tick alone.
  SceneRandom with{2}, without{2};
  effects::Effects fx;
  MapObject o;
  o.type = 52;
  o.position = {300, 400, 50};
  int stones_expected = 0;
  for (int tick = 0; tick < 30; ++tick) {
    // A copy looks at the coming draw without using it up. It is taken afresh each tick, because
    // making a stone moves the real generator on by more than one draw.
    SceneRandom peek = with;
    if (peek.next() % 3 == 0) ++stones_expected;
    tick_map1(o, nullptr, 0, with, nullptr, fx, &pool);
    tick_map1(o, nullptr, 0, without, nullptr, fx, nullptr);
  }
  EXPECT_EQ(o.effect_state, -2);
  // One draw a tick even without a pool, so a missing pool does not change how often the object
  // itself draws.
  EXPECT_EQ(without.draws, 30u);
  // The pool is never updated here, so no stone can end, and 30 ticks cannot fill its 200 slots.
  const auto stones = std::ranges::count_if(pool.effects(), [](const model_effects::ModelEffect& e) {
    return e.alive && e.kind == 246;
  });
  // Makes sure the seed produces at least one stone; otherwise the comparison below could hold
  // with none made.
  EXPECT_GT(stones_expected, 0);
  EXPECT_EQ(stones, stones_expected);
  // Other types only mark their state.
  for (std::uint64_t type : {39u, 40u, 51u}) {
    MapObject plain;
    plain.type = type;
    SceneRandom r;
    tick_map1(plain, nullptr, 0, r, nullptr, fx, &pool);
    EXPECT_EQ(plain.effect_state, -2);
  }
}

}  // namespace
}  // namespace zarn_3d::objects
