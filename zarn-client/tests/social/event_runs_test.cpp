/*
 * Drives a client session through a test harness to check event runs: entering them, asking their
 * times, and following castle and fortress states, results and countdowns. A test puts a hero into
 * a built world, issues commands or delivers server messages, and compares the replies, the bytes
 * sent, the world state, the published view, the events and the log. Bytes and events are handed
 * over once when read, so a check sees what came since the last read, while the publication number
 * keeps counting. Time moves when a test advances the harness clock, which is how the three-second
 * waits run out.
 */
#include <gtest/gtest.h>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/data/terrain.hpp>

#include "social_kit.hpp"

namespace zarn_client::client {
namespace {

using namespace std::chrono_literals;
using social_kit::c1_bodies;
using support::SessionHarness;
using support::WorldBuilder;
namespace msg = proto::msg;

constexpr std::string_view session_log = "zarn_client::client::session";

ItemData item(std::uint8_t group, std::uint8_t index, std::uint8_t level = 0) {
  ItemData d;
  d.group = group;
  d.index = index;
  d.level = level;
  return d;
}
// The entry checks tell these apart by group and index: the cloak opens the castle run and the
// ticket the square run, while item (14, 20) further down is turned away by all three runs.
const ItemData cloak = item(13, 18);
const ItemData ticket = item(14, 19);

// The rvalue constructor passes b on by name, and a named parameter is an lvalue, so it reaches
// the last constructor instead of calling itself. The last one does the setup for all three.
struct InWorld {
  InWorld() : InWorld(WorldBuilder()) {}
  explicit InWorld(WorldBuilder&& b) : InWorld(b) {}
  explicit InWorld(WorldBuilder& b) {
    // The world is entered first, then the session starts, and the read of written() throws away
    // whatever starting sent. Without that read a test's first look at the bytes could show more
    // than its own commands.
    h.enter(b.build());
    h.start();
    h.written();
  }
  // Dereferences the session's world unchecked, so call it only while the session is in the world.
  // It hands out the live state, which tests also edit to set up a case without any server
  // message.
  WorldState& w() { return *h.session->world(); }
  SessionHarness h;
};

// ---- entries -----------------------------------------------------------------

TEST(EventRuns, EntryChecksRunInTheirOrderAndSendNothing) {
  struct Case {
    const char* label;
    bool alive;
    std::optional<ItemData> in_slot;
    bool busy;
    SquareEntryError square;
    CastleEntryError castle;
    FortressEntryError fortress;
  };
  using SK = SquareEntryError::Kind;
  using CK = CastleEntryError::Kind;
  using FK = FortressEntryError::Kind;
  // The first two rows leave the slot empty and still expect Dead and Busy, which proves that both
  // tests come before the look at the item. An empty slot and a wrong item give the same error.
  const std::vector<Case> cases{
      {"dead before the item", false, std::nullopt, false, SK::Dead, CK::Dead, FK::Dead},
      {"busy before the item", true, std::nullopt, true, SK::Busy, CK::Busy, FK::Busy},
      {"empty slot", true, std::nullopt, false, SK::NoTicket, CK::NoCloak, FK::NoArmor},
      {"another run's item", true, item(14, 20), false, SK::NoTicket, CK::NoCloak, FK::NoArmor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    InWorld t;
    t.w().alive = c.alive;
    if (c.in_slot) t.w().inventory[20] = *c.in_slot;
    // Fills the three waiting slots by hand, so the entries are busy without anything having been
    // sent. The receivers die at the end of this block, yet the slots must still count as busy;
    // the clock stands still, so the 3s deadlines do not pass.
    if (c.busy) {
      auto [a, ra] = sync::oneshot::make<command::EnterSquareRun::Reply>();
      auto [b, rb] = sync::oneshot::make<command::EnterCastleRun::Reply>();
      auto [f, rf] = sync::oneshot::make<command::EnterFortressRun::Reply>();
      t.w().pending.square_entry.set({}, std::move(a), t.h.clock->now(), 3s);
      t.w().pending.castle_entry.set(1, std::move(b), t.h.clock->now(), 3s);
      t.w().pending.fortress_entry.set({}, std::move(f), t.h.clock->now(), 3s);
    }
    auto sq = t.h.command(command::EnterSquareRun{.run = 1, .slot = 20, .reply = {}});
    auto ca = t.h.command(command::EnterCastleRun{.run = 1, .slot = 20, .reply = {}});
    auto fo = t.h.command(command::EnterFortressRun{.slot = 20, .reply = {}});
    // The refusals are there without a clock step or a server message, because the client makes
    // these checks itself. That is also why nothing may have been written afterwards.
    EXPECT_EQ(sq.try_receive(), command::EnterSquareRun::Reply(std::unexpected(c.square)));
    EXPECT_EQ(ca.try_receive(), command::EnterCastleRun::Reply(std::unexpected(c.castle)));
    EXPECT_EQ(fo.try_receive(), command::EnterFortressRun::Reply(std::unexpected(c.fortress)));
    EXPECT_TRUE(t.h.written().empty());
  }
}

TEST(EventRuns, EntriesSendTheirBodiesAndWaitThreeSeconds) {
  log::Capture logs;
  InWorld t(WorldBuilder().item(3, cloak).item(4, ticket).item(20, item(13, 29, 3)));
  auto ca = t.h.command(command::EnterCastleRun{.run = 2, .slot = 3, .reply = {}});
  auto sq = t.h.command(command::EnterSquareRun{.run = 1, .slot = 4, .reply = {}});
  auto fo = t.h.command(command::EnterFortressRun{.slot = 20, .reply = {}});
  // Inventory slots go out with 12 added: 3 becomes 15, 4 becomes 16 and 20 becomes 32. The castle
  // run is sent as it is (2), the square run one lower (1 becomes 0), and the fortress body has a
  // 3 before its slot, equal to the armor's level.
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{{0x9A, 2, 15}, {0x90, 0, 16}, {0xAF, 0x01, 3, 32}}));
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "entering Ashen Keep 2 with the cloak in slot 3"));
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "entering Gloam Court 1 with the ticket in slot 4"));
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "entering 霜岭堡垒 with the 卫兵铠甲 +3 in slot 20"));
  // The first element says that a square entry is under way, the second holds its run as the
  // command gave it, not the lowered number from the wire.
  EXPECT_EQ(t.w().square_pending, (std::array<std::uint8_t, 2>{1, 1}));
  // Advancing by exactly 3s is enough: the deadline itself already counts as passed. All three
  // entries wait side by side, so one step ends them all with NoReply.
  t.h.advance(3s);
  EXPECT_EQ(ca.try_receive(), command::EnterCastleRun::Reply(std::unexpected(CastleEntryError::Kind::NoReply)));
  EXPECT_EQ(sq.try_receive(), command::EnterSquareRun::Reply(std::unexpected(SquareEntryError::Kind::NoReply)));
  EXPECT_EQ(fo.try_receive(), command::EnterFortressRun::Reply(std::unexpected(FortressEntryError::Kind::NoReply)));
}

// Square runs are sent one lower and time kinds one higher, so in a byte run 0 would become 255
// and kind 255 would become 0. Both are refused on the client before they touch any state.
TEST(EventRuns, RunNumbersAndKindsThatWouldWrapAreRefused) {
  InWorld t(WorldBuilder().item(4, ticket));
  auto sq = t.h.command(command::EnterSquareRun{.run = 0, .slot = 4, .reply = {}});
  EXPECT_EQ(sq.try_receive(),
            command::EnterSquareRun::Reply(std::unexpected(SquareEntryError::refused(SquareRefusal::Kind::NotOpen))));
  // A wrapped kind would be 0, the same kind a server answer uses to say that the question was
  // unknown, and the error here is the same Unknown.
  auto time = t.h.command(command::AskEventTime{.level = 3, .kind = 255, .reply = {}});
  EXPECT_EQ(time.try_receive(), command::AskEventTime::Reply(std::unexpected(FortressTimeError::Unknown)));
  EXPECT_TRUE(t.h.written().empty());
  // A refused command must leave no trace: a pending mark or a waiting slot left behind would make
  // the next proper request look busy.
  EXPECT_EQ(t.w().square_pending, (std::array<std::uint8_t, 2>{0, 0}));
  EXPECT_FALSE(t.w().pending.square_entry.busy());
  EXPECT_FALSE(t.w().pending.event_time.busy());
}

TEST(EventRuns, EntryAnswerCodesMapToRefusals) {
  struct Case {
    std::uint8_t code;
    command::EnterCastleRun::Reply castle;
    command::EnterSquareRun::Reply square;
    command::EnterFortressRun::Reply fortress;
  };
  // The helpers return a bare std::unexpected, which converts to the reply type of whichever
  // column it stands in.
  const auto c = [](CastleRefusal r) { return std::unexpected(CastleEntryError::refused(r)); };
  const auto s = [](SquareRefusal r) { return std::unexpected(SquareEntryError::refused(r)); };
  const auto f = [](FortressRefusal r) { return std::unexpected(FortressEntryError::refused(r)); };
  using CR = CastleRefusal::Kind;
  using SR = SquareRefusal::Kind;
  using FR = FortressRefusal::Kind;
  // Code 0 accepts in all three runs, and an empty reply is the success value. The same code can
  // differ by run: 6 is Outlaw for castle and square but DailyLimit for the fortress, and 7 has a
  // name only there. Codes without a name keep their number through other().
  const std::vector<Case> cases{
      {0, {}, {}, {}},
      {1, c(CR::NoCloak), s(SR::NoTicket), f(FR::NoArmor)},
      {3, c(CR::TooHigh), s(SR::TooHigh), f(FR::TooHigh)},
      {4, c(CR::TooLow), s(SR::TooLow), f(FR::TooLow)},
      {6, c(CR::Outlaw), s(SR::Outlaw), f(FR::DailyLimit)},
      {7, c(CastleRefusal::other(7)), s(SquareRefusal::other(7)), f(FR::NoZen)},
      {9, c(CastleRefusal::other(9)), s(SquareRefusal::other(9)), f(FortressRefusal::other(9))},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.code));
    // Each entry needs its own item in the right slot; otherwise the client would refuse it and no
    // wait would be open for the server's code to settle. A fresh world per code keeps one row
    // from affecting the next.
    InWorld t(WorldBuilder().item(3, cloak).item(4, ticket).item(5, item(13, 29)));
    auto ca = t.h.command(command::EnterCastleRun{.run = 1, .slot = 3, .reply = {}});
    auto sq = t.h.command(command::EnterSquareRun{.run = 1, .slot = 4, .reply = {}});
    auto fo = t.h.command(command::EnterFortressRun{.slot = 5, .reply = {}});
    t.h.deliver(msg::CastleEntryRefused{k.code});
    t.h.deliver(msg::SquareEntry{k.code});
    t.h.deliver(msg::FortressEntryRefused{k.code});
    EXPECT_EQ(ca.try_receive(), k.castle);
    EXPECT_EQ(sq.try_receive(), k.square);
    EXPECT_EQ(fo.try_receive(), k.fortress);
  }
}

TEST(EventRuns, ARefusalIsLoggedAndASquareEntryOnItsMapIsKept) {
  log::Capture logs;
  // The hero already stands on map 9 when the square answer arrives, so the accepted run can be
  // taken over at once.
  InWorld t(WorldBuilder().at({9, 100, 100}).item(3, cloak).item(4, ticket));
  // The reply is dropped on purpose of the log check: the refusal must be logged even if nobody
  // holds the receiver any more.
  t.h.command(command::EnterCastleRun{.run = 1, .slot = 3, .reply = {}});
  t.h.deliver(msg::CastleEntryRefused{3});
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "Ashen Keep entry refused: TooHigh"));

  auto sq = t.h.command(command::EnterSquareRun{.run = 4, .slot = 4, .reply = {}});
  t.h.deliver(msg::SquareEntry{0});
  EXPECT_EQ(sq.try_receive(), command::EnterSquareRun::Reply{});
  // Run 4 moves from the pending pair to the published one, and the pending flag is cleared.
  EXPECT_EQ(t.h.view->get().square_run, (std::array<std::uint8_t, 2>{1, 4}));
  EXPECT_EQ(t.w().square_pending[0], 0);
}

// ---- times ---------------------------------------------------------------------

TEST(EventRuns, AnEventTimeAnswersOnlyItsKindPlusOne) {
  InWorld t;
  t.w().alive = false;  // times are asked while dead too
  auto r = t.h.command(command::AskEventTime{.level = 5, .kind = 1, .reply = {}});
  auto fortress = t.h.command(command::AskFortressTime{.level = 5, .reply = {}});
  // Kind 1 is asked as 2, and the fortress question uses the same 0x91 body with kind 4. The two
  // waits are separate, as the rest of the test shows.
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{{0x91, 0x02, 5}, {0x91, 0x04, 5}}));
  // Kind 3 belongs to neither the waiting kind 1 nor its wire number 2, so it must not end the
  // wait. The answer with kind 2 does.
  t.h.deliver(msg::EventTime{3, 9});
  EXPECT_FALSE(r.try_receive());
  t.h.deliver(msg::EventTime{2, 9});
  EXPECT_EQ(r.try_receive(), command::AskEventTime::Reply(std::optional<std::uint8_t>(9)));

  // A time of 0 is a success with an empty optional, not an error and not the number 0.
  auto zero = t.h.command(command::AskEventTime{.level = 5, .kind = 1, .reply = {}});
  t.h.deliver(msg::EventTime{2, 0});
  EXPECT_EQ(zero.try_receive(), command::AskEventTime::Reply(std::optional<std::uint8_t>()));
  auto unknown = t.h.command(command::AskEventTime{.level = 5, .kind = 1, .reply = {}});
  // Kind 0 matches no question, yet it ends the waiting one with Unknown. The fortress question
  // stays open through it, which the Busy just below proves.
  t.h.deliver(msg::EventTime{0, 4});
  EXPECT_EQ(unknown.try_receive(), command::AskEventTime::Reply(std::unexpected(FortressTimeError::Unknown)));

  auto busy = t.h.command(command::AskFortressTime{.level = 5, .reply = {}});
  EXPECT_EQ(busy.try_receive(), command::AskFortressTime::Reply(std::unexpected(FortressTimeError::Busy)));
  t.h.deliver(msg::FortressTime{0, 2});
  EXPECT_EQ(fortress.try_receive(), command::AskFortressTime::Reply(FortressTime{0, 2}));
}

// ---- the castle run --------------------------------------------------------------

TEST(EventRuns, CastleStatesPublishOnlyWhatChanged) {
  log::Capture logs;
  InWorld t;
  t.h.deliver(msg::CastleState{2, 2, {}, std::nullopt, 0, false});
  EXPECT_TRUE(t.h.events().empty());  // over without a run: silent

  t.h.deliver(msg::CastleState{0, 0, {1, 2, 3}, 7, 0, false});
  EXPECT_TRUE(t.h.view->get().castle_run);
  // Kept as a constant because the same message is delivered twice and then compared with the
  // stored run, which must equal it field for field.
  const msg::CastleState update{1, 1, {4, 5, 6}, std::nullopt, 9, true};
  t.h.deliver(update);
  const auto seen = t.h.publications();
  t.h.deliver(update);
  EXPECT_EQ(t.h.publications(), seen);
  // State 3 is not one the run reacts to: nothing is published and the stored run stays as the
  // last update left it.
  t.h.deliver(msg::CastleState{3, 3, {}, std::nullopt, 0, false});
  EXPECT_EQ(t.h.publications(), seen);
  EXPECT_EQ(t.w().castle_run, update);
  t.h.deliver(msg::CastleState{2, 2, {}, std::nullopt, 0, false});
  EXPECT_FALSE(t.w().castle_run);
  // Three events for six messages: the over without a run, the repeated update and state 3 add
  // none. The single log line shows that the first over was silent there too.
  auto events = t.h.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<event::CastleRunBegins>(events[0]));
  EXPECT_TRUE(std::holds_alternative<event::CastleBridgeLowers>(events[1]));
  EXPECT_TRUE(std::holds_alternative<event::CastleRunOver>(events[2]));
  EXPECT_EQ(logs.count(session_log, "Ashen Keep: the run is over"), 1u);
}

// ---- the fortress run -------------------------------------------------------------

// A terrain file of open ground for the fortress maps' terrain.
std::optional<ByteView> open_ground(std::uint8_t number) {
  // Static, because the returned view points into these bytes and has to stay valid after the
  // function ends. The cells are zero, so a bit found in the grid later was set by the session.
  static const Bytes file = [] {
    Bytes b(terrain::file_size, 0);
    b[1] = 0xFF;
    b[2] = 0xFF;
    return b;
  }();
  // Terrain number 19 is the one that loading map 18 asks for; other numbers have no file.
  if (number != 19) return std::nullopt;
  return ByteView(file);
}

TEST(EventRuns, AFallingRingMarksItsFourWallsOnce) {
  log::Capture logs;
  InWorld t(WorldBuilder().at({18, 30, 90}));
  auto terrain = std::make_shared<SharedTerrain>(TerrainSource::builtin(&open_ground));
  // Loads the map before the messages arrive, so the cache already holds a plain grid. Marking
  // then makes one copy, and the repeated message must not make a second.
  ASSERT_TRUE(load(terrain->cache, 18));
  t.h.shared->terrain = terrain;

  t.h.deliver(msg::FortressState{1, {}});
  t.h.deliver(msg::FortressState{1, {}});
  EXPECT_EQ(terrain->cache.grid_copies(), 1u);
  auto grid = load(terrain->cache, 18);
  ASSERT_TRUE(grid);
  // Corners are x1, y1, x2, y2, both ends included. The four walls share no cell, so their areas
  // may be added: 36 + 56 + 32 + 52 = 176.
  const std::vector<std::array<int, 4>> walls{{25, 77, 42, 78}, {41, 79, 42, 106}, {25, 105, 40, 106}, {25, 79, 26, 104}};
  std::size_t marked = 0;
  // The counters are int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
  // Counting the whole map catches marks outside the walls, which the loop over the walls cannot
  // see.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if (grid->at(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) & 0x08) ++marked;
  std::size_t expected = 0;
  for (const auto& r : walls) {
    expected += static_cast<std::size_t>((r[2] - r[0] + 1) * (r[3] - r[1] + 1));
    for (int y = r[1]; y <= r[3]; ++y)
      for (int x = r[0]; x <= r[2]; ++x)
        ASSERT_EQ(grid->at(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)), 0x08) << x << "," << y;
  }
  EXPECT_EQ(marked, expected);

  // The terrain change comes before the falling ring, and the repeated message adds neither.
  auto events = t.h.events();
  ASSERT_EQ(events.size(), 2u);
  const auto& changed = std::get<event::TerrainChanged>(events[0]);
  EXPECT_EQ(changed.map, 18);
  EXPECT_EQ(changed.attribute, 0x08);
  EXPECT_EQ(changed.rects.size(), 4u);
  EXPECT_EQ(std::get<event::FortressRingFalls>(events[1]).ring, 1);
  EXPECT_EQ(logs.count(session_log, "霜岭堡垒: the Middle ring falls"), 1u);
}

TEST(EventRuns, TheFortressRunGoesFromBeginToOver) {
  InWorld t(WorldBuilder().at({20, 30, 90}));
  t.h.deliver(msg::FortressState{3, {1, 2, 3}});
  EXPECT_EQ(t.h.view->get().fortress_run, (FortressRun{{1, 2, 3}, 3}));
  // New numbers in a running fortress are published but bring no event, so the list at the end
  // holds begin, over and result alone.
  t.h.deliver(msg::FortressState{4, {1, 2, 4}});
  const auto seen = t.h.publications();
  t.h.deliver(msg::FortressState{4, {1, 2, 4}});
  EXPECT_EQ(t.h.publications(), seen);
  t.h.deliver(msg::FortressState{5, {}});
  t.h.deliver(msg::FortressState{5, {}});
  // After the end the state is 255, not the 5 from the message. The second 5 then finds no run and
  // raises no second event, while the result is still reported.
  EXPECT_EQ(t.w().fortress_run.state, 255);
  t.h.deliver(msg::FortressResult{true, 10, 20, 30});
  auto events = t.h.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<event::FortressRunBegins>(events[0]));
  EXPECT_TRUE(std::holds_alternative<event::FortressRunOver>(events[1]));
  EXPECT_TRUE(std::holds_alternative<event::FortressResult>(events[2]));
}

TEST(EventRuns, FortressMessagesOffTheFortressMapsDoNothing) {
  InWorld t(WorldBuilder().at({17, 30, 90}));
  auto terrain = std::make_shared<SharedTerrain>(TerrainSource::builtin(&open_ground));
  t.h.shared->terrain = terrain;
  const auto seen = t.h.publications();
  // Map 17 lies just outside the fortress maps, so every kind from 0 to 5 has to be ignored,
  // including kind 1, which marks walls on map 18.
  for (std::uint8_t kind : {0, 1, 2, 3, 4, 5}) t.h.deliver(msg::FortressState{kind, {1, 1, 1}});
  t.h.deliver(msg::FortressResult{true, 1, 2, 3});
  EXPECT_EQ(t.h.publications(), seen);
  EXPECT_TRUE(t.h.events().empty());
  EXPECT_EQ(t.w().fortress_rings, (std::array<std::uint8_t, 3>{}));
  // No copy means that the shared terrain was not touched, which matters because it lives outside
  // this world's state.
  EXPECT_EQ(terrain->cache.grid_copies(), 0u);
}

TEST(EventRuns, ResultsAndCountdownsAreLoggedAndBroadcast) {
  log::Capture logs;
  InWorld t;
  t.h.deliver(msg::CastleResult{true, "hero", 5, 6, 7});
  // Rank 0 is logged as None, and without a score of our own the line says 0. In the next message
  // the logged score is the last field, 77, not the 1000.
  t.h.deliver(msg::SquareResult{0, false, std::nullopt, {}});
  t.h.deliver(msg::SquareResult{2, true, msg::SquareScore{"hero", 1000, 77}, {}});
  t.h.deliver(msg::Countdown{msg::EventPhase::Starts, 4});
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "Ashen Keep result: won score 5 exp 6 zen 7"));
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "Gloam Court result: rank None, score 0"));
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "Gloam Court result: rank Some(2), score 77"));
  auto events = t.h.events();
  ASSERT_EQ(events.size(), 4u);
  // The event carries the phase as a number, 1 for Starts. Index 3 also shows that all three
  // results before it raised an event, though no run was under way.
  EXPECT_EQ(std::get<event::Countdown>(events[3]), (event::Countdown{1, 4}));
}

}  // namespace
}  // namespace zarn_client::client
