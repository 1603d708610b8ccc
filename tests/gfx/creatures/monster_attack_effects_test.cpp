/*
 * Feeds hand-built step records to spawn_attack_effects and checks what a recording world was
 * asked for: sprites, models, joints, sounds, skill casts and impacts. The usual test places a
 * monster under id 3, aims it at figure 40 and makes one call per record, as a run of steps would.
 * FakeWorld answers queries from its own fields and appends requests to lists in call order.
 * Random draws are counted too, because one draw more or less would shift the later rolls of the
 * shared sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <zarn_3d/gfx/creatures/monster/attack_effects.hpp>

namespace zarn_3d::monster {
namespace {

using model_effects::ModelEffectRequest;

// A world that records what the attack effects ask of it.
struct FakeWorld final : AttackWorld {
  effects::Effects fx;
  // The fixed seed repeats the same rolls on each run; tests read rng.draws to see how many were
  // taken.
  SceneRandom rng{.state = 4321};
  std::uint8_t map_index = 0;
  std::map<std::uint16_t, Monster> monsters;
  std::map<std::uint16_t, Placed> figures;
  // Left unset, these answer that there is no hero and no camera focus.
  std::optional<Vec3> hero, focus;
  bool dual = false;
  bool bones = true;  // false: no bone can be placed
  // Falls by one with each model created. At 0 create_model refuses, as a full pool would.
  std::size_t free_models = 200;
  std::vector<std::uint16_t> sounds;
  std::vector<ModelEffectRequest> models;
  std::vector<effects::EffectKind> joints;
  std::vector<std::pair<std::uint8_t, std::optional<Tile>>> casts;
  std::vector<std::uint8_t> impacts;

  FakeWorld() { fx.record_only = true; }
  effects::Effects& effects() override { return fx; }
  SceneRandom& random() override { return rng; }
  std::uint8_t map() const override { return map_index; }
  // Null for an id that isn't in the map, which is how a monster that has left is played. A
  // pointer into a std::map stays good while other monsters are added.
  Monster* monster(std::uint16_t id) override {
    auto it = monsters.find(id);
    return it == monsters.end() ? nullptr : &it->second;
  }
  std::optional<Placed> character_position(std::uint16_t id) override {
    if (auto it = figures.find(id); it != figures.end()) return it->second;
    return std::nullopt;
  }
  std::optional<Vec3> hero_position() override { return hero; }
  std::optional<Vec3> camera_focus() override { return focus; }
  bool hero_dual_group_4() override { return dual; }
  // Ignores the bone's index, the heading and the scale: the local offset is simply added to the
  // position. A monster at (500, 600, 10) with local (20, 0, 0) gives (520, 600, 10).
  std::optional<Vec3> bone_point(const Monster& m, std::size_t, const Vec3& local) override {
    if (!bones) return std::nullopt;
    return Vec3{m.x + local[0], m.y + local[1], m.z + local[2]};
  }
  void play_sound(std::uint16_t id) override { sounds.push_back(id); }
  // Records a request only when it succeeds, so models.size() counts models made and not models
  // asked for.
  bool create_model(const ModelEffectRequest& r, std::int32_t, std::uint8_t, bool) override {
    if (free_models == 0) return false;
    --free_models;
    models.push_back(r);
    return true;
  }
  void create_stone_ring(const Vec3&, float) override {}
  // Keeps the kind alone, so tests can count joints but can't check their ends, targets or widths.
  void create_joint(effects::EffectKind kind, std::uint32_t, const Vec3&, const Vec3&, const Vec3&,
                    effects::EffectTarget, float, std::optional<std::int32_t>) override {
    joints.push_back(kind);
  }
  void skill_cast_effects(std::uint8_t skill, std::uint16_t, const Attacker&, std::optional<Tile> tile,
                          float) override {
    casts.push_back({skill, tile});
  }
  void skill_impact_effects(std::uint8_t skill, std::uint16_t, const Attacker&, std::uint64_t, const Placed&,
                            float) override {
    impacts.push_back(skill);
  }

  // Replaces a monster already under the id and returns the one inside the map, so later changes
  // through the reference are seen by the code under test. The skill counter starts at 5 so that a
  // 0 afterwards proves it was reset.
  Monster& add(std::uint16_t id, std::uint16_t class_number, std::uint64_t action = 0, std::uint8_t skill = 0) {
    Monster m;
    m.class_row.class_number = class_number;
    m.x = 500;
    m.y = 600;
    m.z = 10;
    m.action.action = action;
    m.skill = skill;
    m.skill_counter = 5;
    return monsters[id] = m;
  }
  // Asks for alive as well as the kind, since the pool also holds slots that are not in use.
  std::size_t sprites_of(effects::EffectKind kind) const {
    return static_cast<std::size_t>(
        std::ranges::count_if(fx.sprites(), [&](const auto& s) { return s.alive && s.kind == kind; }));
  }
};

// Fills the record by position, in the order running, step, id, completed, skill, which differs
// from the order of the parameters. Passing running as false and completed as true gives a record
// that only closes an attack.
AttackStepRecord record(std::uint16_t id, std::uint8_t step, bool completed = false, std::uint8_t skill = 0,
                        bool running = true) {
  return {running ? std::uint8_t{1} : std::uint8_t{0}, step, id, completed ? std::uint8_t{1} : std::uint8_t{0}, skill};
}

// Plays all 14 steps and then expects a single ring, so one made on an earlier step would fail the
// count. The ring stands 150 above its figure: a target at z 30 gives 180, the hero at z 9 gives
// 159. A target found wins over the hero.
TEST(SpawnAttackEffects, GroupARingAboveTheTargetOrTheHeroOnStep14) {
  struct Case {
    const char* what;
    bool target, hero;
    // Empty when no ring is expected.
    std::optional<Vec3> at;
  };
  const Case cases[] = {{"target found", true, true, Vec3{100, 200, 180}},
                        {"the hero without a target", false, true, Vec3{7, 8, 159}},
                        {"nobody", false, false, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWorld w;
    Monster& m = w.add(3, 144);
    if (c.target) {
      m.target = 40;
      w.figures[40] = {{100, 200, 30}, 0};
    }
    if (c.hero) w.hero = Vec3{7, 8, 9};
    for (std::uint8_t step = 1; step <= 14; ++step) {
      // Only the last record is completed, and it is still a running one, so the ring's step and
      // the closing fall in the same call.
      const AttackStepRecord r = record(3, step, step == 14);
      spawn_attack_effects(w, std::span(&r, 1), 0);
    }
    ASSERT_EQ(w.sprites_of(2041), c.at ? 1u : 0u);
    if (c.at) {
      EXPECT_EQ(w.fx.sprites()[0].position, *c.at);
    }
    EXPECT_TRUE(w.casts.empty());  // skill 0 closes with nothing
  }
}

// The record is not completed and carries skill 0, so the cast of skill 9 can only come from the
// monster itself. Ending the attack also takes its skill counter from 5 to 0.
TEST(SpawnAttackEffects, GroupFEndsTheAttackAtStep13WithItsSkill) {
  FakeWorld w;
  w.add(3, 160, 3, 9);
  const AttackStepRecord r = record(3, 13);
  spawn_attack_effects(w, std::span(&r, 1), 0);
  ASSERT_EQ(w.models.size(), 2u);
  EXPECT_EQ(w.models[0].kind, 274u);
  EXPECT_EQ(w.models[0].sub_kind, 5u);
  EXPECT_EQ(w.models[1].kind, 2007u);
  // The second model is tied to the attacking monster's own id, not to a figure it attacks; no
  // target is set here.
  EXPECT_EQ(w.models[1].target, std::optional<std::uint16_t>(3));
  EXPECT_EQ(w.monsters[3].skill_counter, 0u);
  ASSERT_EQ(w.casts.size(), 1u);
  EXPECT_EQ(w.casts[0].first, 9u);
}

// The record is neither completed nor carries the skill, so the cast and the cleared counter come
// from the monster's own skill.
TEST(SpawnAttackEffects, Skill201Or202SetsTheShellBitAndEndsTheAttackAtOnce) {
  struct Case {
    std::uint16_t class_number;
    std::uint8_t skill;
    std::uint32_t bit;
  };
  const Case cases[] = {{145, 201, 0x100}, {161, 202, 8}, {275, 201, 0x100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.class_number);
    FakeWorld w;
    w.add(3, c.class_number, 0, c.skill);
    const AttackStepRecord r = record(3, 13);
    spawn_attack_effects(w, std::span(&r, 1), 0);
    // Compares the whole field, so any further bit set beside the expected one would fail.
    EXPECT_EQ(w.monsters[3].status_flags, c.bit);
    EXPECT_EQ(w.sounds, std::vector<std::uint16_t>{481});
    EXPECT_EQ(w.monsters[3].skill_counter, 0u);
    ASSERT_EQ(w.casts.size(), 1u);
    EXPECT_EQ(w.casts[0].first, c.skill);
  }
}

// A record that only completes takes no draw, while a running one takes its draw even when the
// monster is gone. Looking the monster up first and leaving early would shift the sequence.
TEST(SpawnAttackEffects, RecordsWithoutARunningStepOrAMonster) {
  struct Case {
    const char* what;
    AttackStepRecord r;
    bool present;
    std::uint64_t draws;
    std::size_t casts;
  };
  const Case cases[] = {
      {"completed only: closing, no draw", record(3, 14, true, 5, false), true, 0, 1},
      {"neither running nor completed", record(3, 14, false, 5, false), true, 0, 0},
      {"the monster left", record(3, 4, true, 5), false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWorld w;
    // Class 45 sparks with kind 2048 on running records, so the zero count below shows that no
    // step was played.
    if (c.present) w.add(3, 45);
    spawn_attack_effects(w, std::span(&c.r, 1), 0);
    EXPECT_EQ(w.rng.draws, c.draws);
    EXPECT_EQ(w.casts.size(), c.casts);
    EXPECT_EQ(w.sprites_of(2048), 0u);
  }
}

// The sound belongs to a model that was really made. Step 5 asks for 20 models: with 200 free
// there are 20 sounds, with 3 free there are 3, and with none free it is silent.
TEST(SpawnAttackEffects, Class70MakesOneSoundPerModelEffectCreated) {
  for (const std::size_t free : {std::size_t{200}, std::size_t{3}, std::size_t{0}}) {
    SCOPED_TRACE(free);
    FakeWorld w;
    w.free_models = free;
    Monster& m = w.add(3, 70);
    m.target = 40;
    w.figures[40] = {{100, 200, 30}, 90};
    const AttackStepRecord r = record(3, 5);
    spawn_attack_effects(w, std::span(&r, 1), 0);
    const std::size_t made = std::min<std::size_t>(free, 20);
    EXPECT_EQ(w.models.size(), made);
    EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(w.sounds, 66)), made);
  }
}

// Here the sound does not depend on the model, unlike class 70: without the bone no model is made,
// yet sound 66 still plays once.
TEST(SpawnAttackEffects, Classes73And75SoundTheirSecondAttackEvenWithoutItsBone) {
  struct Case {
    std::uint16_t class_number;
    bool bones;
    std::size_t models;
  };
  for (const Case c : {Case{73, true, 1}, Case{73, false, 0}, Case{75, true, 1}, Case{75, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.class_number << (c.bones ? " with" : " without") << " its bone");
    FakeWorld w;
    w.bones = c.bones;
    w.add(3, c.class_number, 4);
    const AttackStepRecord r = record(3, 13);
    spawn_attack_effects(w, std::span(&r, 1), 0);
    EXPECT_EQ(w.models.size(), c.models);
    EXPECT_EQ(w.sounds, std::vector<std::uint16_t>{66});
  }
}

// Step 10 makes five models with sub kinds 3 to 7 in that order, and step 9 makes none. The
// monster has skill 3 and a standing target, which would give hand bolts on the general path, so
// the empty joint list shows that path was skipped.
TEST(SpawnAttackEffects, MapModelsOfMap33ReplaceTheClassPath) {
  struct Case {
    std::uint8_t step;
    std::size_t models;
  };
  for (const auto& c : {Case{10, 5}, Case{9, 0}}) {
    SCOPED_TRACE(int{c.step});
    FakeWorld w;
    w.map_index = 33;
    Monster& m = w.add(3, 309, 3, 3);
    m.target = 40;
    w.figures[40] = {{100, 200, 30}, 0};
    const AttackStepRecord r = record(3, c.step);
    spawn_attack_effects(w, std::span(&r, 1), 0);
    ASSERT_EQ(w.models.size(), c.models);
    for (std::size_t i = 0; i < w.models.size(); ++i) EXPECT_EQ(w.models[i].sub_kind, 3 + i);
    EXPECT_TRUE(w.joints.empty());  // no hand bolt of skill 3
  }
}

// These records only complete, so the one draw counted is the roll for the hit sound: 70 to 73
// with dual false, 75 to 78 with it true. Skills 16 and 75 still cast and hit, but must neither
// sound nor draw.
TEST(SpawnAttackEffects, ClosingHitSoundsByTheHerosHands) {
  struct Case {
    std::uint8_t skill;
    bool dual;
    std::uint16_t low;
    bool sound;
  };
  const Case cases[] = {{1, false, 70, true}, {1, true, 75, true}, {16, false, 0, false}, {75, true, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.skill} << " dual " << c.dual);
    FakeWorld w;
    w.dual = c.dual;
    Monster& m = w.add(3, 45);
    m.target = 40;
    w.figures[40] = {{-50, 40000, 0}, 0};
    const AttackStepRecord r = record(3, 14, true, c.skill, false);
    spawn_attack_effects(w, std::span(&r, 1), 0);
    ASSERT_EQ(w.casts.size(), 1u);
    // The target at (-50, 40000) lies off the map on both axes: -50 is raised to tile 0, and 40000
    // / 100 = 400 is lowered to 255.
    EXPECT_EQ(w.casts[0].second, (Tile{0, 255}));
    EXPECT_EQ(w.impacts, std::vector<std::uint8_t>{c.skill});
    EXPECT_EQ(w.rng.draws, c.sound ? 1u : 0u);
    if (c.sound) {
      ASSERT_EQ(w.sounds.size(), 1u);
      EXPECT_GE(w.sounds[0], c.low);
      EXPECT_LE(w.sounds[0], c.low + 3);
    } else {
      EXPECT_TRUE(w.sounds.empty());
    }
  }
}

// Covers both ends and the rounding down: 150 falls in tile 1, 25599 in the last tile 255, 99
// still in tile 0 and 100 already in tile 1.
TEST(TargetTile, HundredthsClampedToTheMap) {
  struct Case {
    Vec3 at;
    Tile tile;
  };
  for (const auto& c : {Case{{-50, 40000, 0}, {0, 255}}, Case{{150, 25599, 0}, {1, 255}}, Case{{99, 100, 0}, {0, 1}}}) {
    EXPECT_EQ(target_tile(c.at), c.tile);
  }
}

// Each record adds four sprites of both kinds, so three records give 12 of each. The 1 in the sum
// is the draw a running record takes even without its monster; with the 12 for the sparks that is
// 13 a record, 39 in all.
TEST(SpawnAttackEffects, Class45SparksOnEveryRecord) {
  FakeWorld w;
  w.add(3, 45);
  for (std::uint8_t step = 1; step <= 3; ++step) {
    const AttackStepRecord r = record(3, step);
    spawn_attack_effects(w, std::span(&r, 1), 0);
  }
  EXPECT_EQ(w.sprites_of(2048), 12u);
  EXPECT_EQ(w.sprites_of(2013), 12u);
  EXPECT_EQ(w.rng.draws, 3u * (1 + 12));
}

// One record is both running at step 14 and completed. Returning right after the ring would lose
// the cast, the impact and the hit sound. The target at (100, 200) gives tile (1, 2).
TEST(SpawnAttackEffects, GroupAPlaysItsSkillsClosingInTheCallOfTheRing) {
  FakeWorld w;
  Monster& m = w.add(3, 144, 0, 1);
  m.target = 40;
  w.figures[40] = {{100, 200, 30}, 0};
  const AttackStepRecord r = record(3, 14, true, 1);
  spawn_attack_effects(w, std::span(&r, 1), 0);
  EXPECT_EQ(w.sprites_of(2041), 1u);
  ASSERT_EQ(w.casts.size(), 1u);
  EXPECT_EQ(w.casts[0].second, (Tile{1, 2}));
  EXPECT_EQ(w.impacts, std::vector<std::uint8_t>{1});
  ASSERT_EQ(w.sounds.size(), 1u);
  EXPECT_TRUE(w.sounds[0] >= 70 && w.sounds[0] <= 73);
}

// The model shows when step - 1 divides by 5, which gives 1, 6 and 11. Steps are found by
// comparing the model count before and after each call.
TEST(SpawnAttackEffects, Class49ShowsItsModelOnSteps1To11EveryFifthStep) {
  FakeWorld w;
  w.add(3, 49);
  std::vector<int> steps;
  for (std::uint8_t step = 1; step <= 14; ++step) {
    const std::size_t before = w.models.size();
    const AttackStepRecord r = record(3, step, step == 14);
    spawn_attack_effects(w, std::span(&r, 1), 0);
    if (w.models.size() == before) continue;
    EXPECT_EQ(w.models.back().kind, 2018u);
    steps.push_back(step);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 6, 11}));
}

// With a target, three records give two joints and one sprite of kind 1987 each, so 6 and 3.
// Without one the skill shows nothing at all.
TEST(SpawnAttackEffects, Skill3OfAClassWithoutItsOwnEntryBoltsFromTheFirstHandWhileTheTargetStands) {
  for (const bool target : {true, false}) {
    SCOPED_TRACE(target);
    FakeWorld w;
    Monster& m = w.add(3, 45, 0, 3);
    if (target) {
      m.target = 40;
      w.figures[40] = {{100, 200, 30}, 0};
    }
    for (std::uint8_t step = 1; step <= 3; ++step) {
      const AttackStepRecord r = record(3, step);
      spawn_attack_effects(w, std::span(&r, 1), 0);
    }
    EXPECT_EQ(std::ranges::count(w.joints, 2061), target ? 6 : 0);  // widths 50 and 10 each record
    EXPECT_EQ(w.sprites_of(1987), target ? 3u : 0u);
  }
}

// The records a monster's tick makes for one attack of `skill`: steps 1 to
// 14, the running ones carrying the counter before the step, the last one
// completing with the skill.
std::vector<AttackStepRecord> one_attack(std::uint16_t id, std::uint8_t skill) {
  std::vector<AttackStepRecord> records;
  for (std::uint8_t step = 1; step <= 14; ++step) {
    records.push_back(record(id, step, step == 14, step == 14 ? skill : step));
  }
  return records;
}

// The cast count is compared around every call, so closing early on step 13, or twice in one
// attack, would leave a different list. The last record is running and completed at once, and
// those two ways to close must not add up.
TEST(SpawnAttackEffects, AnAttackClosesOnceOnItsCompletingRecord) {
  // Group A, group C, the B-G-H path, and the general path.
  for (const std::uint16_t class_number : {144, 147, 161, 45, 70}) {
    SCOPED_TRACE(class_number);
    FakeWorld w;
    Monster& m = w.add(3, class_number, 0, 1);
    m.target = 40;
    w.figures[40] = {{100, 200, 30}, 0};
    std::vector<std::size_t> closed_at;
    for (const AttackStepRecord& r : one_attack(3, 1)) {
      const std::size_t before = w.casts.size();
      spawn_attack_effects(w, std::span(&r, 1), 0);
      if (w.casts.size() != before) closed_at.push_back(r.counter);
    }
    EXPECT_EQ(closed_at, std::vector<std::size_t>{14});
    EXPECT_EQ(w.impacts, std::vector<std::uint8_t>{1});
    ASSERT_EQ(w.casts.size(), 1u);
    EXPECT_EQ(w.casts[0].first, 1u);
  }
}

}  // namespace
}  // namespace zarn_3d::monster
