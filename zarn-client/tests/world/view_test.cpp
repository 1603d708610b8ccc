/*
 * Plays server messages into a client session and checks what they leave in the world state, the
 * published view, the raised events and the log. A test prepares a world, delivers messages
 * through the Kit and compares the results straight away. Comparing publications() before and
 * after a delivery shows whether the message changed the view, so messages that change nothing are
 * tested as closely as those that do. The terrain tests also read a grid cache shared with the
 * session, and they lock its mutex whenever they touch it. The ViewPublication tests check that
 * editing the view in place gives the same result as building it whole.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <random>

#include <zarn_client/log.hpp>
#include <zarn_client/data/monsters.hpp>

#include "client/handlers/view_merge.hpp"
#include "world_kit.hpp"

namespace zarn_client::client {
namespace {

using namespace world_kit;

// The log checks name their target, so a line written under the other target would not satisfy
// them.
constexpr std::string_view view_log = "zarn_client::client::view";
constexpr std::string_view session_log = "zarn_client::client::session";

// The target tile is set to the position, so the player is listed as standing still and not as on
// the way somewhere.
msg::SeenPlayer seen(std::uint16_t id, std::string name, std::uint8_t x, std::uint8_t y) {
  msg::SeenPlayer p;
  p.id = id;
  p.name = std::move(name);
  p.x = x;
  p.y = y;
  p.target_x = x;
  p.target_y = y;
  return p;
}

// Filters the harness's events down to one type and keeps their order. Matches are copied out, so
// the result does not depend on the harness's own list.
template <class E>
std::vector<E> events_of(Kit& k) {
  std::vector<E> out;
  for (auto& e : k.h->events())
    if (auto* x = std::get_if<E>(&e)) out.push_back(*x);
  return out;
}

TEST(ViewPlayers, AListOfOnlyTheHeroChangesNothing) {
  Kit k;
  k.start();
  const auto before = k.h->publications();
  // The list holds the hero's own id. He must not become one of the players around himself, so
  // nothing is stored, raised or published.
  k.deliver(msg::PlayersInView{{seen(hero_id, "hero", 100, 100)}});
  EXPECT_EQ(k.h->publications(), before);
  EXPECT_TRUE(k.h->events().empty());
  EXPECT_TRUE(k.world().players.empty());
}

TEST(ViewPlayers, EnterOnceLogOnceAndLeave) {
  log::Capture logs;
  Kit k;
  k.start();
  const auto before = k.h->publications();
  k.deliver(msg::PlayersInView{{seen(20, "amy", 90, 91)}});
  // The repeated list changes nothing in the record, so it neither publishes nor logs again. The
  // event is still raised once per list, which is why two are expected below against one
  // publication.
  k.deliver(msg::PlayersInView{{seen(20, "amy", 90, 91)}});
  EXPECT_EQ(k.h->publications(), before + 1);
  EXPECT_EQ(events_of<event::PlayersAppeared>(k).size(), 2u);
  EXPECT_EQ(logs.count(view_log, "player amy (20) in view at (90,91)"), 1u);
  ASSERT_TRUE(k.world().players.contains(20));
  EXPECT_EQ(k.world().players[20].pos, (Pos{0, 90, 91}));
  EXPECT_EQ(k.h->view->get().players.size(), 1u);

  // The action puts a pose on the record and the next walk has to clear it, or amy would be shown
  // sitting while she moves.
  k.deliver(msg::Action{20, 2, 128, std::nullopt});
  EXPECT_EQ(k.world().players[20].pose, PoseKind::Sit);
  k.deliver(msg::Walked{20, 92, 91, 3});
  EXPECT_EQ(k.world().players[20].pose, std::nullopt);
  EXPECT_EQ(k.world().players[20].pos, (Pos{0, 92, 91}));

  // The leave line still prints the name, so it has to be taken from the record before that is
  // erased.
  k.deliver(msg::ObjectsGone{{20}});
  EXPECT_TRUE(k.world().players.empty());
  EXPECT_TRUE(logs.contains(log::Level::debug, view_log, "player amy (20) out of view"));
}

TEST(ViewMonsters, EnterMoveDieAndAreRememberedByName) {
  log::Capture logs;
  auto config = support::test_config();
  auto table = std::make_shared<monsters::MonsterTable>();
  // Only class 7 is in the table. Of the three monsters below, 3000 gets its name and level from
  // here, 3001 gets a name from the summon list but no level, and 3002 is in neither and is logged
  // as #999 with lv?.
  table->insert(7, {"orc", 12});
  config.monsters = table;
  Kit k(config);
  k.start();
  k.deliver(msg::MonstersInView{{{3000, 7, 105, 100}, {3001, 150, 106, 100}, {3002, 999, 107, 100}}});
  EXPECT_TRUE(logs.contains(log::Level::info, view_log, "monster orc lv12 (3000) in view at (105,100)"));
  EXPECT_TRUE(logs.contains(log::Level::info, view_log, "monster #999 lv? (3002) in view at (107,100)"));
  EXPECT_EQ(k.world().monsters[3001].name, std::string(summon_by_class(150)->monster_name));
  EXPECT_FALSE(k.world().monsters[3001].level);

  k.deliver(msg::Walked{3000, 104, 100, std::nullopt});
  EXPECT_EQ(k.world().monsters[3000].pos, (Pos{0, 104, 100}));

  // The event carries the class, 7, next to the id. The record is gone afterwards, yet name_of
  // still answers "orc", because the dead monster is remembered among the recently gone.
  k.deliver(msg::Died{3000});
  EXPECT_EQ(events_of<event::MonsterDied>(k), (std::vector<event::MonsterDied>{{3000, 7}}));
  EXPECT_FALSE(k.world().monsters.contains(3000));
  EXPECT_EQ(view::name_of(k.world(), 3000), "orc");
}

TEST(ViewMonsters, RecentlyGoneHoldsTheSixteenNewest) {
  Kit k;
  k.start();
  // Seventeen monsters, ids 100 to 116, appear and die one after another. The list keeps sixteen,
  // so 100 falls out, 101 becomes the front and name_of no longer knows 100. The casts are needed
  // because adding to a uint16_t gives an int, which braces refuse to narrow.
  for (std::uint16_t i = 0; i < 17; ++i) {
    k.deliver(msg::MonstersInView{{{static_cast<std::uint16_t>(100 + i), 7, 1, 1}}});
    k.deliver(msg::Died{static_cast<std::uint16_t>(100 + i)});
  }
  EXPECT_EQ(k.world().recently_gone.size(), 16u);
  EXPECT_EQ(k.world().recently_gone.front().first, 101);
  EXPECT_FALSE(view::name_of(k.world(), 100));
}

TEST(ViewMonsters, ASummonWithoutAnOwnerNameIsLoggedWithAQuestionMark) {
  log::Capture logs;
  Kit k;
  k.start();
  msg::SeenSummon s{3100, true, 26, 101, 100, ""};
  // A summon is stored among the monsters with its summoned flag set, but it raises
  // SummonAppeared. Its logged name comes from the class, 26, as the message carries none.
  k.deliver(msg::SummonsInView{{s}});
  EXPECT_EQ(events_of<event::SummonAppeared>(k), (std::vector<event::SummonAppeared>{{3100}}));
  EXPECT_TRUE(k.world().monsters[3100].summoned);
  EXPECT_EQ(logs.count(view_log, "summon 小哥布林 (3100) of ? in view at (101,100)"), 1u);
}

TEST(ViewGround, DropsAppearAndGo) {
  log::Capture logs;
  Kit k;
  k.start();
  // The two kinds of drop differ in what they fill in: money has an amount and an empty item, an
  // item has no amount. They are also logged at different levels, money at debug and items at
  // info.
  msg::GroundEntry zen{5, true, 101, 102, {}, 300};
  msg::GroundEntry sword{6, false, 103, 104, ItemData{0, 1, 0, 20, {}}, std::nullopt};
  // Both drops arrive in one message, so one event is raised for the two of them.
  k.deliver(msg::GroundItemsInView{{zen, sword}});
  EXPECT_EQ(events_of<event::GroundDropAppeared>(k).size(), 1u);
  EXPECT_EQ(k.world().ground.size(), 2u);
  EXPECT_EQ(k.world().ground[5].zen, 300u);
  EXPECT_TRUE(logs.contains(log::Level::debug, view_log, "300 zen on the ground at (101,102)"));
  EXPECT_TRUE(logs.contains(log::Level::info, view_log, "0-01 on the ground at (103,104)"));
  const auto before = k.h->publications();
  // Id 77 was never on the ground and is passed over, while removing 5 publishes once. A message
  // naming only 77 then publishes nothing.
  k.deliver(msg::GroundItemsGone{{5, 77}});
  EXPECT_EQ(k.h->publications(), before + 1);
  EXPECT_FALSE(k.world().ground.contains(5));
  k.deliver(msg::GroundItemsGone{{77}});
  EXPECT_EQ(k.h->publications(), before + 1);
}

TEST(Relocation, TheSameMapKeepsTheViewAnotherMapClearsIt) {
  log::Capture logs;
  support::WorldBuilder b;
  b.at({0, 100, 100}).players(2).monsters(3).drops(1);
  Kit k;
  k.start(std::move(b));
  // An open shop must not outlive a relocation, even one that stays on the same map and keeps
  // everything else in view.
  k.world().shop_items.emplace();
  k.deliver(msg::Teleported{false, Pos{0, 120, 130}});
  EXPECT_EQ(k.world().players.size(), 2u);
  EXPECT_EQ(k.world().monsters.size(), 3u);
  EXPECT_FALSE(k.world().shop_items);
  EXPECT_EQ(k.h->shared->relocations, 1u);
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "Teleport: now map 0 (120,130)"));
  // Map 2 differs from map 0, so players, monsters and drops all go. The respawn also carries
  // numbers: the first, 50, becomes the life and the last, 800, the zen.
  k.deliver(msg::Respawned{Pos{2, 10, 11}, msg::RespawnNumbers{50, 60, 700, 800}});
  EXPECT_TRUE(k.world().players.empty());
  EXPECT_TRUE(k.world().monsters.empty());
  EXPECT_TRUE(k.world().ground.empty());
  EXPECT_EQ(k.world().life, 50);
  EXPECT_EQ(k.world().zen, 800u);
  auto moved = events_of<event::Relocated>(k);
  ASSERT_EQ(moved.size(), 2u);
  // This is the second relocation, so the event is numbered 2, in step with the shared relocation
  // counter.
  EXPECT_EQ(moved[1], (event::Relocated{2, Pos{2, 10, 11}, 0}));
  EXPECT_EQ(k.h->shared->last_seen->pos, (Pos{2, 10, 11}));
}

TEST(Relocation, AWaitingSwingGetsGone) {
  Kit k;
  support::WorldBuilder b;
  b.at({0, 100, 100});
  b.state().monsters.emplace(3000, monster(3000, 101, 100));
  k.start(std::move(b));
  // The attack is still waiting for its answer when the teleport comes. The map stays 0, but the
  // hero is no longer beside the monster, so the caller must be told Gone and not be left waiting.
  auto r = k.h->command(command::Cast{.cast = CastRequest::attack(3000), .reply = {}});
  k.deliver(msg::Teleported{true, Pos{0, 1, 1}});
  EXPECT_EQ(r.try_receive(), command::Cast::Reply(std::unexpected(AttackError::Gone)));
}

TEST(Terrain, AChangeCopiesTheGridAndLeavesEarlierHoldersAlone) {
  Kit k;
  k.start();
  auto& shared = *k.h->shared->terrain;
  // Plays the part of a holder that took the grid before the change. The change must go into a
  // copy, or this grid would alter under its holder.
  std::optional<TerrainGrid> before;
  {
    // The lock covers only the load. It has to be released before the delivery below, which
    // changes the same cache.
    std::lock_guard lock(shared.mutex);
    before = terrain::load(shared.cache, 0);
  }
  ASSERT_TRUE(before);
  // The rectangle runs from (10,20) to (12,20) with both ends included, so x 10 to 12 get the
  // attribute and x 13 stays clear.
  k.deliver(msg::TerrainChange{false, 0x04, false, {{10, 20, 12, 20}}});
  std::optional<TerrainGrid> after;
  {
    std::lock_guard lock(shared.mutex);
    after = terrain::load(shared.cache, 0);
    // One copy is the whole cost of the change: the grid was still held in before, so it could not
    // be patched where it was.
    EXPECT_EQ(shared.cache.grid_copies(), 1u);
  }
  EXPECT_EQ(after->at(10, 20), 0x04);
  EXPECT_EQ(after->at(12, 20), 0x04);
  EXPECT_EQ(after->at(13, 20), 0);
  EXPECT_EQ(before->at(11, 20), 0);
  auto changed = events_of<event::TerrainChanged>(k);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].attribute, 0x04);
  // The walk check sees the new grid: 0x04 blocks.
  k.world().pos = {0, 9, 20};
  // Direction 3 adds one to x, so the first step, index 0, would land on the patched tile (10,20).
  auto blocked = k.h->command(command::Walk{.from = std::nullopt, .step_ms = std::nullopt, .steps = {3}, .reply = {}});
  EXPECT_EQ(blocked.try_receive(), command::Walk::Reply(std::unexpected(WalkError::blocked(0, 10, 20))));
}

TEST(Gauges, EstimateTheMaximumFromThePercent) {
  Kit k;
  k.start();
  // The server sends a value and its percentage, and the maximum is worked out from them: 300 at
  // 50 percent gives 300 * 100 / 50 = 600. The next message, 150 at 25 percent, gives 600 again
  // and updates the same gauge.
  k.deliver(msg::PlayerFB02{9, 4, 50, 300});
  ASSERT_EQ(k.world().gauges.size(), 1u);
  EXPECT_EQ(k.world().gauges[0].max, 600u);
  k.deliver(msg::PlayerFB02{9, 4, 25, 150});
  EXPECT_EQ(k.world().gauges[0].max, 600u);
  EXPECT_EQ(k.world().gauges[0].percent, 25);
  // A percentage above 100 is cut to 100 before the maximum is derived, so 90 counts as full and
  // the maximum is 90.
  k.deliver(msg::PlayerFB02{10, 0, 250, 90});
  EXPECT_EQ(k.world().gauges[1].percent, 100);
  EXPECT_EQ(k.world().gauges[1].max, 90u);
  // Zero percent gives no maximum to derive and takes the gauge out of the list. Gauge 10 moves to
  // the front, so an index is no lasting handle on a gauge.
  k.deliver(msg::PlayerFB02{9, 4, 0, 0});
  ASSERT_EQ(k.world().gauges.size(), 1u);
  EXPECT_EQ(k.world().gauges[0].id, 10);
}

TEST(HitsTaken, NameTheAttackerWithinHalfASecond) {
  log::Capture logs;
  Kit k;
  support::WorldBuilder b;
  b.at({0, 100, 100}).life(200, 500);
  b.state().monsters.emplace(3000, monster(3000, 101, 100, "wolf"));
  k.start(std::move(b));
  // The monster's action aimed at the hero marks it as the likely attacker. The hit comes 400 ms
  // later, inside the half second, so the log names the wolf and life goes from 200 to 150.
  k.deliver(msg::Action{3000, 7, 120, hero_id});
  k.h->advance(400ms);
  k.deliver(msg::Hit{hero_id, 50, 1, 1});
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "wolf hit us for 50, hp 150/500"));
  k.deliver(msg::Action{3000, 7, 120, std::nullopt});
  // 600 ms is past the half second, so the log prints ? for the attacker. The event still carries
  // id 3000, with attacker_known 0 to say it is not certain.
  k.h->advance(600ms);
  // The damage, 300, is more than the 150 left. Life has to stop at 0 and not wrap below it.
  k.deliver(msg::Hit{hero_id, 300, 1, 1});
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "? hit us for 300, hp 0/500"));
  auto taken = events_of<event::HitTaken>(k);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].attacker_known, 1);
  EXPECT_EQ(taken[1].attacker_known, 0);
  EXPECT_EQ(taken[1].attacker, 3000);
  EXPECT_FALSE(k.world().last_attacker);
}

TEST(Relocation, TheSameMapKeepsTheEventRunsAndGuildsAnotherMapEndsThem) {
  support::WorldBuilder b;
  b.at({0, 100, 100}).players(1);
  auto& w = b.state();
  // Id 1000 is the player the builder just placed, so the guild entry belongs to somebody in view.
  w.player_guilds[1000] = PlayerGuild{7, 0};
  w.castle_run.emplace();
  w.square_run = {3, 4};
  w.fortress_run.state = 1;
  w.fortress_rings = {1, 0, 1};
  Kit k;
  k.start(std::move(b));
  k.deliver(msg::Teleported{false, Pos{0, 120, 130}});
  EXPECT_TRUE(k.world().castle_run);
  EXPECT_EQ(k.world().square_run[0], 3);
  EXPECT_EQ(k.world().fortress_run.state, 1);
  EXPECT_EQ(k.world().fortress_rings, (std::array<std::uint8_t, 3>{1, 0, 1}));
  EXPECT_EQ(k.world().player_guilds.size(), 1u);
  // Leaving the map ends the runs, but not by zeroing everything: square_run loses only its first
  // number and keeps the 4, and the fortress state goes to 255, not 0.
  k.deliver(msg::Teleported{false, Pos{3, 120, 130}});
  EXPECT_FALSE(k.world().castle_run);
  EXPECT_EQ(k.world().square_run, (std::array<std::uint8_t, 2>{0, 4}));
  EXPECT_EQ(k.world().fortress_run.state, 255);
  EXPECT_EQ(k.world().fortress_rings, (std::array<std::uint8_t, 3>{}));
  EXPECT_TRUE(k.world().player_guilds.empty());
}

TEST(Relocation, ArrivingOnAnEventMapReadsItsTerrainAfresh) {
  // forgotten says whether the patched grid must be dropped, so that the tile reads as it does on
  // disk again.
  struct Case {
    std::uint8_t from, to;
    bool forgotten;
  };
  // Map 12 forgets its grid on arrival, while 10 and 24 keep theirs. Going from 12 to 12 keeps it
  // as well, because staying on a map is not arriving there.
  const std::vector<Case> cases{{0, 12, true}, {0, 10, false}, {0, 24, false}, {12, 12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.from) << " -> " << int(c.to));
    Kit k;
    // Both maps need a terrain file before the session starts, since the load below reads the grid
    // of the destination.
    for (std::uint8_t m : {c.from, c.to}) k.terrain.write(k.data.path() / "maps", *terrain::terrain_number(m));
    support::WorldBuilder b;
    b.at({c.from, 100, 100});
    k.start(std::move(b));
    auto& shared = *k.h->shared->terrain;
    // A single tile is patched in the cache and not in the file. Reading (5,5) afterwards tells
    // the two apart: 0x08 means the kept grid, 0 a fresh read.
    const TerrainRect patch[] = {{5, 5, 5, 5}};
    {
      std::lock_guard lock(shared.mutex);
      ASSERT_TRUE(terrain::load(shared.cache, c.to));
      shared.cache.apply_rects(c.to, 0x08, false, patch);
    }
    k.deliver(msg::Teleported{false, Pos{c.to, 50, 50}});
    // Taken only after the delivery, and declared after the Kit, so it is released before the Kit
    // that owns the cache goes away at the end of the round.
    std::lock_guard lock(shared.mutex);
    EXPECT_EQ(terrain::load(shared.cache, c.to)->at(5, 5), c.forgotten ? 0 : 0x08);
  }
}

TEST(WorldEntry, AnEventMapsGridIsReadAfreshOnEntry) {
  struct Case {
    std::uint8_t map;
    bool forgotten;
  };
  // The cases sit on the edges of the range: 11 and 23 are read afresh, their neighbours 10 and 24
  // are not.
  const std::vector<Case> cases{{11, true}, {12, true}, {23, true}, {10, false}, {24, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "map " << int(c.map));
    Kit k;
    k.terrain.write(k.data.path() / "maps", *terrain::terrain_number(c.map));
    // The session starts while still waiting to enter, so the message below takes the path of a
    // first entry and not that of a relocation.
    k.start_in(phase::AwaitEnter{"hero", 50, 0x20});
    auto& shared = *k.h->shared->terrain;
    const TerrainRect patch[] = {{5, 5, 5, 5}};
    {
      // A grid kept from an earlier stay, patched by a terrain change then.
      std::lock_guard lock(shared.mutex);
      ASSERT_TRUE(terrain::load(shared.cache, c.map));
      shared.cache.apply_rects(c.map, 0x08, false, patch);
    }
    msg::WorldEntered entry;
    entry.pos = Pos{c.map, 50, 50};
    k.deliver(entry);
    // Without a world the entry did not happen, and the terrain check after it would prove
    // nothing.
    ASSERT_NE(k.h->session->world(), nullptr);
    std::lock_guard lock(shared.mutex);
    EXPECT_EQ(terrain::load(shared.cache, c.map)->at(5, 5), c.forgotten ? 0 : 0x08);
  }
}

TEST(Relocation, WorldEntryInsideTheWorldIsATeleportAndNothingMore) {
  log::Capture logs;
  support::WorldBuilder b;
  b.at({0, 100, 100}, 3).life(200, 500).players(2);
  Kit k;
  k.start(std::move(b));
  // Gives the hero a walk in progress, which the relocation must answer as interrupted and not
  // leave open.
  auto walk = k.h->command(command::Walk{.from = std::nullopt, .step_ms = std::nullopt, .steps = {3, 3, 3}, .reply = {}});
  msg::WorldEntered again;
  again.pos = Pos{2, 40, 41};
  // Differs from the hero's direction, 3, so the check below shows whether it was wrongly taken
  // over.
  again.direction = 5;
  again.details.emplace();  // numbers the relocation must not take
  k.deliver(again);
  EXPECT_EQ(walk.try_receive(), command::Walk::Reply(std::unexpected(WalkError::interrupted(Interruption::Relocated))));
  EXPECT_EQ(k.world().pos, (Pos{2, 40, 41}));
  EXPECT_EQ(k.world().life, 200);
  EXPECT_EQ(k.world().dir, 3);
  EXPECT_TRUE(k.world().players.empty());
  EXPECT_EQ(k.h->shared->relocations, 1u);
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "Teleport: now map 2 (40,41)"));
  EXPECT_EQ(events_of<event::Relocated>(k), (std::vector<event::Relocated>{{1, Pos{2, 40, 41}, 1}}));
  EXPECT_EQ(events_of<event::EnteredWorld>(k).size(), 0u);
}

TEST(ViewPlayers, AGearChangeSetsItsSlotAndKeepsTheSecondMarker) {
  using msg::GearChange;
  using msg::GearPiece;
  // A null expect means the change must leave the record as it is and publish nothing.
  struct Case {
    const char* name;
    GearChange change;
    void (*expect)(ViewPlayer&);  // applies the expected change to the record before
  };
  // A change carries one marker, its last value, while a worn piece has two. The second is taken
  // from the piece already worn: the helm starts with it set and keeps it through a change of
  // item, while the right hand starts empty and gets false. The hands also update their item
  // reference; wings and pet have only that.
  const std::vector<Case> cases{
      {"right hand", {0, true, 0, 5, 2, true},
       [](ViewPlayer& p) {
         p.right_hand = ItemRef{0, 5};
         p.appearance.right_hand = GearPiece{true, false, 0, 5, 2};
       }},
      {"left hand taken off", {1, false, 0, 0, 0, false},
       [](ViewPlayer& p) {
         p.left_hand.reset();
         p.appearance.left_hand.reset();
       }},
      {"helm keeps marker B", {2, true, 7, 9, 11, false},
       [](ViewPlayer& p) { p.appearance.helm = GearPiece{false, true, 7, 9, 11}; }},
      {"armour", {3, true, 8, 1, 0, true}, [](ViewPlayer& p) { p.appearance.armour = GearPiece{true, false, 8, 1, 0}; }},
      {"pants", {4, true, 9, 1, 0, false}, [](ViewPlayer& p) { p.appearance.pants = GearPiece{false, false, 9, 1, 0}; }},
      {"gloves", {5, true, 10, 1, 0, false},
       [](ViewPlayer& p) { p.appearance.gloves = GearPiece{false, false, 10, 1, 0}; }},
      {"boots off", {6, false, 0, 0, 0, false}, [](ViewPlayer& p) { p.appearance.boots.reset(); }},
      {"wings", {7, true, 12, 3, 0, false}, [](ViewPlayer& p) { p.wings = ItemRef{12, 3}; }},
      {"pet", {8, true, 13, 2, 0, false}, [](ViewPlayer& p) { p.pet = ItemRef{13, 2}; }},
      {"no such slot", {9, true, 1, 1, 1, true}, nullptr},
      {"as it was", {2, true, 7, 1, 3, false}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::WorldBuilder b;
    b.at({0, 100, 100});
    ViewPlayer p;
    p.id = 20;
    p.name = "amy";
    p.left_hand = ItemRef{6, 1};
    p.appearance.left_hand = GearPiece{false, true, 6, 1, 0};
    // The "as it was" case sends exactly this helm again, which is why it must not publish.
    p.appearance.helm = GearPiece{false, true, 7, 1, 3};
    p.appearance.boots = GearPiece{false, false, 11, 1, 0};
    b.state().players.emplace(20, p);
    Kit k;
    k.start(std::move(b));
    const auto before = k.h->publications();
    k.deliver(msg::AppearanceChanged{20, c.change});
    // The unknown id must not create a record. Both deliveries come before the publication count
    // is read, so a stray publication from this one would show there.
    k.deliver(msg::AppearanceChanged{21, c.change});  // not in view
    // Starting from the full record means the comparison also catches a change that touches a
    // field it should not.
    ViewPlayer expected = p;
    if (c.expect) c.expect(expected);
    EXPECT_EQ(k.world().players.at(20), expected);
    EXPECT_EQ(k.h->publications(), before + (c.expect ? 1 : 0));
    EXPECT_EQ(k.world().players.size(), 1u);
  }
}

TEST(ViewPlayers, TheViewCarriesTheGearOfTheListAndOfLaterChanges) {
  using msg::GearChange;
  using msg::GearPiece;
  // What the server's list says amy wears: a helm, an armour and a sword.
  msg::SeenPlayer listed = seen(20, "amy", 90, 91);
  listed.appearance.flag = true;
  listed.appearance.right_hand = GearPiece{false, false, 0, 3, 5};
  listed.appearance.helm = GearPiece{true, true, 7, 2, 9};
  listed.appearance.armour = GearPiece{false, true, 8, 2, 9};
  // The item in the hand is sent apart from the look of the gear and ends up in right_hand, not in
  // appearance.right_hand.
  listed.hands.right = msg::GearCode{0, 3};

  const GearChange new_boots{6, true, 11, 4, 7, true};
  // The second marker is false because amy wore no boots before the change, so there was none to
  // keep.
  GearPiece boots_worn{true, false, 11, 4, 7};
  struct Case {
    const char* name;
    std::vector<msg::ServerMessage> messages;
    std::optional<GearPiece> boots, helm;
    bool flag;
  };
  // The last case puts boots on and takes the helm off before the list comes again. A list
  // replaces the whole gear, so the boots vanish and the helm returns.
  const std::vector<Case> cases{
      {"a list alone", {msg::PlayersInView{{listed}}}, std::nullopt, listed.appearance.helm, true},
      {"a change after a list", {msg::PlayersInView{{listed}}, msg::AppearanceChanged{20, new_boots}}, boots_worn,
       listed.appearance.helm, true},
      {"a second list after a change carries the list's gear",
       {msg::PlayersInView{{listed}}, msg::AppearanceChanged{20, new_boots},
        msg::AppearanceChanged{20, GearChange{2, false, 0, 0, 0, false}}, msg::PlayersInView{{listed}}},
       std::nullopt, listed.appearance.helm, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kit k;
    k.start();
    for (const auto& m : c.messages) k.deliver(m);
    const auto view = k.h->view->get();
    ASSERT_EQ(view.players.size(), 1u);
    const auto& a = view.players[0].appearance;
    EXPECT_EQ(a.flag, c.flag);
    EXPECT_EQ(a.right_hand, listed.appearance.right_hand);
    EXPECT_EQ(a.armour, listed.appearance.armour);
    EXPECT_EQ(a.helm, c.helm);
    EXPECT_EQ(a.boots, c.boots);
    EXPECT_EQ(view.players[0].right_hand, (std::optional<ItemRef>{ItemRef{0, 3}}));
    EXPECT_EQ(k.world().players.at(20), view.players[0]);
  }
}

TEST(ViewPlayers, GuildsFollowThePlayerInAndOutOfView) {
  struct Case {
    const char* name;
    std::optional<PlayerGuild> shown;  // before
    std::uint32_t number;
    std::uint8_t role;
    std::optional<PlayerGuild> after;
    bool publishes;
  };
  // Role 2 stands for being in no guild. Setting it on a player shown with none, or already with
  // role 2, changes nothing; in the latter case even the old number, 3, stays.
  const std::vector<Case> cases{
      {"joins", std::nullopt, 7, 1, PlayerGuild{7, 1}, true},
      {"same guild", PlayerGuild{7, 1}, 7, 1, PlayerGuild{7, 1}, false},
      {"leaves", PlayerGuild{7, 0}, 7, 2, PlayerGuild{7, 2}, true},
      {"in none already", std::nullopt, 7, 2, std::nullopt, false},
      {"none shown already", PlayerGuild{3, 2}, 7, 2, PlayerGuild{3, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::WorldBuilder b;
    b.at({0, 100, 100}).players(1);
    b.state().players[1000].guild = c.shown;
    Kit k;
    k.start(std::move(b));
    auto& w = k.world();
    // Called directly on the world, because its return value tells the caller whether the view has
    // to be published.
    EXPECT_EQ(view::set_player_guild(w, 1000, c.number, c.role), c.publishes);
    EXPECT_EQ(w.players[1000].guild, c.after);
    // The map by player id keeps real memberships only, so role 2 removes the entry even when the
    // shown record does not change.
    EXPECT_EQ(w.player_guilds.contains(1000), c.role != 2);
  }

  // Known out of view, then in view; gone, then back without it.
  Kit k;
  k.start();
  // The guild of player 20 arrives before he is in view. It is kept by id and put on the record
  // when he appears.
  k.deliver(msg::GuildMarks{{msg::GuildMarkEntry{9, 0, false, 20}}});
  k.deliver(msg::PlayersInView{{seen(20, "amy", 90, 91)}});
  EXPECT_EQ(k.world().players[20].guild, (PlayerGuild{9, 0}));
  // Leaving view also drops the remembered guild, so the same id coming back starts without one.
  k.deliver(msg::ObjectsGone{{20}});
  k.deliver(msg::PlayersInView{{seen(20, "amy", 90, 91)}});
  EXPECT_EQ(k.world().players[20].guild, std::nullopt);
}

TEST(HeroDeath, HappensOncePerLife) {
  log::Capture logs;
  Kit k;
  k.start();
  k.deliver(msg::Died{hero_id});
  // The server may report the same death twice, as a death and as an object gone. The second must
  // not raise or log it again until a respawn has made the hero alive.
  k.deliver(msg::ObjectsGone{{hero_id}});
  EXPECT_EQ(events_of<event::HeroDied>(k).size(), 1u);
  EXPECT_EQ(logs.count(session_log, "died at map 0 (100,100)"), 1u);
  k.deliver(msg::Respawned{Pos{0, 5, 5}, std::nullopt});
  EXPECT_TRUE(k.world().alive);
}

// Movements, hits and the hero's numbers edit the published view in place
// instead of building it again. Whatever way a message publishes, the view
// afterwards must be the one a whole build gives, one version further on
// (none when nothing changed), also after someone else replaced the view.
TEST(ViewPublication, EveryMessageLeavesTheViewAWholeBuildWouldGive) {
  Kit k;
  support::WorldBuilder b;
  b.at({0, 100, 100}, 3).life(500, 500).players(6).monsters(8);
  k.start(std::move(b));
  auto& session = *k.h->session;
  const auto apply = [&](msg::ServerMessage m) { k.deliver(std::move(m)); };

  // A fixed seed makes a failing round come back the same on the next run.
  std::mt19937 rng(141);
  const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  // Players 1000.., monsters 3000.., some ids nobody has, and the hero.
  const auto someone = [&]() -> std::uint16_t {
    switch (pick(4)) {
      case 0: return static_cast<std::uint16_t>(1000 + pick(8));
      case 1: return static_cast<std::uint16_t>(3000 + pick(10));
      case 2: return static_cast<std::uint16_t>(5000 + pick(3));
      default: return hero_id;
    }
  };
  const auto small = [&] { return static_cast<std::uint8_t>(90 + pick(20)); };
  for (int round = 0; round < 2000; ++round) {
    const auto before = k.h->publications();
    const std::uint16_t id = someone();
    std::string what;
    switch (pick(16)) {
      case 0: apply(msg::Walked{id, small(), small(), static_cast<Direction>(pick(8))}); what = "walked"; break;
      case 1: apply(msg::Walked{id, small(), small(), std::nullopt}); what = "walked"; break;
      case 2: apply(msg::Action{id, static_cast<Direction>(pick(8)), static_cast<std::uint8_t>(127 + pick(4)), std::nullopt}); what = "action"; break;
      case 3: apply(msg::Hit{hero_id, static_cast<std::uint16_t>(pick(30)), 0, 0}); what = "hit the hero"; break;
      case 4: apply(msg::Hit{id, static_cast<std::uint16_t>(pick(30)), 0, 0}); what = "hit"; break;
      case 5: apply(msg::Life{static_cast<std::uint16_t>(pick(3) * 100)}); what = "life"; break;
      case 6: apply(msg::MaxMana{static_cast<std::uint16_t>(pick(3) * 100)}); what = "max mana"; break;
      case 7: apply(msg::SkillAdded{static_cast<std::uint8_t>(pick(4))}); what = "skill added"; break;
      // A death drawn for the hero is sent to monster 3000 instead.
      case 8: apply(msg::Died{id == hero_id ? std::uint16_t{3000} : id}); what = "died"; break;
      case 9: apply(msg::ObjectsGone{{id, static_cast<std::uint16_t>(1000 + pick(8))}}); what = "gone"; break;
      case 10:
        apply(msg::MonstersInView{{{static_cast<std::uint16_t>(3000 + pick(10)), 7, small(), small()},
                                   {static_cast<std::uint16_t>(3000 + pick(10)), 9, small(), small()}}});
        what = "monsters in view";
        break;
      case 11: apply(msg::PlayersInView{{seen(static_cast<std::uint16_t>(1000 + pick(8)), "amy", small(), small())}}); what = "players in view"; break;
      case 12: {
        msg::GearChange piece;
        piece.slot = static_cast<std::uint8_t>(pick(9));
        piece.present = pick(2) == 0;
        piece.group = static_cast<std::uint8_t>(pick(3));
        apply(msg::AppearanceChanged{id, piece});
        what = "gear";
        break;
      }
      case 13: apply(msg::HeroF308{id, static_cast<std::uint8_t>(pick(3))}); what = "status"; break;
      case 14: apply(msg::PlayerFB01{id, pick(2) ? "amy" : "bob"}); what = "pet owner"; break;
      default:
        // Someone else's publication: the next edit must not build on it.
        k.h->view->replace(WorldView::with_status(ConnectionStatus::connected()));
        session.publish_view();
        what = "replaced";
        break;
    }
    // Compared after every message and stopped at the first difference, as an edit made on a wrong
    // view would only carry the error into later rounds.
    ASSERT_EQ(k.h->view->get(), session.build_view()) << "round " << round << ": " << what;
    // A replaced round may count two: the foreign view and the session's own one after it.
    ASSERT_LE(k.h->publications() - before, what == "replaced" ? 2u : 1u) << "round " << round << ": " << what;
    // Brings the hero back so that later rounds do not all run on a dead one. It comes after the
    // checks, so its publication is not counted in this round.
    if (!k.world().alive) apply(msg::Respawned{Pos{0, 100, 100}, std::nullopt});
  }
}

TEST(ViewPublication, AnEditIsOneVersionAndOnlyOnTheVersionItWasMeantFor) {
  asio::io_context io;
  sync::Latest<int> cell(1);
  std::optional<std::uint64_t> woke;
  asio::co_spawn(io, cell.changed(cell.version()), [&](std::exception_ptr, std::uint64_t v) { woke = v; });
  // Lets the waiter start and suspend at version 0 before the edit, so that it is the edit that
  // wakes it.
  support::run_ready(io);
  // The edit names the version it was made for, 0, and returns the new one, 1.
  EXPECT_EQ(cell.edit_at(0, [](int& v) { v += 1; }), 1u);
  support::run_ready(io);
  EXPECT_EQ(woke, 1u);
  EXPECT_EQ(cell.get(), 2);
  bool ran = false;
  // The cell is at version 1 now, so an edit meant for 0 is refused without running its function.
  EXPECT_EQ(cell.edit_at(0, [&](int&) { ran = true; }), std::nullopt) << "the value has moved on";
  EXPECT_FALSE(ran);
  EXPECT_EQ(cell.version(), 1u);
  // Replacing needs no expected version. It hands back the old value, 2, with the new version, 2.
  auto [old, version] = cell.replace_versioned(7);
  EXPECT_EQ(old, 2);
  EXPECT_EQ(version, 2u);
}

}  // namespace
}  // namespace zarn_client::client
