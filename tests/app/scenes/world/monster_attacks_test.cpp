// The world's side of monster attacks and hit marks: the one position
// lookup, the attack steps turned into effects within the tick, the blood
// hits and ended deaths leave, and a seeded world whose whole record of
// creations, sounds and shake is kept beside the goldens
// (monster_attacks_world.txt, rewritten by ZARN_UPDATE_GOLDENS=1), so a
// change in the order of the world's steps or draws shows up there.

#include <gtest/gtest.h>

#include <kit/records.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/app/scenes/world.hpp>

#include <kit/gl.hpp>
#include <kit/world.hpp>

namespace zarn_3d::scenes::world::test {
namespace {

namespace client = zarn_client::client;
namespace event = zarn_client::client::event;

constexpr std::uint16_t hero_object = 1, player = 0x4001;

// The monster types the tests stand up, each the kit's beast under the
// type's own file name. Types 466 to 472 get actions long enough for their
// hooks' later frames, and 472's attack still plays at step 13.
constexpr std::uint16_t beast_types[] = {418, 436, 454, 466, 467, 469, 470, 471, 472, 494, 503, 509};

zarn_3d::test::DataFiles attack_world_files() {
  zarn_3d::test::DataFiles files = zarn_3d::test::world_files();
  for (const std::uint16_t type : beast_types) {
    files[fmt::format("Monster\\Monster{:02}.bmd", type - 402)] =
        bmd::write_bmd(zarn_3d::test::beast_model(fmt::format("Beast{}", type), type == 472 ? 40 : type >= 466 && type <= 471 ? 16 : 4));
  }
  return files;
}

class MonsterAttacks : public testing::Test {
 protected:
  void SetUp() override {
    auto made = Ctx::new_headless(std::make_shared<data::MemorySource>(attack_world_files()));
    if (!made) {
      const std::string why = gfx::debug_form(made.error());
      if (zarn_3d::test::env_on("ZARN_REQUIRE_GL")) FAIL() << "no headless OpenGL context: " << why;
      GTEST_SKIP() << "no headless OpenGL context on this machine (" << why << "); world tests skipped";
    }
    ctx.emplace(std::move(*made));
  }

  std::unique_ptr<WorldScene> with_hero() {
    auto s = WorldScene::create(*ctx, 0);
    s->hero = Character::create(0x20, 100, 100, 0, 0, &*s->terrain);
    s->hero_id = hero_object;
    return s;
  }
  // The monster attacks the hero with the skill, as the server reports it.
  static void attack_hero(WorldScene& s, std::uint16_t monster, std::uint8_t skill) {
    s.apply_events(std::vector<client::ClientEvent>{event::MonsterAttacked{2, hero_object, skill, monster, 0}}, 0);
  }
  static std::size_t marks(const WorldScene& s) {
    return static_cast<std::size_t>(
        std::ranges::count_if(s.ground_marks.pointers, [](const effects::Pointer& p) { return p.alive; }));
  }

  std::optional<Ctx> ctx;
};

TEST_F(MonsterAttacks, CharacterPositionSearchesTheHeroThenPlayersThenMonsters) {
  auto s = with_hero();
  s->add_character(*ctx, player, 0x20, 102, 100, 0, {});
  s->add_monster(*ctx, 7, 19, 104, 100, "");
  s->add_monster(*ctx, hero_object, 19, 106, 100, "");  // shares the hero's id
  const auto at = [&](std::uint16_t id) -> std::optional<float> {
    const auto pose = s->character_position(id);
    if (!pose) return std::nullopt;
    return pose->position[0];
  };
  EXPECT_EQ(at(hero_object), s->hero->x);
  EXPECT_EQ(at(player), s->players.at(player).x);
  EXPECT_EQ(at(7), s->monsters.at(7).x);
  EXPECT_EQ(at(99), std::nullopt);
  s->players.at(player).heading = 135;
  EXPECT_FLOAT_EQ(s->character_position(player)->heading, 135);
  // Without its figure the hero's id finds whoever else holds it.
  s->hero.reset();
  EXPECT_EQ(at(hero_object), s->monsters.at(hero_object).x);
}

TEST_F(MonsterAttacks, HitsWithDamageLeaveBloodUnderTheBodyOnTheNextTick) {
  struct Case {
    const char* what;
    client::ClientEvent hit;
    std::uint16_t body;
    std::size_t marks;
  };
  const Case cases[] = {
      {"a monster hit", event::HitDealt{0, 0, 7, 30}, 7, 2},
      {"a monster missed", event::HitDealt{0, 0, 7, 0}, 7, 0},
      {"a player hit", event::HitDealt{0, 0, player, 12}, player, 2},
      {"the hero hit", event::HitTaken{0, 0, 0, 0, 5}, hero_object, 2},
      {"the hero missed", event::HitTaken{0, 0, 0, 0, 0}, hero_object, 0},
      {"the ice body hit", event::HitDealt{0, 0, 8, 40}, 8, 0},
      {"nobody of that id", event::HitDealt{0, 0, 99, 40}, 99, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = with_hero();
    s->add_character(*ctx, player, 0x20, 102, 100, 0, {});
    s->add_monster(*ctx, 7, 19, 104, 100, "");
    s->add_monster(*ctx, 8, 22, 106, 100, "");  // type 418
    s->apply_events(std::vector<client::ClientEvent>{c.hit, c.hit}, 0);
    EXPECT_EQ(marks(*s), 0u) << "marks wait for the tick";
    s->tick(40);
    EXPECT_EQ(marks(*s), c.marks) << "two hits of one body in a frame mark it once";
    // Under the body hit: the drawn offsets reach 50 either way, scaled.
    if (const auto at = s->character_position(c.body)) {
      for (const effects::Pointer& p : s->ground_marks.pointers) {
        if (!p.alive) continue;
        EXPECT_LT(std::hypot(p.position[0] - at->position[0], p.position[1] - at->position[1]), 100.0f);
      }
    }
    EXPECT_TRUE(s->bodies_hit.empty());
    ASSERT_TRUE(s->monsters.contains(8)) << "a hit the ice body lives through does not shatter it";
    EXPECT_FALSE(s->monsters.at(8).gone);
    s->tick(80);
    EXPECT_EQ(marks(*s), c.marks) << "a hit marks one tick only";
  }
}

TEST_F(MonsterAttacks, TheHerosEndedDeathLeavesItsMarks) {
  auto s = with_hero();
  s->apply_events(std::vector<client::ClientEvent>{event::HeroDied{}}, 0);
  std::size_t most = 0;
  for (int k = 1; k <= 200 && most == 0; ++k) {
    s->tick(40.0f * static_cast<float>(k));
    most = marks(*s);
  }
  EXPECT_EQ(most, 2u);
}

TEST_F(MonsterAttacks, GroupFEndsItsAttackAtStep13AndTheClosingHitSoundsByTheHerosHands) {
  struct Case {
    bool dual;
    std::uint16_t low;
  };
  for (const Case c : {Case{false, 70}, Case{true, 75}}) {
    SCOPED_TRACE(c.dual);
    auto s = with_hero();
    if (c.dual) {
      s->hero->gear.slots[0] = {1, 4, 0, 0};
      s->hero->gear.slots[1] = {1, 4, 1, 0};
    }
    s->add_monster(*ctx, 7, 160, 102, 100, "");  // type 472
    attack_hero(*s, 7, 1);
    Monster& m = s->monsters.at(7);
    ASSERT_EQ(m.action.action, 3u);
    ASSERT_EQ(m.skill_counter, 1);
    for (int k = 1; k <= 12; ++k) s->tick(40.0f * static_cast<float>(k));
    ASSERT_EQ(m.skill_counter, 13);
    s->sounds.clear();
    s->tick(13 * 40);
    EXPECT_EQ(m.skill_counter, 0) << "the step-13 record ends the attack: no step 14 follows";
    const auto hit = std::ranges::find_if(s->sounds, [](std::uint16_t id) { return id >= 70 && id <= 78; });
    ASSERT_NE(hit, s->sounds.end());
    EXPECT_GE(*hit, c.low);
    EXPECT_LE(*hit, c.low + 3);
  }
}

// A seeded world of one monster of each attack group and visual type range
// attacking the hero and dying, with hits between; every tick followed by
// the frame's 3D pass and sound collection.
std::string run_attack_world(Ctx& ctx) {
  auto s = WorldScene::create(ctx, 0);
  s->hero = Character::create(0x20, 100, 100, 0, 0, &*s->terrain);
  s->hero_id = hero_object;
  struct Attacker {
    std::uint16_t id, monster_class;
    std::uint8_t skill;
  };
  // Groups A to H, the sparks of class 45 with a hand bolt, class 70's rain,
  // and the types 494, 503 and 509.
  // Skill 0 is a plain attack.
  const Attacker attackers[] = {{101, 144, 1}, {102, 145, 1}, {103, 147, 0}, {104, 148, 17}, {105, 149, 1},
                                {106, 160, 1}, {107, 161, 0}, {108, 275, 1}, {109, 45, 3},   {110, 70, 0},
                                {111, 316, 1}, {112, 304, 0}, {113, 350, 1}};
  std::uint8_t x = 102;
  for (const Attacker& a : attackers) {
    s->add_monster(ctx, a.id, a.monster_class, x, x % 2 == 0 ? 101 : 99, "");
    ++x;
  }
  std::string out;
  const auto snapshot_models = [&] {
    std::vector<std::tuple<bool, model_effects::ModelKind, std::int32_t>> v;
    for (const auto& e : s->model_effects.effects()) v.emplace_back(e.alive, e.kind, e.sub_kind);
    return v;
  };
  const auto snapshot_sprites = [&] {
    std::vector<std::tuple<bool, effects::EffectKind, std::uint32_t>> v;
    for (const auto& e : s->effects.sprites()) v.emplace_back(e.alive, e.kind, e.sub_kind);
    return v;
  };
  const auto snapshot_joints = [&] {
    std::vector<std::tuple<bool, effects::EffectKind, std::uint32_t>> v;
    for (const auto& e : s->effects.joints()) v.emplace_back(e.alive, e.kind, e.sub_kind);
    return v;
  };
  const auto snapshot_marks = [&] {
    std::vector<bool> v;
    for (const auto& p : s->ground_marks.pointers) v.push_back(p.alive);
    return v;
  };
  // Slots alive now that were free or of another kind before, counted by
  // kind and sub-kind.
  const auto fresh = [](const auto& before, const auto& after) {
    std::map<std::pair<std::int64_t, std::int64_t>, int> count;
    for (std::size_t k = 0; k < after.size(); ++k) {
      if (!std::get<0>(after[k])) continue;
      if (std::get<0>(before[k]) && before[k] == after[k]) continue;
      ++count[{static_cast<std::int64_t>(std::get<1>(after[k])), static_cast<std::int64_t>(std::get<2>(after[k]))}];
    }
    std::string made;
    for (const auto& [kind, n] : count) made += fmt::format(" {}/{}x{}", kind.first, kind.second, n);
    return made;
  };
  for (int tick = 1; tick <= 100; ++tick) {
    const float now = 40.0f * static_cast<float>(tick);
    std::vector<client::ClientEvent> events;
    for (std::size_t k = 0; k < std::size(attackers); ++k) {
      const Attacker& a = attackers[k];
      if (tick == 3 + static_cast<int>(k)) {
        events.push_back(event::MonsterAttacked{a.skill == 0 ? std::uint16_t{0} : std::uint16_t{2}, hero_object,
                                                a.skill, a.id, a.monster_class});
      }
      if (tick == 20) events.push_back(event::HitDealt{0, 0, a.id, 25});
      // A death as the view's sync takes it.
      if (auto m = s->monsters.find(a.id); tick == 30 + static_cast<int>(k) && m != s->monsters.end()) {
        m->second.dying = 1;
        m->second.moving = false;
      }
    }
    if (tick == 30) events.push_back(event::HitTaken{1, 101, 0, 0, 12});
    s->apply_events(events, now);

    const auto models = snapshot_models();
    const auto sprites = snapshot_sprites();
    const auto joints = snapshot_joints();
    const auto marked = snapshot_marks();
    s->tick(now);
    s->focus = {s->hero->x, s->hero->y, s->hero->z};
    gfx::DrawList list = gfx::DrawList::for_target(640, 480, 640, 480);
    s->draw_world(ctx, list, now);
    s->collect_sounds();

    std::string line;
    if (const auto made = fresh(models, snapshot_models()); !made.empty()) line += " models" + made;
    if (const auto made = fresh(sprites, snapshot_sprites()); !made.empty()) line += " sprites" + made;
    if (const auto made = fresh(joints, snapshot_joints()); !made.empty()) line += " trails" + made;
    const auto now_marked = snapshot_marks();
    std::size_t new_marks = 0;
    for (std::size_t k = 0; k < now_marked.size(); ++k) new_marks += now_marked[k] && !marked[k] ? 1 : 0;
    if (new_marks) line += fmt::format(" marks {}", new_marks);
    if (!s->sounds.empty()) line += fmt::format(" sounds {}", fmt::join(s->sounds, " "));
    if (std::fabs(s->shake) >= 0.0001f) line += fmt::format(" shake {:.4f}", s->shake);
    s->sounds.clear();
    if (!line.empty()) out += fmt::format("{}{}\n", tick, line);
  }
  for (const Attacker& a : attackers) {
    const auto m = s->monsters.find(a.id);
    if (m == s->monsters.end()) {
      out += fmt::format("monster {} left\n", a.id);
    } else {
      out += fmt::format("monster {} status {:#x} step {} gone {}\n", a.id, m->second.status_flags,
                         m->second.skill_counter, m->second.gone);
    }
  }
  out += fmt::format("random {} draws {}\n", s->random.state, s->random.draws);
  return out;
}

TEST_F(MonsterAttacks, ASeededWorldMatchesItsRecord) {
  const std::string actual = run_attack_world(*ctx);
  EXPECT_EQ(actual, run_attack_world(*ctx)) << "the same world makes the same record";
  zarn_3d::test::expect_matches_record(actual, std::filesystem::path(ZARN_GOLDEN_DIR) / "monster_attacks_world.txt");
}

}  // namespace
}  // namespace zarn_3d::scenes::world::test
