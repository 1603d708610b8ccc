// The way into the world, the character commands, notices, chat and the
// ping echo, on a session harness over the in-memory connection.

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>
#include <zarn_client/zarndec/keys.hpp>

#include <support/session_harness.hpp>

#include "bodies.hpp"
#include "client/selection.hpp"
#include "client/session.hpp"

namespace zarn_client::client {
namespace {

using namespace std::chrono_literals;
using namespace login_test;
using support::SessionHarness;
using support::WorldBuilder;
// The source name under which the session logs. The capture checks that pass it look at this
// source alone, so lines from elsewhere neither satisfy nor break them.
constexpr std::string_view session_log = "zarn_client::client::session";

// A character list for tests that begin at the list without a list message: slots count up from 0
// in the order given, all at level 20 with the Elf class byte 0x40.
std::vector<CharacterEntry> roster(std::initializer_list<const char*> names) {
  std::vector<CharacterEntry> out;
  std::uint8_t slot = 0;
  for (const char* n : names) out.push_back(CharacterEntry{n, 20, std::nullopt, slot++, 0x40});
  return out;
}

// The first n bytes of a written frame, for bodies whose tail a test does not compare. The body
// has to hold at least n bytes. It overloads the body_of of login_test, which takes a server
// message instead.
Bytes body_of(const support::ClientFrame& f, std::size_t n) { return Bytes(f.body.begin(), f.body.begin() + n); }

// Looks through the captured lines of all sources and levels, not just the session's, which is
// what a check that a password appears nowhere needs.
bool any_line_contains(const log::Capture& c, std::string_view needle) {
  for (const auto& r : c.records())
    if (r.message.find(needle) != std::string::npos) return true;
  return false;
}

// The frame trace marks its direction at the start of the line, so a match further in, as in
// quoted text, does not count.
bool any_line_starts(const log::Capture& c, std::string_view prefix) {
  for (const auto& r : c.records())
    if (r.message.starts_with(prefix)) return true;
  return false;
}

// ---- greeting and login --------------------------------------------------------

TEST(Login, TheGreetingSendsTheLoginBodyAsASecretFrameAndIsTakenOnce) {
  // Frame lines need both the trace level here and the trace_frames switch below; the next test
  // has the level without the switch and sees none.
  log::Capture capture("trace");
  auto config = support::test_config();
  config.trace_frames = true;
  SessionHarness h(config);
  h.start();
  h.server.send_c1(greeting(0x1234));
  h.settle();
  EXPECT_EQ(h.session->oid(), 0x1234);
  EXPECT_TRUE(std::holds_alternative<phase::AwaitAuth>(h.session->phase()));
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].kind, support::FrameKind::C3);
  // Stops the test before the fixed offsets below, which read up to byte 22, could run past a
  // short body.
  ASSERT_GE(frames[0].body.size(), 48u);
  EXPECT_EQ(body_of(frames[0], 3), (Bytes{0x00, 0xF1, 0x01}));
  // The server undoes the account key and finds account and password.
  const auto& key = zarndec::CipherKeys::builtin().account_key;
  // Undoes the XOR on a ten-byte field and drops the zero padding. The three-byte key starts
  // afresh with each field: byte 13, the first of the password, uses key[0], although a key
  // running on from the account field would be at key[1] there.
  auto field = [&](std::size_t at) {
    std::string out;
    for (std::size_t j = 0; j < 10; ++j) {
      const auto c = static_cast<char>(frames[0].body[at + j] ^ key[j % 3]);
      if (c) out += c;
    }
    return out;
  };
  EXPECT_EQ(field(3), "tester");
  EXPECT_EQ(field(13), "secret");
  // The id 0x1234 is 4660 in decimal; the trace line below shows it on the wire with the high byte
  // first.
  EXPECT_TRUE(capture.contains(log::Level::debug, session_log, "greeting, oid 4660"));
  EXPECT_TRUE(capture.contains(log::Level::trace, session_log, "<- C1 F1 00 01 12 34"));
  EXPECT_FALSE(any_line_contains(capture, "secret"));
  // The login frame is still traced, but the line says that its bytes are withheld. Without this
  // check the one above would also pass if nothing had been logged at all.
  EXPECT_TRUE(any_line_contains(capture, "withheld"));

  // A second greeting after the login is dropped: no second body.
  h.server.send_c1(greeting(0x9999));
  h.settle();
  EXPECT_TRUE(h.written().empty());
  EXPECT_EQ(h.session->oid(), 0x1234);
}

TEST(Login, TheReceivedFrameTraceNeedsTheSwitch) {
  log::Capture capture("trace");
  SessionHarness h;  // trace_frames off
  h.start();
  h.server.send_c1(greeting(1));
  h.settle();
  EXPECT_FALSE(any_line_starts(capture, "<- "));
  EXPECT_FALSE(any_line_starts(capture, "-> "));
}

TEST(Login, AcceptedAsksForTheCharacterList) {
  log::Capture capture("info");
  SessionHarness h;
  // Puts the session straight into the phase before it starts, so that the greeting and login need
  // not be played first. Most tests below begin this way.
  h.enter(phase::AwaitAuth{});
  h.start();
  h.server.send_c1(login_result(1));
  h.settle();
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, (Bytes{0xF3, 0x00}));
  auto* waiting = std::get_if<phase::AwaitCharList>(&h.session->phase());
  ASSERT_NE(waiting, nullptr);
  // No name is remembered here because nothing was created; after a creation this field holds the
  // new name.
  EXPECT_FALSE(waiting->created);
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "logged in as tester"));
}

// Code 0 gives up for good, since the same password would fail again. Code 3 retries and brings
// its own wait of ten seconds, while a code not known, such as 7, retries without one and shows
// its value in hex.
TEST(Login, RefusalsEndTheSessionAsTheirCodeSays) {
  const std::pair<std::uint8_t, SessionEnd> cases[] = {
      {0, SessionEnd::give_up("wrong password", EndReason::WrongPassword)},
      {3, SessionEnd::retry("account already connected", EndReason::AlreadyConnected, 10s)},
      {7, SessionEnd::retry("unknown login result 0x07", EndReason::Other)},
  };
  for (const auto& [code, end] : cases) {
    SessionHarness h;
    h.enter(phase::AwaitAuth{});
    h.start();
    h.server.send_c1(login_result(code));
    h.settle();
    // An assertion and not an expectation, because the end is dereferenced on the next line.
    ASSERT_TRUE(h.ended()) << int(code);
    EXPECT_EQ(*h.end, end) << debug_form(*h.end);
    EXPECT_TRUE(h.written().empty());
  }
}

// ---- the automatic start -------------------------------------------------------

TEST(AutomaticStart, CreatesTheConfiguredCharacterThenEntersWithIt) {
  log::Capture capture("info");
  auto config = support::test_config();
  config.character = "alice";
  config.create_class = 2;  // Elf
  SessionHarness h(config);
  h.enter(phase::AwaitCharList{});
  h.start();
  h.server.send_c1(character_list({{"bob", 12, 0x20}}));
  h.settle();
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, proto::msg::create_character("alice", CharacterClass::Elf));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "1 character(s) on the account: [\"bob\"]"));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "creating alice (Elf)"));
  ASSERT_TRUE(std::holds_alternative<phase::AwaitCreate>(h.session->phase()));

  h.server.send_c1(created("alice"));
  h.settle();
  frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, (Bytes{0xF3, 0x00}));
  auto* waiting = std::get_if<phase::AwaitCharList>(&h.session->phase());
  ASSERT_NE(waiting, nullptr);
  // The created name travels with the phase, so that the next list can be checked for it. A list
  // without it ends the session instead of leading to another creation, as the failure cases
  // further down show.
  EXPECT_EQ(waiting->created, "alice");

  // The creation answer carried the class byte 0x20, the default of created(), while this list
  // says 0x40. The entry below holds 0x40, so the list is what counts.
  h.server.send_c1(character_list({{"bob", 12, 0x20}, {"alice", 1, 0x40}}));
  h.settle();
  frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, proto::msg::enter_world("alice"));
  auto* entering = std::get_if<phase::AwaitEnter>(&h.session->phase());
  ASSERT_NE(entering, nullptr);
  EXPECT_EQ(entering->name, "alice");
  EXPECT_EQ(entering->class_byte, 0x40);
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "entering as alice, level 1"));

  // Prepares what the entry has to settle: a last known tile far from where the server will place
  // the hero, and two earlier timeouts. The entry must count one relocation, move the last known
  // tile and set the timeouts back to 0.
  h.shared->last_seen = LastSeen{"alice", Pos{3, 1, 1}};
  h.shared->enter_timeouts = 2;
  // Throws away the events so far, so that the count of one below is the entry alone.
  h.events();
  h.server.send_c3(world_entered(3, 130, 125, 0x0A, true));
  h.settle();
  const auto* w = h.session->world();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pos, (Pos{3, 130, 125}));
  // The direction sent was 0x0A, which is 10; its low three bits give 2.
  EXPECT_EQ(w->dir, 2);
  // These numbers come from the long form of the entry message. They are all different from one
  // another, so two swapped fields would show.
  EXPECT_EQ(w->exp, 123456u);
  EXPECT_EQ(w->zen, 98765u);
  EXPECT_EQ(w->points, 5);
  EXPECT_EQ(w->strength, 30);
  EXPECT_EQ(w->energy, 15);
  EXPECT_EQ(w->command, 7);
  EXPECT_EQ(w->life, 90);
  EXPECT_EQ(w->max_life, 120);
  EXPECT_EQ(w->mana, 20);
  EXPECT_EQ(w->max_mana, 60);
  // The level is the one from the list, as the entry message built here carries none.
  EXPECT_EQ(w->level, 1);
  EXPECT_EQ(h.shared->enter_timeouts, 0u);
  EXPECT_TRUE(h.shared->entered_at);
  EXPECT_EQ(h.shared->relocations, 1u);
  ASSERT_TRUE(h.shared->last_seen);
  EXPECT_EQ(h.shared->last_seen->pos, (Pos{3, 130, 125}));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log,
                               "server placed alice at Pos { map: 3, x: 130, y: 125 }, but the last walk ended at "
                               "Pos { map: 3, x: 1, y: 1 }"));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log,
                               "in the world as alice: map 3 (130,125), level 1, hp 90/120, exp 123456"));
  EXPECT_EQ(h.view->get().status.kind, ConnectionStatus::Kind::InWorld);
  auto events = h.events();
  ASSERT_EQ(events.size(), 1u);
  auto* entered = std::get_if<event::EnteredWorld>(&events[0]);
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->hero.name, "alice");
  EXPECT_EQ(entered->hero.pos, (Pos{3, 130, 125}));
}

// The class field of a listed character is its class byte, the class code
// in the top three bits: a Dk is listed as 0x20, an Elf as 0x40. The hero
// entered from the list keeps the byte, and its speeds, its swing and its
// class skills are those of the class the top bits name. With agility 60
// and bare hands the divisors by class (Dk 15 and 20, Elf 50 and 50) give
// the speeds 60 / 15 = 4 and 60 / 20 = 3 for the Dk, 1 and 1 for the Elf.
TEST(ClassByte, AListedCharacterIsTheClassItsTopThreeBitsName) {
  struct Case {
    std::uint8_t listed;
    CharacterClass expected;
    std::pair<std::uint16_t, std::uint16_t> speeds;
    std::uint8_t own_skill, other_skill;  // the class's support skill and another class's
  };
  const Case cases[] = {
      {0x20, CharacterClass::Dk, {4, 3}, 48, 26},
      {0x40, CharacterClass::Elf, {1, 1}, 26, 48},
  };
  // Stands on the tile next to the hero at (100,100), close enough for a swing with bare hands.
  // Its id has to equal the key under which it is put into the world.
  const auto monster = [] {
    ViewMonster m;
    m.name = "m";
    m.id = 3000;
    m.pos = Pos{0, 101, 100};
    return m;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(debug_form(c.expected));
    auto config = support::test_config();
    config.character = "ann";
    config.item_flags = std::make_shared<ItemSpeedTable>();
    SessionHarness h(config);
    h.enter(phase::AwaitCharList{});
    h.start();
    h.server.send_c1(character_list({{"ann", 30, c.listed}}));
    h.settle();
    const auto* entering = std::get_if<phase::AwaitEnter>(&h.session->phase());
    ASSERT_NE(entering, nullptr);
    EXPECT_EQ(entering->class_byte, c.listed);
    h.server.send_c3(world_entered(0, 100, 100, 3, true));
    h.settle();
    auto* w = h.session->world();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->class_byte, c.listed);
    // Overwrites what the entry message gave, agility 25 and mana 20. Both skills are put in the
    // hero's list, so the refusal at the end can come only from the class and not from a skill
    // that was never learned.
    w->agility = 60;
    w->mana = 100;
    w->skills = {26, 48};
    // The test changed the world behind the session's back, so the view shows the new values only
    // once it is published again.
    h.session->publish_view();
    const auto hero = h.view->get().hero;
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->class_byte, c.listed);
    EXPECT_EQ(hero->character_class(), c.expected);
    EXPECT_EQ(hero->speeds, c.speeds);

    // The swing is timed as a hero made with that class byte is.
    w->monsters.emplace(3000, monster());
    // The two harnesses have separate clocks, so each swing is compared as a delay from its own
    // clock's reading and not as a point in time.
    const auto attacked_at = h.clock->now();
    auto swing = h.command(command::Cast{.cast = CastRequest::attack(3000), .reply = {}});
    // The yardstick: a hero built by hand with the same class byte, agility and monster, who never
    // came through a character list. If the byte were altered on the way from the list to the
    // world, the two delays could differ.
    support::SessionHarness same_class(config);
    support::WorldBuilder b;
    b.at({0, 100, 100}, 3);
    b.state().class_byte = c.listed;
    b.state().agility = 60;
    b.state().monsters.emplace(3000, monster());
    same_class.enter(b.build());
    same_class.start();
    const auto made_at = same_class.clock->now();
    auto made_swing = same_class.command(command::Cast{.cast = CastRequest::attack(3000), .reply = {}});
    EXPECT_EQ(w->next_swing_at - attacked_at, same_class.session->world()->next_swing_at - made_at);

    // Its class skill goes out; another class's is refused.
    h.written();
    // The frames of the swing were taken out just above, so the single frame counted below is the
    // buff.
    auto own = h.command(command::Buff{.target = h.session->oid(), .skill = c.own_skill, .reply = {}});
    EXPECT_EQ(own.try_receive(), command::Buff::Reply{});
    EXPECT_EQ(h.written().size(), 1u);
    auto other = h.command(command::Buff{.target = h.session->oid(), .skill = c.other_skill, .reply = {}});
    EXPECT_EQ(other.try_receive(), command::Buff::Reply(std::unexpected(AttackError::NoSkill)));
  }
  // The codes 5 to 7 name no base class.
  EXPECT_EQ(character_class_of(0xA0), std::nullopt);
  // Shifted right by five, 0x9F gives 4, the last class code with a name, so the five low bits
  // have no say. 0xA0 gives 5, which is past the end.
  EXPECT_EQ(character_class_of(0x9F), CharacterClass::Dl);
}

TEST(AutomaticStart, FailuresGiveUpWithTheirText) {
  struct Case {
    const char* what;
    std::optional<std::string> character;
    std::uint8_t create_class;
    phase::AwaitCharList phase;
    Bytes list;
    std::string reason;
  };
  // In the second row creating is allowed and the list is empty, yet nothing is created: the phase
  // already holds a created name, and trying again could go on without end. In the third row five
  // listed characters leave no free slot for zed.
  const Case cases[] = {
      {"creating off", std::nullopt, never_create, {}, character_list({}),
       "account has no characters and creating is off"},
      {"created but not listed", std::nullopt, 1, {"bot0042"}, character_list({}),
       "created bot0042 but the server does not list it"},
      {"slots full", "zed", 1, {},
       character_list({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}), "character zed not on the account and all 5 slots are taken"},
  };
  for (const auto& c : cases) {
    auto config = support::test_config();
    config.character = c.character;
    config.create_class = c.create_class;
    SessionHarness h(config);
    h.enter(c.phase);
    h.start();
    h.server.send_c1(c.list);
    h.settle();
    ASSERT_TRUE(h.ended()) << c.what;
    EXPECT_EQ(*h.end, SessionEnd::give_up(c.reason, EndReason::Other)) << c.what;
    EXPECT_TRUE(h.written().empty()) << c.what;
  }
}

TEST(AutomaticStart, ARefusedCreationGivesUp) {
  // All three answers carry the result code 0. What tells them apart is the refusal that follows:
  // with none, the text speaks of the name, otherwise it shows the refusal and, for a locked
  // class, its level.
  const std::pair<Bytes, std::string> cases[] = {
      {create_failed(0), "creating alice failed (code 0): name taken or invalid"},
      {class_locked(150), "creating alice refused (code 0): ClassLocked { level: 150 }"},
      {class_closed(), "creating alice refused (code 0): ClassClosed"},
  };
  for (const auto& [body, reason] : cases) {
    SessionHarness h;
    h.enter(phase::AwaitCreate{"alice"});
    h.start();
    h.server.send_c1(body);
    h.settle();
    ASSERT_TRUE(h.ended()) << reason;
    EXPECT_EQ(*h.end, SessionEnd::give_up(reason, EndReason::Other));
  }
}

TEST(AutomaticStart, WaitingForAPickEvenWhenTheConfiguredNameIsListed) {
  log::Capture capture("info");
  auto config = support::test_config();
  config.character = "A";
  config.wait_for_pick = true;
  SessionHarness h(config);
  // A pick remembered from before that the list no longer holds. It has to be forgotten and
  // logged, not entered, and the configured "A" must not take its place while the session waits
  // for a pick.
  h.shared->picked_character = "gone";
  h.enter(phase::AwaitCharList{});
  h.start();
  h.server.send_c1(character_list({{"A", 3}, {"B", 9}}));
  h.settle();
  EXPECT_TRUE(h.written().empty());
  EXPECT_FALSE(h.shared->picked_character);
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "gone is no longer on the account"));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "waiting for a character to be picked"));
  auto status = h.view->get().status;
  ASSERT_EQ(status.kind, ConnectionStatus::Kind::ChoosingCharacter);
  ASSERT_EQ(status.characters.size(), 2u);
  EXPECT_EQ(status.characters[1].name, "B");

  // The player's pick is remembered and entered.
  auto wrong_case = h.command(command::EnterWorld{"b", {}});
  EXPECT_EQ(wrong_case.try_receive(), command::EnterWorld::Reply(std::unexpected(EnterError::NoSuchCharacter)));
  // Names are matched with their case, so "b" was refused above. That refusal left the session at
  // the list, where the right name still works.
  auto enter = h.command(command::EnterWorld{"B", {}});
  EXPECT_EQ(enter.try_receive(), command::EnterWorld::Reply{});
  // The pick is kept in the shared state, the same place where the session found "gone" when the
  // list came in.
  EXPECT_EQ(h.shared->picked_character, "B");
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, proto::msg::enter_world("B"));
  auto* entering = std::get_if<phase::AwaitEnter>(&h.session->phase());
  ASSERT_NE(entering, nullptr);
  // The level is that of B in the list, which shows that the entry took the picked row and not the
  // first one.
  EXPECT_EQ(entering->level, 9);
}

// The order matters here: the ping has to be the first of the two frames. With pings off, as in
// the tests above, the entry goes out alone.
TEST(AutomaticStart, WithPingsOnTheEntryIsPrecededByAPing) {
  auto config = support::test_config();
  config.ping_secs = 30;
  SessionHarness h(config);
  h.enter(phase::AwaitCharList{});
  h.start();
  h.server.send_c1(character_list({{"A"}}));
  h.settle();
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].kind, support::FrameKind::C3);
  EXPECT_EQ(frames[0].opcode(), 0x0E);
  EXPECT_EQ(frames[1].body, proto::msg::enter_world("A"));
}

// ---- create and delete at the character list ------------------------------------

struct RosterCase {
  const char* what;
  // Chooses which command is sent, and with it which of the two reply types is read back.
  bool deleting;
  // Sent ahead of the answer when present, as a refusal takes its text from the last notice before
  // it.
  std::optional<std::string> notice;
  Bytes answer;
  // Has to hold the delete reply exactly when deleting is set, since std::get throws on the other
  // alternative.
  std::variant<command::CreateCharacter::Reply, command::DeleteCharacter::Reply> reply;
  // Counted from a list of two: 3 after a creation, 1 after a deletion, 2 after a refusal.
  std::size_t listed_after;
  const char* log_line;  // nullptr: none expected
};

TEST(CharacterCommands, CreateAndDeleteAnswersMapToTheirResults) {
  // Level 1, slot 2 and class byte 0x20 are the defaults of created(), so this is the summary that
  // its answer has to yield.
  CharacterSummary neo{"neo", 1, 2, 0x20, std::nullopt};
  // A create answer with code 0 means the name is taken, while code 3 is a plain refusal worded by
  // the notice. An answer of the wrong kind, a deletion while creating, also counts as a refusal,
  // so the caller gets a reply and the session returns to the list.
  const RosterCase cases[] = {
      {"created", false, std::nullopt, created("neo"), command::CreateCharacter::Reply(neo), 3,
       "created character neo"},
      {"class locked", false, std::nullopt, class_locked(220),
       command::CreateCharacter::Reply(std::unexpected(CreateError::class_locked(CharacterClass::Dk, 220))), 2,
       "creating Dk refused: ClassLocked { level: 220 }"},
      {"class closed", false, std::nullopt, class_closed(),
       command::CreateCharacter::Reply(std::unexpected(CreateError::class_closed(CharacterClass::Dk))), 2,
       "creating Dk refused: ClassClosed"},
      {"name taken", false, std::nullopt, create_failed(0),
       command::CreateCharacter::Reply(std::unexpected(CreateError(CreateError::Kind::NameTaken))), 2, nullptr},
      {"refused with the notice", false, "no such luck", create_failed(3),
       command::CreateCharacter::Reply(std::unexpected(CreateError::refused("no such luck"))), 2,
       "creating refused: Some(\"no such luck\")"},
      {"a delete answer while creating", false, std::nullopt, delete_result(1),
       command::CreateCharacter::Reply(std::unexpected(CreateError::refused(std::nullopt))), 2,
       "creating refused: None"},
      {"deleted", true, std::nullopt, delete_result(1), command::DeleteCharacter::Reply{}, 1,
       "deleted character A"},
      {"delete refused", true, "wrong code", delete_result(0),
       command::DeleteCharacter::Reply(std::unexpected(DeleteError::refused("wrong code"))), 2,
       "deleting A refused: Some(\"wrong code\")"},
  };
  for (const auto& c : cases) {
    log::Capture capture("info");
    SessionHarness h;
    h.enter(phase::ChoosingCharacter{roster({"A", "B"})});
    h.start();
    // A row issues just one of the two commands, so only one receiver is ever filled and the other
    // stays empty.
    std::optional<sync::oneshot::Receiver<command::CreateCharacter::Reply>> create_rx;
    std::optional<sync::oneshot::Receiver<command::DeleteCharacter::Reply>> delete_rx;
    if (c.deleting) delete_rx.emplace(h.command(command::DeleteCharacter{"A", {}, {}}));
    else create_rx.emplace(h.command(command::CreateCharacter{"neo", CharacterClass::Dk, {}}));
    auto frames = h.written();
    ASSERT_EQ(frames.size(), 1u) << c.what;
    EXPECT_EQ(frames[0].body, c.deleting ? proto::msg::delete_character("A", "")
                                         : proto::msg::create_character("neo", CharacterClass::Dk))
        << c.what;
    // Until the server answers, the session sits in a phase of its own, which is where the notice
    // and the answer below are taken.
    ASSERT_TRUE(std::holds_alternative<phase::Editing>(h.session->phase())) << c.what;
    if (c.notice) h.server.send_c1(notice(*c.notice));
    h.server.send_c1(c.answer);
    h.settle();
    if (c.deleting) {
      EXPECT_EQ(delete_rx->try_receive(), std::get<command::DeleteCharacter::Reply>(c.reply)) << c.what;
    } else {
      EXPECT_EQ(create_rx->try_receive(), std::get<command::CreateCharacter::Reply>(c.reply)) << c.what;
    }
    // A success and a refusal both lead back to the list, so another command can follow.
    auto* back = std::get_if<phase::ChoosingCharacter>(&h.session->phase());
    ASSERT_NE(back, nullptr) << c.what;
    EXPECT_EQ(back->characters.size(), c.listed_after) << c.what;
    if (c.log_line) {
      EXPECT_TRUE(capture.contains(log::Level::info, session_log, c.log_line)) << c.what;
    }
    // The view has to show the same list as the phase, or a program would offer a character that
    // is gone.
    EXPECT_EQ(h.view->get().status.characters.size(), c.listed_after) << c.what;
  }
}

TEST(CharacterCommands, ChecksComeFirstAndSendNothing) {
  SessionHarness h;
  // Five characters fill the account. The name "A" is taken too, yet the answer is Full, so the
  // free slot is checked before the name.
  h.enter(phase::ChoosingCharacter{roster({"A", "B", "C", "D", "E"})});
  h.start();
  auto full = h.command(command::CreateCharacter{"A", CharacterClass::Dw, {}});
  EXPECT_EQ(full.try_receive(), command::CreateCharacter::Reply(std::unexpected(CreateError(CreateError::Kind::Full))));
  // The lower case "a" does not match the listed "A", so nothing is deleted.
  auto missing = h.command(command::DeleteCharacter{"a", {}, {}});
  EXPECT_EQ(missing.try_receive(),
            command::DeleteCharacter::Reply(std::unexpected(DeleteError(DeleteError::Kind::NoSuchCharacter))));
  auto leave = h.command(command::LeaveWorld{});
  EXPECT_EQ(leave.try_receive(), command::LeaveWorld::Reply(std::unexpected(LeaveError::NotInWorld)));
  EXPECT_TRUE(h.written().empty());

  SessionHarness four;
  // With two of the five slots used, a name already listed now gets as far as the name check and
  // is refused there.
  four.enter(phase::ChoosingCharacter{roster({"A", "B"})});
  four.start();
  auto taken = four.command(command::CreateCharacter{"B", CharacterClass::Dw, {}});
  EXPECT_EQ(taken.try_receive(),
            command::CreateCharacter::Reply(std::unexpected(CreateError(CreateError::Kind::NameTaken))));
  EXPECT_TRUE(four.written().empty());
}

// ---- leaving the world and coming back ------------------------------------------

TEST(LeaveWorld, SendsTheLeaveRequestAndTheServerTakesUsBackToTheList) {
  log::Capture capture("info");
  SessionHarness h;
  h.shared->picked_character = "hero";
  h.enter(WorldBuilder().named("hero").build());
  h.start();
  auto leave = h.command(command::LeaveWorld{});
  // The reply comes as soon as the request is sent, before the server has said anything; until it
  // does, the session waits in Leaving.
  EXPECT_EQ(leave.try_receive(), command::LeaveWorld::Reply{});
  // The pick is forgotten on leaving. If it stayed, the list that follows would find "hero" still
  // picked, although the player asked to be back at the choice.
  EXPECT_FALSE(h.shared->picked_character);
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].kind, support::FrameKind::C3);
  // A C3 body starts with the placeholder byte 0x00, so the opcode is the second byte and the
  // request itself is F1 02 01.
  EXPECT_EQ(body_of(frames[0], 4), (Bytes{0x00, 0xF1, 0x02, 0x01}));
  EXPECT_TRUE(std::holds_alternative<phase::Leaving>(h.session->phase()));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "leaving the world as hero for the character list"));

  // Only now does the session ask for the list: the server's message, not the leave command, moves
  // it on.
  h.server.send_c3(back_to_list());
  h.settle();
  frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, (Bytes{0xF3, 0x00}));
  EXPECT_TRUE(std::holds_alternative<phase::AwaitCharList>(h.session->phase()));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "back at the character list"));
}

// ---- chat --------------------------------------------------------------------------

TEST(Chat, LinesAndWhispersGoOnTheWireAndAreCounted) {
  SessionHarness h;
  h.enter(WorldBuilder().named("hero").build());
  h.start();
  // The command carries text already encoded as GBK, so the session puts these bytes on the wire
  // as they are.
  auto said = h.command(command::Chat{gbk("hi 你好"), {}});
  auto whispered = h.command(command::Whisper{"bob", gbk("psst"), {}});
  EXPECT_EQ(said.try_receive(), command::Chat::Reply{});
  EXPECT_EQ(whispered.try_receive(), command::Whisper::Reply{});
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 2u);
  // One opcode byte, a name field of ten bytes filled up with zeros, the text and a closing zero.
  // "hero" takes four bytes and six zeros; the two Chinese characters take two bytes each. In the
  // whisper below the field names the receiver instead of the hero.
  Bytes say{0x00, 'h', 'e', 'r', 'o', 0, 0, 0, 0, 0, 0, 'h', 'i', ' ', 0xC4, 0xE3, 0xBA, 0xC3, 0x00};
  EXPECT_EQ(frames[0].body, say);
  Bytes whisper{0x02, 'b', 'o', 'b', 0, 0, 0, 0, 0, 0, 0, 'p', 's', 's', 't', 0x00};
  EXPECT_EQ(frames[1].body, whisper);
  EXPECT_EQ(h.shared->chat_lines, 2u);
}

TEST(Chat, IncomingLinesAreLoggedEscapedAndBroadcastOnlyInTheWorld) {
  log::Capture capture("info");
  SessionHarness h;
  h.enter(phase::ChoosingCharacter{roster({"A"})});
  h.start();
  h.events();
  // Read after the start, so that the comparison below sees just what the two chat lines cause,
  // which is nothing: no event, no log line, no new view.
  const auto before = h.publications();
  h.server.send_c1(chat_line(0x00, "bob", "too early"));
  h.server.send_c1(chat_line(0x02, "bob", "too early"));
  h.settle();
  EXPECT_TRUE(h.events().empty());
  EXPECT_TRUE(capture.messages(session_log).empty());
  EXPECT_EQ(h.publications(), before);

  // The same two kinds of line, now to a hero in the world. The capture is shared with the first
  // harness, which is why it was checked to be empty before this point.
  SessionHarness w;
  w.enter(WorldBuilder().build());
  w.start();
  w.events();
  w.server.send_c1(chat_line(0x00, "bob", "hello\nINFO fake line"));
  w.server.send_c1(chat_line(0x02, "eve", "secret 你好"));
  w.settle();
  // The log writes the line break as a backslash and an n, so one chat line stays one log line.
  // The event below keeps the text as it was received.
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "chat bob: hello\\nINFO fake line"));
  EXPECT_TRUE(capture.contains(log::Level::info, session_log, "whisper eve: secret 你好"));
  auto events = w.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], ClientEvent(event::Chat{"bob", "hello\nINFO fake line"}));
  EXPECT_EQ(events[1], ClientEvent(event::Whisper{"eve", "secret 你好"}));
}

// ---- notices and kicks ---------------------------------------------------------------

TEST(Notices, AreLoggedAndBroadcastInAnyPhase) {
  log::Capture capture("info");
  SessionHarness h;
  h.enter(phase::AwaitAuth{});
  h.start();
  h.events();
  // The kind byte decides the event: 0 gives a ServerLine and 1 a ServerNotice, though both are
  // logged with the same words.
  h.server.send_c1(notice("server line", 0));
  h.server.send_c1(notice("a notice", 1));
  h.server.send_c1(notice("", 1));
  h.server.send_c1(bottom_notice("bot\rtom", 0x0102, 3, 4));
  h.server.send_c1(bottom_notice("", 1, 1, 1));
  h.settle();
  // Five messages went in and three come out: the two with empty text leave neither an event nor a
  // log line. Comparing the whole list also fixes the order.
  EXPECT_EQ(h.events(), (std::vector<ClientEvent>{event::ServerLine{"server line"}, event::ServerNotice{"a notice"},
                                                  event::BottomNotice{"bot\rtom", 0x0102, 3, 4}}));
  EXPECT_EQ(capture.messages(session_log),
            (std::vector<std::string>{"server message: server line", "server message: a notice",
                                      "bottom message: bot\\rtom"}));
  EXPECT_FALSE(h.ended());
}

TEST(Notices, AKickNoticeIsBroadcastThenEndsWithTheKickWait) {
  auto config = support::test_config();
  // An unusual value, so that the wait of 42 seconds in the end below can only have come from the
  // configuration.
  config.kick_pause_secs = 42;
  SessionHarness h(config);
  h.enter(WorldBuilder().build());
  h.start();
  h.events();
  h.server.send_c1(notice("注意： 您已被服务器踢出"));  // one blank too many
  // The text has to match exactly to count as a kick. The variant with the extra blank is
  // broadcast like any other notice, which makes it the first of the two events below, and the
  // session goes on.
  h.settle();
  EXPECT_FALSE(h.ended());
  h.server.send_c1(notice("注意：您已被服务器踢出"));
  h.settle();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(*h.end, SessionEnd::retry("kicked by a GM", EndReason::KickedByGm, 42s));
  auto events = h.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], ClientEvent(event::ServerNotice{"注意：您已被服务器踢出"}));
}

TEST(CharacterCommands, DeleteCarriesTheTypedCodeInASecretFrame) {
  log::Capture capture("trace");
  auto config = support::test_config();
  config.trace_frames = true;
  SessionHarness h(config);
  h.enter(phase::ChoosingCharacter{roster({"A", "B"})});
  h.start();
  command::DeleteCharacter del;
  del.name = "A";
  del.code = "7654321";
  auto rx = h.command(std::move(del));
  auto frames = h.written();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].body, proto::msg::delete_character("A", "7654321"));
  // The code field begins at byte 12 and is ten bytes long: seven digits followed by three zeros.
  EXPECT_EQ(Bytes(frames[0].body.begin() + 12, frames[0].body.end()),
            (Bytes{'7', '6', '5', '4', '3', '2', '1', 0, 0, 0}));
  // The frame's trace withholds its bytes: the code reaches no log line.
  EXPECT_TRUE(any_line_contains(capture, "withheld"));
  EXPECT_FALSE(any_line_contains(capture, "7654321"));
  // 37 36 35 are the digits 7, 6 and 5 in hex, the form in which a traced frame would give the
  // code away without the search above noticing.
  EXPECT_FALSE(any_line_contains(capture, "37 36 35"));
}

TEST(Notices, WhileEditingTheLastNoticeIsKeptAndAKickStillEnds) {
  SessionHarness h;
  h.enter(phase::ChoosingCharacter{roster({"A"})});
  h.start();
  auto rx = h.command(command::DeleteCharacter{"A", {}, {}});
  h.server.send_c1(notice("first"));
  h.settle();
  auto* editing = std::get_if<phase::Editing>(&h.session->phase());
  ASSERT_NE(editing, nullptr);
  // The notice is held in the phase because a refused deletion would report it as the reason.
  EXPECT_EQ(editing->last_notice, "first");
  // The deletion is still unanswered here, but this text ends the session all the same. It has its
  // own reason and a fixed wait of 300 seconds, unlike the kick by a GM, whose wait is configured.
  h.server.send_c1(notice("您的账号在别处登录，本次连接断开"));
  h.settle();
  ASSERT_TRUE(h.ended());
  EXPECT_EQ(*h.end, SessionEnd::retry("account logged in elsewhere", EndReason::LoggedInElsewhere, 300s));
}

// ---- the ping echo --------------------------------------------------------------------

TEST(PingEcho, KeepsAgesUpToAMinuteAndDropsTheRest) {
  log::Capture capture("trace");
  SessionHarness h;
  h.enter(WorldBuilder().build());
  h.start();
  // Seventy seconds leave room for an echo older than a minute whose tick is still positive: 70000
  // - 60001 = 9999.
  h.advance(70s);  // the session's tick is now 70000
  const std::uint32_t now_tick = h.session->ping_tick();
  ASSERT_EQ(now_tick, 70000u);
  // The age is the current tick minus the echoed one, in 32 unsigned bits. 60000 is kept and 60001
  // dropped. A tick one ahead of now wraps round to 4294967295, so an echo from the future is
  // dropped by the same test as an old one.
  const std::pair<std::uint32_t, std::optional<std::uint32_t>> cases[] = {
      {now_tick - 60000, 60000}, {now_tick - 60001, std::nullopt}, {now_tick + 1, std::nullopt}};
  for (const auto& [tick, kept] : cases) {
    {
      // Clears what the row before left behind. The inner block releases the lock before the loop
      // runs, because the session needs the same mutex to store the echo and would otherwise wait
      // for it forever.
      std::lock_guard lock(h.shared->ping->mutex);
      h.shared->ping->state = {};
    }
    h.server.send_c1(ping_echo(tick));
    h.settle();
    std::lock_guard lock(h.shared->ping->mutex);
    EXPECT_EQ(h.shared->ping->state.last_ms, kept) << tick;
    // The sending time is stored together with the age or not at all, so a dropped echo leaves the
    // state empty.
    EXPECT_EQ(h.shared->ping->state.sent_at.has_value(), kept.has_value()) << tick;
  }
  EXPECT_TRUE(capture.contains(log::Level::trace, session_log, "ping 60000 ms"));
  EXPECT_TRUE(capture.contains(log::Level::debug, session_log, "ping echo 9999 is 60001 ms old; dropped"));
  EXPECT_TRUE(capture.contains(log::Level::debug, session_log, "ping echo 70001 is 4294967295 ms old; dropped"));
}

// ---- server commands --------------------------------------------------------------------

TEST(ServerCommands, AnswerTheWaitingSpeakCommandAndAreBroadcast) {
  log::Capture capture("debug");
  SessionHarness h;
  h.enter(WorldBuilder().build());
  h.start();
  h.events();
  // A command that nobody waits for is still broadcast; it is the first of the two events below.
  h.server.send_c1(server_command(0x0201));  // nobody waits
  h.settle();
  auto [tx, rx] = sync::oneshot::make<command::SpeakTo::Reply>();
  // Puts a waiting speak command into the world directly, without sending one. The clock stands
  // still from here on, so its three seconds cannot run out before the answer.
  h.session->world()->pending.speak.set(7, std::move(tx), h.clock->now(), 3s);
  h.server.send_c1(server_command(0x0403));
  h.settle();
  SpeakAnswer expect;
  expect.kind = SpeakAnswer::Kind::ServerCommand;
  expect.command = 0x0403;
  EXPECT_EQ(rx.try_receive(), command::SpeakTo::Reply(expect));
  // The slot has to be free again after the answer, or the next speak command would find it taken.
  EXPECT_FALSE(h.session->world()->pending.speak.busy());
  EXPECT_EQ(h.events(), (std::vector<ClientEvent>{event::ServerCommand{0x0201}, event::ServerCommand{0x0403}}));
  // 0x0403 is logged with the low byte first, then the high one: 3/4.
  EXPECT_TRUE(capture.contains(log::Level::debug, session_log, "server command 3/4"));
}

// ---- messages in a phase that does not take them ---------------------------------------

TEST(Dispatch, AMessageInAPhaseThatDoesNotTakeItIsDroppedSilently) {
  struct Case {
    const char* what;
    // A function and not a value, so that each row builds its phase only when its own harness
    // needs it. Lambdas without captures turn into such pointers.
    Phase (*phase)();
    Bytes body;
    bool c3;
  };
  // The bodies are ones that would do something if taken: login result 0, for one, ends the
  // session during the login, but has to go unnoticed after it.
  const Case cases[] = {
      {"login result after the login", [] { return Phase(phase::AwaitCharList{}); }, login_result(0), false},
      {"list while choosing", [] { return Phase(phase::ChoosingCharacter{roster({"A"})}); },
       character_list({{"Z"}}), false},
      {"create result while choosing", [] { return Phase(phase::ChoosingCharacter{roster({"A"})}); },
       created("Z"), false},
      {"back to the list in the world", [] { return WorldBuilder().build(); }, back_to_list(), true},
      {"world entered before entering", [] { return Phase(phase::AwaitAuth{}); }, world_entered(1, 2, 3, 0), true},
      {"server command outside the world", [] { return Phase(phase::AwaitCharList{}); }, server_command(5), false},
      {"unknown frame", [] { return Phase(phase::AwaitAuth{}); }, Bytes{0x77, 0x01}, false},
  };
  for (const auto& c : cases) {
    SessionHarness h;
    h.enter(c.phase());
    h.start();
    h.events();
    // Opened after the start, so that lines from setting the session up do not spoil the check for
    // silence.
    log::Capture capture("trace");
    // Compares which alternative the phase holds, not its contents.
    const auto phase_before = h.session->phase().index();
    const auto published = h.publications();
    // The flag has to fit the body: those written for C3 begin with the placeholder byte and would
    // be read one byte off in a C1 frame.
    if (c.c3) h.server.send_c3(c.body);
    else h.server.send_c1(c.body);
    h.settle();
    EXPECT_FALSE(h.ended()) << c.what;
    EXPECT_TRUE(h.written().empty()) << c.what;
    EXPECT_TRUE(h.events().empty()) << c.what;
    EXPECT_EQ(h.session->phase().index(), phase_before) << c.what;
    EXPECT_EQ(h.publications(), published) << c.what;
    EXPECT_TRUE(capture.messages(session_log).empty()) << c.what;
  }
}

// Counting happens ahead of the phase check: none of these frames is taken while waiting for the
// login answer, and the first has no known opcode at all.
TEST(Dispatch, EveryFrameIsCountedUnderItsKindAndCode) {
  SessionHarness h;
  h.enter(phase::AwaitAuth{});
  h.start();
  h.server.send_c1(Bytes{0x77, 0x01});
  h.server.send_c3(back_to_list());
  h.server.send_c3(back_to_list());
  h.settle();
  EXPECT_EQ((h.shared->in_counts[{support::FrameKind::C1, 0x77}]), 1u);
  // A C3 frame is counted under the byte after the placeholder, 0xF1, and not under its leading
  // 0x00. The extra parentheses keep the comma between the braces from splitting the macro's
  // arguments.
  EXPECT_EQ((h.shared->in_counts[{support::FrameKind::C3, 0xF1}]), 2u);
}

}  // namespace
}  // namespace zarn_client::client
