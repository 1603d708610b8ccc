// The hero's own numbers as the server reports them: level-ups, spent
// points with the add-point answer, experience, the drink's timer, the skill
// keys, pet and raven levels and the raven's stance.

#include <gtest/gtest.h>

#include <limits>

#include <zarn_client/log.hpp>

#include "world_kit.hpp"

namespace zarn_client::client {
namespace {

using namespace world_kit;

// The log source under which the expected lines are looked up; a line logged from elsewhere would
// not match.
constexpr std::string_view session_log = "zarn_client::client::session";

// Picks the events of one type, in the order they were sent. Fetching them empties the kit's list,
// so events of other types are lost as well, and a second call finds only what came after the
// first.
template <class E>
std::vector<E> events_of(Kit& k) {
  std::vector<E> out;
  for (auto& e : k.h->events())
    if (auto* x = std::get_if<E>(&e)) out.push_back(*x);
  return out;
}

// Life 40 of 150 and mana 10 of 60 are kept well below their maxima, so that a refill can be told
// from values left alone. The 2 points are just enough for the two stat reports in the add-point
// test.
support::WorldBuilder hero_at_level(std::uint16_t level) {
  support::WorldBuilder b;
  b.at({0, 100, 100}).life(40, 150);
  auto& w = b.state();
  w.level = level;
  w.mana = 10;
  w.max_mana = 60;
  w.points = 2;
  return b;
}

// The new level, points and maxima are taken over in every case, even when the level falls from 12
// to 11. The refill, the event and the log line depend on the level having risen.
TEST(HeroNumbers, ALevelUpFillsLifeAndManaOnlyWhenTheLevelRises) {
  struct Case {
    const char* name;
    std::uint16_t from, to;
    bool rises;
  };
  const std::vector<Case> cases{{"one up", 10, 11, true}, {"several up", 10, 14, true},
                                {"the same level", 11, 11, false}, {"a lower level", 12, 11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log::Capture logs;
    Kit k;
    k.start(hero_at_level(c.from));
    const auto before = k.h->publications();
    // The fields are the level, the points, the maximum life and the maximum mana. The 7 replaces
    // the hero's 2 points and is not added to them.
    k.deliver(msg::LevelUp{c.to, 7, 200, 90});
    const auto hero = *k.h->view->get().hero;
    EXPECT_EQ(hero.level, c.to);
    EXPECT_EQ(hero.points, 7);
    EXPECT_EQ(hero.max_life, 200);
    EXPECT_EQ(hero.max_mana, 90);
    EXPECT_EQ(hero.life, c.rises ? 200 : 40);
    EXPECT_EQ(hero.mana, c.rises ? 90 : 10);
    // One message makes one publication, however many numbers it changes, and also when the level
    // stays the same.
    EXPECT_EQ(k.h->publications(), before + 1);
    // Several levels at once still give a single event, which names the final level: from 10 to 14
    // there is one event with 14.
    const auto ups = events_of<event::LevelUp>(k);
    const std::vector<event::LevelUp> none, one{{c.to, 7}};
    EXPECT_EQ(ups, c.rises ? one : none);
    const auto line = fmt::format("level up: {} -> {}, 7 point(s) to spend", c.from, c.to);
    EXPECT_EQ(logs.contains(log::Level::info, session_log, line), c.rises);
  }
}

// Follows one point from the command through the server's report to the reply, and checks that a
// report changes its own stat and takes one point off, down to 0 at the least.
TEST(HeroNumbers, AStatAddedSetsItsStatAndAnswersTheWaitingPointOfThatStat) {
  struct Case {
    Stat stat;
    std::uint16_t value;
    void (*expect)(HeroState&);  // the change on the hero before
  };
  const std::vector<Case> cases{
      {Stat::Strength, 31, [](HeroState& h) { h.strength = 31; }},
      {Stat::Agility, 26, [](HeroState& h) { h.agility = 26; }},
      {Stat::Command, 12, [](HeroState& h) { h.command = 12; }},
      // Vitality and energy count one up; the value is the new maximum.
      {Stat::Vitality, 170, [](HeroState& h) { h.vitality += 1, h.max_life = 170; }},
      {Stat::Energy, 75, [](HeroState& h) { h.energy += 1, h.max_mana = 75; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_string(c.stat));
    log::Capture logs;
    Kit k;
    auto b = hero_at_level(10);
    // The five stats start at different values, so a report written to the wrong field shows up in
    // the comparison below.
    b.state().strength = 30, b.state().agility = 25, b.state().vitality = 20, b.state().energy = 15,
    b.state().command = 11;
    k.start(std::move(b));
    // A copy of the hero before any report; the case's own change and the other stat's are applied
    // to it later, and the result is compared field by field.
    HeroState expected = *k.h->view->get().hero;
    auto point = k.h->command(command::AddPoint{.stat = c.stat, .reply = {}});
    EXPECT_EQ(k.bodies(), std::vector<Bytes>{proto::msg::add_point(c.stat)});
    // One point may wait at a time, so a second command is refused even though the hero still has
    // points.
    EXPECT_EQ(k.h->command(command::AddPoint{.stat = c.stat, .reply = {}}).try_receive(),
              command::AddPoint::Reply(std::unexpected(AddPointError::Busy)));

    // Another stat's report leaves the waiting point waiting.
    const Stat other = c.stat == Stat::Strength ? Stat::Agility : Stat::Strength;
    // The report counts although nobody asked for this stat: it sets the stat to 40 and uses up
    // one point, leaving 1 of the 2.
    k.deliver(msg::StatAdded{other, 40});
    EXPECT_FALSE(point.try_receive());

    k.deliver(msg::StatAdded{c.stat, c.value});
    EXPECT_EQ(point.try_receive(), command::AddPoint::Reply(c.value));
    auto hero = *k.h->view->get().hero;
    c.expect(expected);
    (other == Stat::Strength ? expected.strength : expected.agility) = 40;
    // Two points at the start, less one for each of the two reports. The commands themselves take
    // nothing off, as the refused second one shows.
    expected.points = 0;
    EXPECT_EQ(hero.strength, expected.strength);
    EXPECT_EQ(hero.agility, expected.agility);
    EXPECT_EQ(hero.vitality, expected.vitality);
    EXPECT_EQ(hero.energy, expected.energy);
    EXPECT_EQ(hero.command, expected.command);
    EXPECT_EQ(hero.max_life, expected.max_life);
    EXPECT_EQ(hero.max_mana, expected.max_mana);
    EXPECT_EQ(hero.points, 0);
    EXPECT_TRUE(logs.contains(log::Level::debug, session_log,
                              fmt::format("+1 {} ({}), 0 point(s) left", to_string(c.stat), c.value)));

    // No points left: refused before anything is sent; a report then keeps
    // the points at 0.
    EXPECT_EQ(k.h->command(command::AddPoint{.stat = c.stat, .reply = {}}).try_receive(),
              command::AddPoint::Reply(std::unexpected(AddPointError::NoPoints)));
    // The earlier reading emptied the list after the first command, so this covers both refusals,
    // the busy one and the one without points.
    EXPECT_TRUE(k.bodies().empty());
    // Taking one more off an unsigned 0 would wrap to a huge number, so the count has to stop at
    // 0.
    k.deliver(msg::StatAdded{c.stat, c.value});
    EXPECT_EQ(k.h->view->get().hero->points, 0);
  }
}

TEST(HeroNumbers, AnUnconfirmedPointIsNoReplyAfterTwoSeconds) {
  Kit k;
  k.start(hero_at_level(10));
  auto point = k.h->command(command::AddPoint{.stat = Stat::Energy, .reply = {}});
  // Stops one millisecond before the two seconds are over; the next step reaches exactly 2000 ms
  // and ends the wait.
  k.h->advance(1999ms);
  EXPECT_FALSE(point.try_receive());
  k.h->advance(1ms);
  EXPECT_EQ(point.try_receive(), command::AddPoint::Reply(std::unexpected(AddPointError::NoReply)));
}

// The name in the log line comes from the monsters in view or from those remembered after they
// left; with neither, the line goes without a name and the experience still counts.
TEST(HeroNumbers, ExperienceGrowsSaturatesAndNamesTheMonsterWhenKnown) {
  struct Case {
    const char* name;
    std::uint32_t before;
    std::uint16_t id, amount;
    std::uint32_t after;
    std::string line;
  };
  // Without saturation the last case would wrap: top - 3 plus 10 gives 6 in 32 bits, and the hero
  // would seem to lose nearly everything.
  const std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
  const std::vector<Case> cases{
      {"a monster in view", 100, 30, 250, 350, "+250 exp for orc, total 350"},
      {"a monster already dead", 100, 31, 5, 105, "+5 exp for goblin, total 105"},
      {"nobody known", 100, 99, 5, 105, "+5 exp, total 105"},
      {"at the top", top - 3, 30, 10, top, fmt::format("+10 exp for orc, total {}", top)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log::Capture logs;
    support::WorldBuilder b;
    b.at({0, 100, 100});
    b.state().exp = c.before;
    b.state().monsters.emplace(30, monster(30, 101, 100));
    // Monster 31 is not in view, and only this remembered name lets the log line say goblin.
    b.state().remember_gone(31, "goblin");
    Kit k;
    k.start(std::move(b));
    k.deliver(msg::Experience{c.id, c.amount});
    EXPECT_EQ(k.h->view->get().hero->exp, c.after);
    // The event carries the amount as the server sent it, so at the top it still says 10 although
    // the total grew by 3.
    EXPECT_EQ(events_of<event::ExpGained>(k), (std::vector<event::ExpGained>{{c.id, c.amount}}));
    EXPECT_TRUE(logs.contains(log::Level::info, session_log, c.line));
  }
}

// One unit of the message is 24 ticks of 40 ms, so a value of 2 gives 48 ticks, or 1920 ms. The
// count is kept in sixteen bits: 3000 * 24 = 72000 wraps to 6464 ticks, which is 258560 ms.
TEST(HeroNumbers, TheDrinkLastsItsTicksOnTheClockAndEndsOnItsOwn) {
  struct Case {
    const char* name;
    msg::DrinkBuff buff;
    std::optional<std::uint16_t> ticks;
  };
  const std::vector<Case> cases{
      {"two", {0, 2}, 48},
      {"wraps in sixteen bits", {0, 3000}, static_cast<std::uint16_t>(3000 * 24)},
      {"another flag", {1, 2}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log::Capture logs;
    Kit k;
    k.start();
    // Read before the message goes in; the end is compared exactly, so the clock must not move
    // until the test advances it.
    const auto start = k.h->clock->now();
    const auto before = k.h->publications();
    // Through the loop, which then waits for the drink's end.
    k.h->server.send_message(c.buff);
    // Lets the loop take the message in before the view is read; sending alone does not promise
    // that it has been handled.
    k.h->settle();
    const auto until = k.h->view->get().hero->drink_until;
    if (!c.ticks) {
      // With a flag other than 0 the message sets no timer and publishes nothing.
      EXPECT_EQ(until, std::nullopt);
      EXPECT_EQ(k.h->publications(), before);
      continue;
    }
    const auto lasts = std::chrono::milliseconds(std::int64_t(*c.ticks) * 40);
    EXPECT_EQ(until, std::optional<Instant>(start + lasts));
    EXPECT_TRUE(logs.contains(log::Level::info, session_log, fmt::format("酒 for {} ticks", *c.ticks)));
    // The drink is still on one millisecond before its end and gone at the end itself. No further
    // server message is sent, so the loop's own timer has to clear it.
    k.h->advance(lasts - 1ms);
    EXPECT_TRUE(k.h->view->get().hero->drink_until);
    k.h->advance(1ms);
    EXPECT_EQ(k.h->view->get().hero->drink_until, std::nullopt);
    // The published view and the session's own state are both checked, since clearing just one
    // would let them drift apart.
    EXPECT_EQ(k.world().drink_until, std::nullopt);
  }
}

// The ten bytes are kept as they came, 0xFF and repeated values included, and logged as two-digit
// hex in capitals.
TEST(HeroNumbers, SkillKeysAreStoredAndLoggedOnlyWhenTheyChange) {
  log::Capture logs;
  Kit k;
  k.start();
  const std::array<std::uint8_t, 10> keys{0x01, 0x0A, 0x28, 0xFF, 0, 0, 0, 0, 0x02, 0x01};
  const auto before = k.h->publications();
  k.deliver(msg::SkillKeys{keys});
  EXPECT_EQ(k.h->view->get().hero->skill_keys, keys);
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "skill keys: [01, 0A, 28, FF, 00, 00, 00, 00, 02, 01]"));
  k.deliver(msg::SkillKeys{keys});
  // Counted over both deliveries: the first publishes, and the second, with equal keys, adds
  // nothing.
  EXPECT_EQ(k.h->publications(), before + 1);
}

// The message's first field picks the table, 0 for the raven's levels and 1 for the other pets';
// place and slot then form the key within it. Level and durability are handled apart, so a
// durability can arrive for an item without an entry, and a level without an entry is dropped.
TEST(HeroNumbers, PetInfoSetsTheLevelOfItsKindsEntryAndTheItemsDurability) {
  struct Case {
    const char* name;
    msg::PetInfo info;
    std::optional<std::uint8_t> raven_level, pet_level;
    std::uint8_t durability;
    bool publishes;
  };
  const std::vector<Case> cases{
      {"the raven's", {0, 0, 20, 9, std::nullopt}, 9, std::nullopt, 200, true},
      {"another pet's", {1, 0, 21, 4, std::nullopt}, std::nullopt, 4, 200, true},
      {"the raven's level with its durability", {0, 0, 20, 9, 150}, 9, std::nullopt, 150, true},
      {"a durability alone", {0, 0, 22, 3, 150}, std::nullopt, std::nullopt, 150, true},
      {"the same durability, no entry", {0, 0, 22, 3, 200}, std::nullopt, std::nullopt, 200, false},
      {"a durability outside the inventory", {0, 1, 22, 3, 150}, std::nullopt, std::nullopt, 200, false},
      {"a kind without the entry", {1, 0, 20, 9, std::nullopt}, std::nullopt, std::nullopt, 200, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::WorldBuilder b;
    b.at({0, 100, 100});
    ItemData raven, horse, other;
    // The durability stands in the item twice, as a field and as the third wire byte, so both
    // start at 200 and must change together.
    raven.group = 13, raven.index = 5, raven.durability = 200, raven.wire[2] = 200;
    horse.group = 13, horse.index = 4, horse.durability = 200, horse.wire[2] = 200;
    other.group = 13, other.index = 0, other.durability = 200, other.wire[2] = 200;
    b.item(20, raven).item(21, horse).item(22, other);
    // The entries start without a level, so a level seen later can only come from the message.
    // Slot 22 has an item but no entry in either table.
    b.state().raven.levels[{0, 20}] = PetItem{raven, std::nullopt};
    b.state().pet_levels[{0, 21}] = PetItem{horse, std::nullopt};
    Kit k;
    k.start(std::move(b));
    const auto before = k.h->publications();
    k.deliver(c.info);
    const auto view = k.h->view->get();
    EXPECT_EQ(view.raven.levels.at({0, 20}).level, c.raven_level);
    EXPECT_EQ(view.pet_levels.at({0, 21}).level, c.pet_level);
    const auto& item = view.inventory.at(c.info.slot);
    // A place other than 0 is outside the inventory, so the item with the same slot number there
    // must keep its 200.
    EXPECT_EQ(item.durability, c.info.place == 0 ? c.durability : 200);
    EXPECT_EQ(item.wire[2], item.durability);  // the wire copy follows
    // A level and a durability in one message make one publication, and a durability equal to the
    // old one makes none.
    EXPECT_EQ(k.h->publications(), before + (c.publishes ? 1 : 0));
  }
}

// The view holds the stance as a number, 3 for Target and 2 for WithOwner, while the log gives its
// name.
TEST(HeroNumbers, TheRavensStanceAndTargetAreWhatTheServerSays) {
  log::Capture logs;
  Kit k;
  k.start();
  k.deliver(msg::RavenStance{msg::RavenStance::Stance::Target, 9});
  auto raven = k.h->view->get().raven;
  EXPECT_EQ(raven.stance, 3);
  EXPECT_EQ(raven.target, std::optional<std::uint16_t>{9});
  EXPECT_TRUE(logs.contains(log::Level::debug, session_log, "天鹰 stance Target target Some(9)"));
  // A message without a target clears the 9 set before; the old target must not outlive the stance
  // it came with.
  k.deliver(msg::RavenStance{msg::RavenStance::Stance::WithOwner, std::nullopt});
  raven = k.h->view->get().raven;
  EXPECT_EQ(raven.stance, 2);
  EXPECT_EQ(raven.target, std::nullopt);
  EXPECT_TRUE(logs.contains(log::Level::debug, session_log, "天鹰 stance WithOwner target None"));
}

}  // namespace
}  // namespace zarn_client::client
