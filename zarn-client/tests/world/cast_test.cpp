/*
 * Checks casting: the error a cast is refused with, when a swing is written and answered, which
 * monsters an area skill takes, and how long a swing lasts. The rule tests call the handlers
 * directly. The session tests go through Kit: start hands over the world, a command returns a
 * receiver for its reply, advance moves the manual clock, deliver feeds in a server message, and
 * bodies returns what was written since it was last read. A cast first waits for the gate in
 * next_swing_at and then, once written, for its answer.
 */
#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include "world_kit.hpp"

namespace zarn_client::client {
namespace {

using namespace world_kit;
using Reply = command::Cast::Reply;

SkillInfo shape(std::uint8_t range, std::uint8_t kind, std::uint8_t splash = 0) {
  SkillInfo s;
  s.range = range;
  s.kind = kind;
  s.splash = splash;
  return s;
}

command::Cast cast_of(CastRequest r) { return command::Cast{.cast = r, .reply = {}}; }

// The hero stands on (100,100) facing 3, east, with monster 3000 two tiles away in that heading,
// so a plain attack needs no turn first. Tests change the state from here before handing it on.
support::WorldBuilder fighter() {
  support::WorldBuilder b;
  b.at({0, 100, 100}, 3);
  auto& w = b.state();
  w.mana = 200;
  w.skills = {1, 9, 19, 40};
  w.monsters.emplace(3000, monster(3000, 102, 100));
  return b;
}

TEST(CastCheck, RefusesInItsOrder) {
  struct Case {
    const char* name;
    void (*arrange)(WorldState&);
    CastRequest cast;
    AttackError expected;
  };
  // The first four cases break a later rule as well, so the expected error shows which check comes
  // first. The dead hero, for example, is also walking and does not know skill 2, yet the answer
  // is Dead.
  const std::vector<Case> cases{
      {"dead before walking", [](WorldState& w) { w.alive = false; w.walk.emplace(); }, CastRequest::at_target(3000, 2),
       AttackError::Dead},
      {"walking before the skill", [](WorldState& w) { w.walk.emplace(); }, CastRequest::at_target(3000, 2),
       AttackError::Walking},
      {"unknown skill before mana", [](WorldState& w) { w.mana = 0; }, CastRequest::at_target(3000, 2),
       AttackError::NoSkill},
      {"no mana before the target", [](WorldState& w) { w.mana = 41; }, CastRequest::at_target(4000, 1),
       AttackError::NoMana},
      {"gone", [](WorldState&) {}, CastRequest::at_target(4000, 1), AttackError::Gone},
      {"a summon", [](WorldState& w) { w.monsters[3000].owner = "elf"; }, CastRequest::attack(3000), AttackError::Npc},
      {"too far for a sword", [](WorldState& w) { w.monsters[3000].pos = {0, 102, 101}; }, CastRequest::attack(3000),
       AttackError::TooFar},
      {"not an area skill", [](WorldState&) {}, CastRequest::around(1), AttackError::NoSkill},
      {"another map", [](WorldState& w) { w.monsters[3000].pos.map = 2; }, CastRequest::at_target(3000, 1),
       AttackError::TooFar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world per case, since arrange changes it.
    auto b = fighter();
    b.state().class_byte = 0x20;
    c.arrange(b.state());
    EXPECT_EQ(handlers::check_cast(b.state(), c.cast), (std::expected<std::optional<Pos>, AttackError>(
                                                           std::unexpected(c.expected))));
  }
}

TEST(CastCheck, AnElfReachesNineTilesWithTheBow) {
  auto b = fighter();
  b.state().monsters[3000].pos = {0, 102, 101};
  b.state().class_byte = 0x40;
  // An accepted cast returns the target's position. This cell is the one refused above as too far
  // for class byte 0x20.
  EXPECT_EQ(handlers::check_cast(b.state(), CastRequest::attack(3000)),
            (std::expected<std::optional<Pos>, AttackError>(Pos{0, 102, 101})));
}

TEST(Swing, ASecondCastSupersedesTheFirstAndRunsWhenTheGateOpensThenTheHitAnswersIt) {
  Kit k;
  k.start(fighter());
  // The gate opens 500 ms from now. The first cast is therefore still unsent when the second
  // replaces it at 100 ms, and a single attack goes out at 500 ms.
  k.world().next_swing_at = k.h->clock->now() + 500ms;
  auto first = k.h->command(cast_of(CastRequest::attack(3000)));
  k.h->advance(100ms);
  auto second = k.h->command(cast_of(CastRequest::attack(3000)));
  EXPECT_EQ(first.try_receive(), Reply(std::unexpected(AttackError::Superseded)));
  EXPECT_TRUE(k.bodies().empty());
  k.h->advance(400ms);
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{proto::msg::attack(3000, 3)});
  // Writing the swing does not answer the command; the hit does, with its damage.
  EXPECT_FALSE(second.try_receive());
  k.deliver(msg::Hit{3000, 77, 0, 0});
  EXPECT_EQ(second.try_receive(), Reply(std::uint16_t{77}));
  EXPECT_EQ(k.h->shared->swings, 1u);
}

TEST(Swing, ASwingTheServerNeverAnswersGetsNoReplyAfterASecond) {
  Kit k;
  k.start(fighter());
  auto r = k.h->command(cast_of(CastRequest::attack(3000)));
  // One millisecond short of the limit the command is still open, and at exactly 1000 ms it fails.
  k.h->advance(999ms);
  EXPECT_FALSE(r.try_receive());
  k.h->advance(1ms);
  EXPECT_EQ(r.try_receive(), Reply(std::unexpected(AttackError::NoReply)));
}

TEST(Swing, ALateHitOfAReplacedSwingDoesNotAnswerTheNewerOne) {
  Kit k;
  k.start(fighter());
  auto first = k.h->command(cast_of(CastRequest::attack(3000)));  // sent at once
  k.h->advance(100ms);
  auto second = k.h->command(cast_of(CastRequest::attack(3000)));  // waits for the gate at 800 ms
  EXPECT_EQ(first.try_receive(), Reply(std::unexpected(AttackError::Superseded)));
  k.h->advance(700ms);
  // Nothing has read the frames so far, so this holds both swings: the one sent at once and the
  // one sent at 800 ms.
  EXPECT_EQ(k.bodies().size(), 2u);
  k.deliver(msg::Hit{3000, 10, 0, 0});  // the first swing's hit, late
  // The replaced swing had already gone out, so the server still owes a hit for it. The first hit
  // settles that debt, and only the next one, 55, belongs to the second command.
  EXPECT_FALSE(second.try_receive());
  k.deliver(msg::Hit{3000, 55, 0, 0});
  EXPECT_EQ(second.try_receive(), Reply(std::uint16_t{55}));
}

TEST(Swing, ATurnGoesOutBeforeTheSwingWhenTheHeadingChanges) {
  Kit k;
  auto b = fighter();
  // Two tiles north, which is heading 1, while the hero faces 3. The turn has to be written before
  // the attack that uses the new heading.
  b.state().monsters[3000].pos = {0, 100, 98};
  k.start(std::move(b));
  auto r = k.h->command(cast_of(CastRequest::attack(3000)));
  EXPECT_EQ(k.bodies(), (std::vector<Bytes>{proto::msg::turn(1), proto::msg::attack(3000, 1)}));
  EXPECT_EQ(k.world().dir, 1);
}

TEST(Swing, ReleasingSkill40ChargesFirstUnlessTheChargeCommandDid) {
  Kit k;
  k.start(fighter());
  auto plain = k.h->command(cast_of(CastRequest::around(40)));
  // Without an earlier charge the release writes 58 itself and then 40, both aimed at the hero.
  EXPECT_EQ(k.bodies(), (std::vector<Bytes>{padded(proto::msg::cast_at_target(58, hero_id)), padded(proto::msg::cast_at_target(40, hero_id))}));
  // Lets the first release run out its wait and its gate pass, so that the next release is written
  // at once.
  k.h->advance(1000ms);
  auto charge = k.h->command(command::Charge{});
  EXPECT_EQ(charge.try_receive(), command::Charge::Reply{});
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{padded(proto::msg::cast_at_target(58, hero_id))});
  auto charged = k.h->command(cast_of(CastRequest::around(40)));
  // The charge command has already written 58, so only 40 follows. The release also clears the
  // charging mark; a later release would have to charge again.
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{padded(proto::msg::cast_at_target(40, hero_id))});
  EXPECT_FALSE(k.world().charging);
}

TEST(Swing, TheServersEchoOfOurSkill40AnswersTheRelease) {
  struct Case {
    const char* name;
    CastRequest cast;
    msg::SkillUsed echo;
    bool answers;
  };
  // An echo counts when its skill is 40, its caster is the hero and the pending cast is itself a
  // release of 40. The first two cases differ in the third field and both answer, so that field
  // does not decide.
  const std::vector<Case> cases{
      {"around us", CastRequest::around(40), {40, hero_id, 0, false}, true},
      {"at a cell", CastRequest::at_cell(40, 101, 100), {40, hero_id, hero_id, false}, true},
      {"another skill's echo", CastRequest::around(40), {9, hero_id, 0, false}, false},
      {"someone else's skill 40", CastRequest::around(40), {40, 1000, 0, false}, false},
      {"not a release", CastRequest::around(9), {40, hero_id, 0, false}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = fighter();
    b.players(1);
    Kit k;
    k.start(std::move(b));
    auto r = k.h->command(cast_of(c.cast));
    // The swing must already be on its way, or the cases that expect no answer would prove
    // nothing.
    ASSERT_TRUE(k.world().queued_swing && k.world().queued_swing->sent);
    k.deliver(c.echo);
    if (c.answers) {
      EXPECT_EQ(r.try_receive(), Reply(std::uint16_t{0}));
      EXPECT_FALSE(k.world().queued_swing);
    } else {
      EXPECT_FALSE(r.try_receive());
      // An echo that does not match leaves the wait untouched, so it ends in NoReply after its
      // full second.
      k.h->advance(1s);
      EXPECT_EQ(r.try_receive(), Reply(std::unexpected(AttackError::NoReply)));
    }
  }
}

TEST(AreaTargets, TheAimByteIsReadOnTheScaleItIsWrittenWith) {
  // Aim 68 of 256 is 95.6 degrees: the ray east and a little south passes
  // 0.49 tiles from (5,0) and 0.505 from (5,1). Read as 68 of 255 the ray
  // turns a third of a degree further and would take (5,1) instead.
  support::WorldBuilder b;
  b.at({0, 100, 100});
  b.state().monsters.emplace(1, monster(1, 105, 100));
  b.state().monsters.emplace(2, monster(2, 105, 101));
  EXPECT_EQ(handlers::targets_in_reach(b.state(), shape(6, 3), false, 0, std::nullopt, 68),
            (std::vector<std::uint16_t>{1}));
  // The byte the client writes for a target tile names that tile's direction again.
  const auto aim = angle_byte_to(Pos{0, 100, 100}, Pos{0, 105, 100});
  ASSERT_TRUE(aim);
  // A quarter turn clockwise from north: 256 / 4 = 64.
  EXPECT_EQ(*aim, 64);
  EXPECT_EQ(handlers::targets_in_reach(b.state(), shape(6, 3), false, 0, std::nullopt, *aim),
            (std::vector<std::uint16_t>{1}));
}

TEST(AreaCasts, TheServersReportWithinThreeSecondsIsTheHerosOwnAfterThatTheClientHits) {
  log::Capture logs;
  Kit k;
  k.start(fighter());
  auto r = k.h->command(cast_of(CastRequest::around(9)));
  const auto hits = padded(proto::msg::area_hits(9, 100, 100, std::vector<std::uint16_t>{3000}));
  EXPECT_EQ(k.bodies(), (std::vector<Bytes>{padded(proto::msg::cast_at_area(9, 100, 100, 64, std::nullopt)), hits}));
  // The client has already sent its hit list with the cast. This report therefore only answers the
  // command, with 0, and must not cause a second list.
  k.deliver(msg::AreaCastForUs{9, hero_id, 100, 100, 64});
  EXPECT_EQ(r.try_receive(), Reply(std::uint16_t{0}));
  EXPECT_TRUE(k.bodies().empty());
  // At exactly three seconds the report no longer counts as the hero's own cast, so the client
  // answers it with a hit list.
  k.h->advance(3s);
  k.deliver(msg::AreaCastForUs{9, hero_id, 100, 100, 64});
  EXPECT_EQ(k.bodies(), std::vector<Bytes>{hits});
  EXPECT_TRUE(logs.contains(log::Level::debug, "zarn_client::client::session",
                            "server cast 09 for us at (100,100), hitting [3000]"));
}

TEST(AreaCasts, TheAimByteGoesOutWholeAndComesBackWhole) {
  // Out: the cast's body carries the aim byte, a full turn in 256 steps:
  // toward the cell, else from the hero's heading.
  struct Out {
    const char* name;
    std::uint8_t facing;
    CastRequest cast;
    std::uint8_t aim;
  };
  // Aim 0 is north and the byte grows clockwise, 32 for each of the eight headings: heading 3
  // gives 64 and heading 0 gives 224. The last cell lies 4 west and 2 north, about 296.6 degrees,
  // and 296.6 / 360 * 256 rounds to 211.
  const std::vector<Out> out{
      {"around, facing east", 3, CastRequest::around(9), 64},
      {"around, facing north-west", 0, CastRequest::around(9), 224},
      {"around, facing north", 1, CastRequest::around(9), 0},
      {"at a cell east", 3, CastRequest::at_cell(9, 105, 100), 64},
      {"at a cell south", 3, CastRequest::at_cell(9, 100, 105), 128},
      {"at a cell west by north-west", 3, CastRequest::at_cell(9, 96, 98), 211},
  };
  for (const auto& c : out) {
    SCOPED_TRACE(c.name);
    auto b = fighter();
    b.state().dir = c.facing;
    Kit k;
    k.start(std::move(b));
    auto r = k.h->command(cast_of(c.cast));
    std::optional<Bytes> sent;
    // The cast writes other frames too, so its body is picked out by its second byte. The size is
    // tested first, which keeps this index and the aim at 5 in range.
    for (auto& body : k.bodies())
      if (body.size() >= 11 && body[1] == 0x1E) sent = body;
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)[5], c.aim);
  }

  // Back: the server's report keeps its byte as it came.
  for (const std::uint8_t aim : {std::uint8_t{0}, std::uint8_t{7}, std::uint8_t{64}, std::uint8_t{211}}) {
    SCOPED_TRACE(int(aim));
    auto b = fighter();
    ViewPlayer p;
    p.id = 50;
    p.pos = {0, 101, 100};
    b.state().players.emplace(50, p);
    Kit k;
    k.start(std::move(b));
    k.deliver(msg::AreaCastForUs{9, 50, 101, 100, aim});
    std::vector<event::SkillCast> casts;
    // Other events may come along with the cast, so only the matching kind is kept.
    for (auto& e : k.h->events())
      if (auto* c = std::get_if<event::SkillCast>(&e)) casts.push_back(*c);
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].aim, aim);
    EXPECT_EQ(casts[0].at_kind, 1);
    EXPECT_EQ(casts[0].caster, 50);
  }
}

TEST(AreaTargets, ShapesPickTheirMonsters) {
  support::WorldBuilder b;
  b.at({0, 100, 100});
  auto& w = b.state();
  auto add = [&](std::uint16_t id, std::uint8_t x, std::uint8_t y) { w.monsters.emplace(id, monster(id, x, y)); };
  add(1, 103, 100);  // east, 3
  add(2, 103, 99);   // east-north, 9 + 1 > 9
  add(3, 101, 100);  // east, 1
  add(4, 100, 102);  // south, 2
  add(5, 98, 100);   // west, 2
  add(6, 100, 100);  // on the hero's tile
  add(7, 101, 101);  // south-east, 1
  // Shares the tile of monster 3 but has an owner, so it must stay out of the lists below.
  auto pet = monster(8, 101, 100);
  pet.owner = "someone";
  w.monsters.emplace(8, pet);

  const SkillInfo circle = shape(3, 5);
  // Nearest first by squared distance: 6 at 0, 3 at 1, 7 at 2, then 4 and 5 at 4. A named target,
  // 5 in the second call, moves to the front and is not listed twice.
  EXPECT_EQ(handlers::targets_in_reach(w, circle, false, 0, std::nullopt, 0),
            (std::vector<std::uint16_t>{6, 3, 7, 4, 5}));
  EXPECT_EQ(handlers::targets_in_reach(w, circle, true, 5, std::nullopt, 0),
            (std::vector<std::uint16_t>{5, 6, 3, 7, 4}));

  // Aim 64 is east (a quarter turn): directions 2, 3 and 4.
  const SkillInfo cone = shape(3, 1);
  // Monster 6 on the hero's own tile has no direction and is left out, and monster 2 lies beyond
  // the range.
  EXPECT_EQ(handlers::targets_in_reach(w, cone, false, 0, std::nullopt, 64), (std::vector<std::uint16_t>{3, 7, 1}));
  const SkillInfo cone_without = shape(3, 2);
  // Kind 2 drops the named target 3 from the cone, where the circle put the named target first.
  EXPECT_EQ(handlers::targets_in_reach(w, cone_without, true, 3, std::nullopt, 64), (std::vector<std::uint16_t>{7, 1}));

  const SkillInfo rays = shape(5, 3);
  // The list may repeat a monster: 6, on the hero's tile, fills all three places although 3 and 1
  // stand on the line to the aimed cell.
  EXPECT_EQ(handlers::targets_in_reach(w, rays, false, 0, Pos{0, 110, 100}, 0), (std::vector<std::uint16_t>{6, 6, 6}));

  const SkillInfo around_tile = shape(4, 4, 1);
  // This shape is centred on a tile, so without one there is no list at all, which is not the same
  // as an empty list. Around (103,100) with splash 1 it finds 1 on the tile and 2 next to it.
  EXPECT_FALSE(handlers::targets_in_reach(w, around_tile, false, 0, std::nullopt, 0));
  EXPECT_EQ(handlers::targets_in_reach(w, around_tile, false, 0, Pos{0, 103, 100}, 0),
            (std::vector<std::uint16_t>{1, 2}));

  const SkillInfo none = shape(6, 0);
  EXPECT_FALSE(handlers::targets_in_reach(w, none, false, 0, std::nullopt, 0));
}

TEST(SwingTimes, FollowTheProfile) {
  const Inventory empty;
  // 1080 ms is 27 ticks of 40 ms.
  EXPECT_EQ(handlers::swing_interval(handlers::swing_profile(19, 0, empty), 0, 0), 1080ms);
  EXPECT_EQ(handlers::swing_profile(60, 0, Inventory{{8, ItemData{13, 3, 0, 0, {}}}}).frames, 6);
  EXPECT_EQ(handlers::weapon_profile(Inventory{{0, ItemData{4, 7, 0, 0, {}}}, {1, ItemData{4, 1, 0, 0, {}}}}).base_rate,
            0.3f);
  // Skill 55 in two phases: ceil(3 / 0.24) = 13 ticks, then ceil((13 - 3.12) / 0.54) = 19.
  EXPECT_EQ(handlers::swing_interval(handlers::swing_profile(55, 0, empty), 0, 0), 32 * 40ms);
}

}  // namespace
}  // namespace zarn_client::client
