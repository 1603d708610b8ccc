
/*
 * Runs the session's world state and checks what leaves it: answers on reply channels, the
 * published view, events for the application and frames for the server. Session tests put a phase
 * or a built WorldState into a SessionHarness with enter, call start, and then use advance or
 * settle to let the session work through time and messages. The hero setters report whether a
 * value changed, and an unchanged value publishes no view. Rules that belong to a single type,
 * such as list caps or a reply slot, are tested on that type without a session.
 */
#include <array>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>
#include <zarn_client/data/rules.hpp>

#include <support/session_harness.hpp>

#include "client/session.hpp"
#include "client/view_fields.hpp"

namespace zarn_client::client {
namespace {

using namespace std::chrono_literals;
using support::SessionHarness;
using support::WorldBuilder;
using proto::frame::FrameKind;

constexpr std::string_view session_log = "zarn_client::client::session";

// Counts sort downwards and ties go by frame kind and then code, so of the two entries with 4, 0D
// stands before F3. The third case has six entries; the one with count 1 is the sixth and is left
// out. Codes print as two hex digits, counts in decimal.
TEST(InCounts, LargestFirstThenByCodeAndAtMostFive) {
  struct Case {
    InCounts counts;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{{{FrameKind::C1, 0xF3}, 4}, {{FrameKind::C1, 0x0D}, 4}, {{FrameKind::C3, 0xF1}, 9}}, "C3:F1=9 C1:0D=4 C1:F3=4"},
      {{{{FrameKind::C1, 1}, 1},
        {{FrameKind::C1, 2}, 2},
        {{FrameKind::C2, 3}, 3},
        {{FrameKind::C1, 4}, 4},
        {{FrameKind::C4, 5}, 5},
        {{FrameKind::C1, 6}, 6}},
       "C1:06=6 C4:05=5 C1:04=4 C2:03=3 C1:02=2"},
  };
  for (const auto& c : cases) EXPECT_EQ(session::format_in_counts(c.counts), c.text);
}

// 3725 s is 1 * 3600 + 2 * 60 + 5. Fractions of a second are cut, not rounded: 3599999 ms stays
// 0h59m59s and does not become 1h00m00s.
TEST(Uptime, HoursMinutesSeconds) {
  EXPECT_EQ(session::format_uptime(3725s), "1h02m05s");
  EXPECT_EQ(session::format_uptime(59s), "0h00m59s");
  EXPECT_EQ(session::format_uptime(3599999ms), "0h59m59s");
}

TEST(PendingReplies, AnAnswerBeforeTheDeadlineWinsAndTheSweepFindsNothing) {
  SessionHarness h;
  WorldBuilder world;
  auto [tx, rx] = sync::oneshot::make<command::PickUp::Reply>();
  // The slot takes a tag, the sender, the time of asking and the wait, so this deadline lies 2 s
  // after now. The answer comes at 1.9 s and empties the slot; when the clock passes the deadline
  // at 2.1 s, the receiver must still hold the report and not a NoReply.
  world.state().pending.pick_up.set(7, std::move(tx), h.clock->now(), 2s);
  h.enter(world.build());
  h.start();
  h.advance(1900ms);
  ASSERT_TRUE(h.session->world()->pending.pick_up.busy());
  PickUpReport report;
  report.zen = 10;
  EXPECT_TRUE(h.session->world()->pending.pick_up.answer(report));
  h.advance(200ms);
  EXPECT_EQ(rx.try_receive(), command::PickUp::Reply(report));
}

// The three slots share a start but not a deadline: the pick-up ends at 2 s, the gate and the
// letter at 3 s. Each family has its own error type, so each waiter must get NoReply in its own
// Reply. Once all three have expired no slot is busy, and next_reply_deadline has nothing to give.
TEST(PendingReplies, NoAnswerGivesEachWaiterItsFamilysNoReply) {
  SessionHarness h;
  WorldBuilder world;
  auto [pick_tx, pick_rx] = sync::oneshot::make<command::PickUp::Reply>();
  auto [gate_tx, gate_rx] = sync::oneshot::make<command::Gate::Reply>();
  auto [letter_tx, letter_rx] = sync::oneshot::make<command::SendLetter::Reply>();
  const auto now = h.clock->now();
  world.state().pending.pick_up.set(7, std::move(pick_tx), now, 2s);
  world.state().pending.gate.set(3, std::move(gate_tx), now, 3s);
  world.state().pending.letter_send.set(1, std::move(letter_tx), now, 3s);
  h.enter(world.build());
  h.start();
  h.advance(1999ms);
  EXPECT_FALSE(pick_rx.try_receive());
  h.advance(1ms);  // a deadline equal to now has passed
  EXPECT_EQ(pick_rx.try_receive(), command::PickUp::Reply(std::unexpected(PickUpError::NoReply)));
  EXPECT_FALSE(gate_rx.try_receive());
  h.advance(1s);
  EXPECT_EQ(gate_rx.try_receive(), command::Gate::Reply(std::unexpected(GateError::NoReply)));
  EXPECT_EQ(letter_rx.try_receive(),
            command::SendLetter::Reply(std::unexpected(LetterError(LetterError::Kind::NoReply))));
  EXPECT_FALSE(h.session->world()->next_reply_deadline());
}

TEST(PendingReplies, LeavingTheWorldClosesTheWaitersWithoutAnAnswer) {
  SessionHarness h;
  WorldBuilder world;
  auto [tx, rx] = sync::oneshot::make<command::Gate::Reply>();
  world.state().pending.gate.set(3, std::move(tx), h.clock->now(), 3s);
  h.enter(world.build());
  // Entering another phase drops the WorldState and with it the senders in its pending slots. The
  // waiter sees a closed channel with no value, which it must tell apart from a NoReply.
  h.enter(phase::Leaving{});
  EXPECT_TRUE(rx.closed());
  EXPECT_FALSE(rx.try_receive());
}

// A slot holds a single waiter. Setting it again drops the older sender, which closes that
// channel, and the tag and deadline are then those of the newer request. Both expire and answer
// return whether they had a waiter to serve, so after the expiry at 2 s a late answer returns
// false.
TEST(PendingReplies, SettingATakenSlotClosesTheOlderWaiter) {
  PendingReply<command::AddPoint::Reply, std::uint8_t> slot;
  auto [a_tx, a_rx] = sync::oneshot::make<command::AddPoint::Reply>();
  auto [b_tx, b_rx] = sync::oneshot::make<command::AddPoint::Reply>();
  const Instant now{};
  slot.set(0, std::move(a_tx), now, 2s);
  slot.set(1, std::move(b_tx), now, 2s);
  EXPECT_TRUE(a_rx.closed());
  EXPECT_EQ(*slot.tag(), 1);
  EXPECT_FALSE(slot.expire(now + 1999ms, AddPointError::NoReply));
  EXPECT_TRUE(slot.expire(now + 2s, AddPointError::NoReply));
  EXPECT_EQ(b_rx.try_receive(), command::AddPoint::Reply(std::unexpected(AddPointError::NoReply)));
  EXPECT_FALSE(slot.answer(std::uint16_t{5}));  // empty: dropped
}

TEST(BuildChannel, ANewQueryClosesTheOldOneAndGoneFetchesAreSwept) {
  BuildWaiters waiters;
  const Instant now{};
  auto [q1_tx, q1_rx] = sync::oneshot::make<command::QueryBuild::Reply>();
  auto [q2_tx, q2_rx] = sync::oneshot::make<command::QueryBuild::Reply>();
  waiters.set_query(std::move(q1_tx), now);
  waiters.set_query(std::move(q2_tx), now);
  EXPECT_TRUE(q1_rx.closed());
  EXPECT_FALSE(q2_rx.closed());

  {
    auto [tx, rx] = sync::oneshot::make<command::RequestBuildPart::Reply>();
    // The receiver dies at the end of this block while its sender is still listed. Later calls to
    // add_fetch sweep such entries, so fetch (1,2) is gone when the size is checked below and just
    // (3,4) and (5,6) remain.
    waiters.add_fetch({1, 2, std::move(tx)}, now);
  }  // its waiter gave up
  auto [a_tx, a_rx] = sync::oneshot::make<command::RequestBuildPart::Reply>();
  auto [b_tx, b_rx] = sync::oneshot::make<command::RequestBuildPart::Reply>();
  waiters.add_fetch({3, 4, std::move(a_tx)}, now);
  waiters.add_fetch({5, 6, std::move(b_tx)}, now);
  ASSERT_EQ(waiters.fetches().size(), 2u);
  // A fetch is found by both of its numbers and removed when answered, so the same part arriving
  // twice finds no waiter the second time. The second query and fetch (5,6) remain, both begun at
  // now, and so the next deadline is now + build_answer_wait.
  EXPECT_TRUE(waiters.answer_part(3, 4, Bytes{9}));
  EXPECT_EQ(a_rx.try_receive(), command::RequestBuildPart::Reply(Bytes{9}));
  EXPECT_FALSE(waiters.answer_part(3, 4, Bytes{9}));
  EXPECT_EQ(waiters.fetches().front().first, 5u);
  EXPECT_EQ(waiters.next_deadline(), now + build_answer_wait);
}

// A field added to WorldView or HeroState must be copied by the lists in
// view_fields.hpp or counted there as built, or it would never reach the view.
TEST(ViewFields, EveryFieldOfTheViewIsCopiedOrBuilt) {
  EXPECT_EQ(view_fields::field_count<WorldView>(), view_fields::view_built + view_fields::view_copied)
      << "a field of WorldView is neither in ZARN_VIEW_COPIED_FIELDS nor counted in view_built";
  EXPECT_EQ(view_fields::field_count<HeroState>(), view_fields::hero_built + view_fields::hero_copied)
      << "a field of HeroState is neither in ZARN_HERO_COPIED_FIELDS nor counted in hero_built";
}

// The counting itself, on records whose fields are known.
TEST(ViewFields, TheCountIsTheNumberOfFields) {
  // The members are chosen to be awkward to count: the array has two elements but must count as
  // one field, and the optional and the map have constructors of their own. The empty record
  // checks the lower end.
  struct Three {
    std::optional<std::string> a;
    std::map<int, int> b;
    std::array<std::uint8_t, 2> c{};
  };
  struct None {};
  EXPECT_EQ(view_fields::field_count<Three>(), 3u);
  EXPECT_EQ(view_fields::field_count<None>(), 0u);
  EXPECT_EQ(view_fields::field_count<Pos>(), 3u);
}

TEST(WorldView, OutsideTheWorldOnlyTheStatus) {
  SessionHarness h;
  h.enter(phase::AwaitAuth{});
  EXPECT_EQ(h.view->get(), WorldView::with_status(ConnectionStatus::connected()));
  std::vector<CharacterEntry> list{{"a", 1, std::nullopt, 0, 0}, {"b", 2, std::nullopt, 1, 2}};
  h.enter(phase::ChoosingCharacter{list});
  EXPECT_EQ(h.view->get(), WorldView::with_status(ConnectionStatus::choosing(list)));
  auto [tx, rx] = sync::oneshot::make<command::DeleteCharacter::Reply>();
  // While the deletion is under way the view must go on showing the character list, and still no
  // hero.
  h.session->choose_then_edit({std::string("a"), CharacterClass::Dw, std::move(tx)});
  EXPECT_EQ(h.view->get().status, ConnectionStatus::choosing(list));
  EXPECT_FALSE(h.view->get().hero);
}

TEST(WorldView, InTheWorldListsAreSortedByIdAndTheHeroIsBuilt) {
  SessionHarness h;
  WorldBuilder world;
  world.named("hero").at({3, 100, 101}, 6).players(3).monsters(2).drops(4);
  // The view keeps these two facts apart: walking is true as soon as the walk exists, while leg
  // stays empty until a leg is in flight.
  world.state().walk.emplace();  // a walk without a leg in flight
  world.state().skills = {1, 2};
  // The relocation count lives in the shared state and the object id in the session, not in
  // WorldState. Both are set before enter because entering publishes the view that is read below.
  h.shared->relocations = 4;
  h.session->set_oid(77);
  h.enter(world.build());
  const auto v = h.view->get();
  EXPECT_EQ(v.status, ConnectionStatus::in_world());
  ASSERT_EQ(v.players.size(), 3u);
  EXPECT_TRUE(std::is_sorted(v.players.begin(), v.players.end(), [](auto& a, auto& b) { return a.id < b.id; }));
  EXPECT_EQ(v.monsters.size(), 2u);
  EXPECT_TRUE(std::is_sorted(v.ground.begin(), v.ground.end(),
                             [](auto& a, auto& b) { return a.ground_id < b.ground_id; }));
  ASSERT_TRUE(v.hero);
  EXPECT_EQ(v.hero->name, "hero");
  EXPECT_EQ(v.hero->object_id, 77);
  EXPECT_EQ(v.hero->relocations, 4u);
  EXPECT_EQ(v.hero->pos, (Pos{3, 100, 101}));
  EXPECT_TRUE(v.hero->walking);
  EXPECT_FALSE(v.hero->leg);
  // A second build with nothing changed is equal field by field.
  EXPECT_EQ(h.session->build_view(), v);
}

// Each setter returns true only when the stored value really changed. The gauge starts at 0 and is
// limited to 100: 250 is stored as 100, so a following 100 is no change.
TEST(HeroNumbers, OnlyAChangePublishes) {
  log::Capture capture("info");
  WorldState w;
  w.life = 50;
  EXPECT_FALSE(hero::set_life(w, 50));
  EXPECT_TRUE(hero::set_life(w, 40));
  EXPECT_FALSE(hero::set_gauge_percent(w, 0));
  EXPECT_TRUE(hero::set_gauge_percent(w, 250));
  EXPECT_EQ(w.gauge_percent, 100);
  EXPECT_FALSE(hero::set_gauge_percent(w, 100));
  EXPECT_TRUE(hero::set_skills(w, {5, 12, 40}));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "skills: [05, 0C, 28]"));
  EXPECT_FALSE(hero::set_skills(w, {5, 12, 40}));
  EXPECT_FALSE(hero::add_skill(w, 12));
  EXPECT_TRUE(hero::add_skill(w, 12 + 1));
  // Puts a second 5 into the list by hand, giving 5, 12, 40, 13, 5. remove_skill must take out
  // both copies and keep the order of the rest.
  w.skills.push_back(5);
  EXPECT_TRUE(hero::remove_skill(w, 5));
  EXPECT_EQ(w.skills, (std::vector<std::uint8_t>{12, 40, 13}));
  EXPECT_FALSE(hero::remove_skill(w, 5));
  EXPECT_FALSE(hero::leave_party(w));
  w.party.push_back({});
  EXPECT_TRUE(hero::leave_party(w));
  // The skill list is logged in hex, so 5, 12, 40 reads 05, 0C, 28. Setting the same list again
  // must not log it a second time.
  EXPECT_EQ(capture.count(session_log, "skills: [05, 0C, 28]"), 1u);
}

// A full list refuses a new key and returns false, but a key it already holds still succeeds,
// since that does not make it grow: mark 3 may be asked again and mark 0 renamed.
TEST(WorldLimits, ServerGrownListsStopAtTheirCaps) {
  WorldState w;
  for (std::size_t i = 0; i < gauges_cap; ++i) EXPECT_TRUE(w.add_gauge({}));
  EXPECT_FALSE(w.add_gauge({}));
  for (std::uint32_t i = 0; i < guild_marks_asked_cap; ++i) EXPECT_TRUE(w.remember_mark_asked(i));
  EXPECT_FALSE(w.remember_mark_asked(1'000'000));
  EXPECT_TRUE(w.remember_mark_asked(3));  // already known
  for (std::uint32_t i = 0; i < guild_marks_cap; ++i) EXPECT_TRUE(w.put_guild_mark(i, {}));
  EXPECT_FALSE(w.put_guild_mark(1'000'000, {}));
  EXPECT_TRUE(w.put_guild_mark(0, {"renamed", {}}));
  // g++ 12 warns wrongly here (GCC bug 105329): the inlined std::string
  // replace that puts a one-letter literal in front looks to it like an
  // overlapping memcpy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (std::uint16_t i = 0; i < 17; ++i) w.remember_gone(i, "m" + std::to_string(i));
#pragma GCC diagnostic pop
  // Unlike the lists above, this one takes the new entry and forgets the oldest. After ids 0 to 16
  // the name of 0 is lost and that of 16 is found.
  EXPECT_EQ(w.recently_gone.size(), recently_gone_cap);
  EXPECT_FALSE(view::name_of(w, 0));
  EXPECT_EQ(view::name_of(w, 16), "m16");
}

}  // namespace
}  // namespace zarn_client::client

namespace zarn_client::client {
namespace {

// The request is not written on entering the world but after the next frame from the server has
// been handled, so the tests send a small frame just to give the session a turn. The last byte of
// the request, 0x14, is the item's slot 20. written returns what was sent since its last call, so
// an empty result after the second frame shows that the question is not repeated.
TEST(PetInfo, ANewPetItemIsAskedForOnceAfterTheNextFrame) {
  SessionHarness h;
  ItemData raven;
  raven.group = 13;
  raven.index = 5;
  WorldBuilder world;
  world.item(20, raven);
  h.enter(world.build());
  h.start();
  h.server.send_c1(Bytes{0x0D, 0x01});
  h.settle();
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, (Bytes{0xA9, 0x00, 0x00, 0x14}));
  h.server.send_c1(Bytes{0x0D, 0x01});
  h.settle();
  EXPECT_TRUE(h.written().empty());
  // The item goes: its entry goes and the view shows it.
  const auto before = h.publications();
  h.session->world()->inventory.clear();
  h.server.send_c1(Bytes{0x0D, 0x01});
  h.settle();
  EXPECT_TRUE(h.session->world()->raven.levels.empty());
  EXPECT_EQ(h.publications(), before + 1);
}

}  // namespace
}  // namespace zarn_client::client

namespace zarn_client::client {
namespace {

proto::msg::ServerNotice notice(std::uint8_t kind, std::string_view text) {
  return {kind, std::string(text)};
}

TEST(HeroMessages, AnUnchangedLifePublishesNothing) {
  SessionHarness h;
  h.enter(WorldBuilder().life(80, 100).build());
  h.start();
  const auto before = h.publications();
  h.server.send_message(proto::msg::Life{80});
  h.settle();
  EXPECT_EQ(h.publications(), before);
  h.server.send_message(proto::msg::Life{70});
  // Two messages waiting together still publish one view each, hence before + 2 below.
  h.server.send_message(proto::msg::MaxLife{120});
  h.settle();
  EXPECT_EQ(h.publications(), before + 2);
  EXPECT_EQ(h.view->get().hero->life, 70);
  EXPECT_EQ(h.view->get().hero->max_life, 120);
}

TEST(HeroMessages, OutsideTheWorldTheyDoNothing) {
  SessionHarness h;
  h.enter(phase::AwaitAuth{});
  h.start();
  const auto before = h.publications();
  h.server.send_message(proto::msg::Life{70});
  h.settle();
  EXPECT_EQ(h.publications(), before);
  EXPECT_FALSE(h.ended());
}

// Closing the command side starts the quitting. From then on server messages are read only for
// their notices: kind 1 becomes a ServerNotice, kind 0 a ServerLine, and an empty text gives no
// event. The session ends when the server closes the connection.
TEST(Quitting, NoticesStillReachTheApplicationAndNothingElseRuns) {
  SessionHarness h;
  h.enter(WorldBuilder().life(80, 100).build());
  h.start();
  h.close_commands();
  // Takes out the events gathered so far, so that the comparison at the end sees only those from
  // quitting.
  h.events();
  const auto before = h.publications();
  h.server.send_message(notice(1, "server restarts"));
  h.server.send_message(notice(0, "a line"));
  h.server.send_message(notice(1, ""));
  h.server.send_message(proto::msg::Life{10});  // no handler runs while quitting
  h.server.close();
  h.settle();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(h.events(), (std::vector<ClientEvent>{event::ServerNotice{"server restarts"}, event::ServerLine{"a line"}}));
  EXPECT_EQ(h.publications(), before);
}

// Letters stand newest first. Id 0 came first and is therefore the one dropped when 9999 arrives
// at a full list. After that id 1 is the oldest, so its survival shows that the repeated id 5 was
// not added as a new letter.
TEST(WorldLimits, AFullLetterListDropsItsOldestForANewLetter) {
  WorldState w;
  for (std::uint16_t id = 0; id < letters_cap; ++id) w.receive_letter({"s", "", "", "t", id, 0});
  EXPECT_EQ(w.letters->size(), letters_cap);
  EXPECT_EQ(w.receive_letter({"s", "", "", "new", 9999, 0}), letters_cap);
  EXPECT_EQ(w.letters->size(), letters_cap);
  EXPECT_EQ(w.letters->front().id, 9999);
  EXPECT_TRUE(std::none_of(w.letters->begin(), w.letters->end(), [](auto& l) { return l.id == 0; }));
  // A letter already listed is replaced in place, nothing dropped.
  w.receive_letter({"s", "", "", "again", 5, 0});
  EXPECT_EQ(w.letters->size(), letters_cap);
  EXPECT_TRUE(std::any_of(w.letters->begin(), w.letters->end(), [](auto& l) { return l.id == 1; }));
}

}  // namespace
}  // namespace zarn_client::client

namespace zarn_client::client {
namespace {

TEST(HeroState, SpeedsOnlyWithAnItemSpeedTable) {
  SessionHarness without;
  without.enter(WorldBuilder().build());
  EXPECT_FALSE(without.view->get().hero->speeds);

  auto config = support::test_config();
  config.item_flags = std::make_shared<const ItemSpeedTable>();
  SessionHarness with(config);
  WorldBuilder world;
  world.state().agility = 60;
  with.enter(world.build());
  const auto& w = *with.session->world();
  // The expected speeds come from the same function, fed with the session's own world. The test
  // thus checks that the view passes on the right inputs and both results, not the formula itself.
  const auto expected = session::attack_speed(w.class_byte, w.agility, w.inventory, *config.item_flags, false);
  EXPECT_EQ(with.view->get().hero->speeds, (std::pair{expected.attack, expected.magic}));
}

}  // namespace
}  // namespace zarn_client::client
