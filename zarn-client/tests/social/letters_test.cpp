/*
 * Checks letters and friends from the player's command to the server's answer and the published
 * lists. Commands go through the session harness, which shows the bytes written; server messages
 * are then delivered to settle the waiting replies or to change the letter list, the letter count,
 * the friend list and the pending friend request. Sending, reading and deleting a letter wait for
 * the server, while asking for a list is answered as soon as the request is out. The letter and
 * friend lists are optional, and a missing list means something different from an empty one.
 */
#include <gtest/gtest.h>

#include <zarn_client/log.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include "social_kit.hpp"

namespace zarn_client::client {
namespace {

using namespace std::chrono_literals;
using social_kit::c1_bodies;
using support::SessionHarness;
using support::WorldBuilder;
namespace msg = proto::msg;

constexpr std::string_view session_log = "zarn_client::client::session";

struct InWorld {
  // The default of 5000 zen is well above the 1000 a letter needs, so tests that are not about
  // money never meet that check.
  explicit InWorld(std::uint32_t zen = 5000) {
    auto b = WorldBuilder();
    // The builder is a named variable here because its state is edited before the world is built
    // from it.
    b.state().zen = zen;
    h.enter(b.build());
    h.start();
    h.written();
  }
  WorldState& w() { return *h.session->world(); }
  SessionHarness h;
};

// The defaults make a complete letter out of a recipient alone; a test that compares bytes has to
// repeat the same subject and text.
command::SendLetter letter_to(std::string to, std::string subject = "hello", std::string text = "how are you") {
  return command::SendLetter{.recipient = std::move(to), .subject = std::move(subject), .body = std::move(text),
                             .reply = {}};
}

// The id and sender are what the tests vary. The id decides whether a letter is new or replaces
// one, and sender and subject appear in the log line and the event.
msg::LetterEntry letter(std::uint16_t id, std::string sender = "amy", std::string subject = "hi") {
  return msg::LetterEntry{id, std::move(sender), "b", "c", std::move(subject), false};
}

// ---- sending ---------------------------------------------------------------

TEST(Letters, ALetterIsAC4FrameThatTheServerOpensToTheBody) {
  log::Capture logs;
  InWorld t;
  auto r = t.h.command(letter_to("bob", "news", "见面"));
  auto written = t.h.written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].kind, proto::frame::FrameKind::C4);
  // The first letter of a session carries number 1. The expected body comes from the message
  // builder, so the test does not spell out how the Chinese text is encoded.
  const auto expected = msg::letter(1, "bob", "news", 0, 0, "见面");
  // Guards the iterator arithmetic below, which would run past the end of a shorter body. It asks
  // for at least this size, since more bytes may follow the letter.
  ASSERT_GE(written[0].body.size(), expected.size() + 1);
  EXPECT_EQ(written[0].body[0], 0);  // the sealer's placeholder
  EXPECT_EQ(Bytes(written[0].body.begin() + 1, written[0].body.begin() + 1 + static_cast<long>(expected.size())),
            expected);
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "sending a letter to bob: news"));
  EXPECT_FALSE(r.try_receive());  // waits for the server
}

TEST(Letters, LettersAreNumberedConsecutivelyAndABusyOneUsesNoNumber) {
  InWorld t;
  auto first = t.h.command(letter_to("bob"));
  auto busy = t.h.command(letter_to("cat"));
  // One letter may wait at a time. The second is refused on the spot, and the single frame checked
  // next is the first letter's.
  EXPECT_EQ(busy.try_receive(), command::SendLetter::Reply(std::unexpected(LetterError(LetterError::Kind::Busy))));
  ASSERT_EQ(t.h.written().size(), 1u);

  // The second field is the letter number. Code 1 means success, but number 2 is not the one
  // waiting, so it must not settle letter 1.
  t.h.deliver(msg::LetterSent{1, 2});  // another letter's answer: the first keeps waiting
  EXPECT_FALSE(first.try_receive());
  t.h.deliver(msg::LetterSent{1, 1});
  EXPECT_EQ(first.try_receive(), command::SendLetter::Reply{});

  auto second = t.h.command(letter_to("cat"));
  auto written = t.h.written();
  ASSERT_EQ(written.size(), 1u);
  // Number 2, not 3: the refused letter in between took none. A number used up there would leave a
  // gap in the sequence.
  const auto expected = msg::letter(2, "cat", "hello", 0, 0, "how are you");
  EXPECT_EQ(Bytes(written[0].body.begin() + 1, written[0].body.begin() + 1 + static_cast<long>(expected.size())),
            expected);
  // The clock step reaches the three-second deadline, and the letter that got no answer ends with
  // NoReply.
  t.h.advance(3s);
  EXPECT_EQ(second.try_receive(),
            command::SendLetter::Reply(std::unexpected(LetterError(LetterError::Kind::NoReply))));
}

TEST(Letters, ALetterNeedsAThousandZen) {
  // 999 and 1000 sit on both sides of the limit, and having exactly 1000 is enough. The refusal
  // happens before a number is taken, so letter_number stays 0.
  InWorld poor(999);
  auto refused = poor.h.command(letter_to("bob"));
  EXPECT_EQ(refused.try_receive(), command::SendLetter::Reply(std::unexpected(LetterError(LetterError::Kind::Zen))));
  EXPECT_TRUE(poor.h.written().empty());
  EXPECT_EQ(poor.w().letter_number, 0u);

  InWorld enough(1000);
  enough.h.command(letter_to("bob"));
  EXPECT_EQ(enough.h.written().size(), 1u);
}

TEST(Letters, TheServersResultCodesBecomeRefusals) {
  struct Case {
    std::uint8_t code;
    command::SendLetter::Reply result;
  };
  // Success is code 1 here, and 0 is a failure, unlike the event entries where 0 accepts. Codes 5
  // and 8 have no name and keep their number through other().
  const std::vector<Case> cases{
      {1, {}},
      {0, std::unexpected(LetterError::unsent(LetterRefusal::Kind::Failed))},
      {2, std::unexpected(LetterError::unsent(LetterRefusal::Kind::InboxFull))},
      {3, std::unexpected(LetterError::unsent(LetterRefusal::Kind::NoSuchCharacter))},
      {4, std::unexpected(LetterError::unsent(LetterRefusal::Kind::ToSelf))},
      {5, std::unexpected(LetterError::unsent(LetterRefusal::other(5)))},
      {6, std::unexpected(LetterError::unsent(LetterRefusal::Kind::TooLow))},
      {7, std::unexpected(LetterError::unsent(LetterRefusal::Kind::Zen))},
      {8, std::unexpected(LetterError::unsent(LetterRefusal::other(8)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    // A new world per row makes every letter number 1, which is the number the delivered answer
    // has to name.
    InWorld t;
    auto r = t.h.command(letter_to("bob"));
    t.h.deliver(msg::LetterSent{c.code, 1});
    EXPECT_EQ(r.try_receive(), c.result);
  }
}

// ---- reading and deleting ---------------------------------------------------

TEST(Letters, ReadingLooksIdsUpOnlyOnceTheListWasAskedFor) {
  InWorld t;
  // Before the list was asked for, the client cannot know whether letter 77 exists, so the request
  // goes out unchecked and the server decides.
  auto blind = t.h.command(command::LetterRequestC7{.letter_id = 77, .reply = {}});
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{{0xC7, 0x00, 77, 0x00}}));
  auto busy = t.h.command(command::LetterRequestC7{.letter_id = 77, .reply = {}});
  EXPECT_EQ(busy.try_receive(),
            command::LetterRequestC7::Reply(std::unexpected(LetterError(LetterError::Kind::Busy))));
  // A delete has a slot of its own.
  auto del = t.h.command(command::LetterRequestC8{.letter_id = 77, .reply = {}});
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{{0xC8, 0x00, 77, 0x00}}));
  // Reading and deleting the same letter wait side by side, and each answer settles its own
  // request. The failed delete becomes an error, not a reply that carries false.
  t.h.deliver(msg::LetterText{77, "dear hero"});
  EXPECT_EQ(blind.try_receive(), command::LetterRequestC7::Reply(LetterText{77, "dear hero"}));
  t.h.deliver(msg::LetterDeleted{false, 77});
  EXPECT_EQ(del.try_receive(),
            command::LetterRequestC8::Reply(std::unexpected(LetterError(LetterError::Kind::Failed))));

  auto open = t.h.command(command::RequestC9{});
  EXPECT_EQ(open.try_receive(), command::RequestC9::Reply{});
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{{0xC9}}));
  // An empty list, not a missing one: from here on the client treats its list as the truth about
  // which letters exist.
  EXPECT_EQ(t.h.view->get().letters, LetterList(std::vector<LetterEntry>{}));
  auto unknown = t.h.command(command::LetterRequestC7{.letter_id = 77, .reply = {}});
  // The same id 77 that was sent before is now looked up, not found and refused without a byte
  // being written.
  EXPECT_EQ(unknown.try_receive(),
            command::LetterRequestC7::Reply(std::unexpected(LetterError(LetterError::Kind::NoLetter))));
  EXPECT_TRUE(t.h.written().empty());

  // Puts letter 5 on the list, so the delete passes the lookup. The false marks a letter that
  // comes without a notice.
  t.h.deliver(msg::LetterReceived{letter(5), false});
  auto known = t.h.command(command::LetterRequestC8{.letter_id = 5, .reply = {}});
  t.h.deliver(msg::LetterDeleted{true, 5});
  EXPECT_EQ(known.try_receive(), command::LetterRequestC8::Reply(LetterDeleted{5, true}));
  // A confirmed delete takes the letter off the list and brings the count down with it.
  EXPECT_TRUE(t.w().letters->empty());
  EXPECT_EQ(t.w().letter_count, 0);
}

// ---- receiving ---------------------------------------------------------------

TEST(Letters, NoticesBeforeTheListCountUpToTwoHundredFiftyFive) {
  log::Capture logs;
  InWorld t;
  // Starting at 253, three notices would give 256, which does not fit in a byte. The count goes
  // 254, 255 and stays at 255 instead of wrapping to 0.
  t.w().letter_count = 253;
  for (int i = 0; i < 3; ++i) t.h.deliver(msg::LetterReceived{letter(static_cast<std::uint16_t>(i)), true});
  EXPECT_EQ(t.h.view->get().letter_count, 255);
  EXPECT_FALSE(t.w().letters);  // the letters themselves wait for the list
  // The third notice no longer raises the count but is still logged and still raises its event.
  EXPECT_EQ(logs.count(session_log, "a letter from amy: hi"), 3u);
  auto events = t.h.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(std::get<event::LetterReceived>(events[0]), (event::LetterReceived{"amy", "hi"}));
}

TEST(Letters, LettersComeNewestFirstAndASameIdReplacesInPlace) {
  log::Capture logs;
  InWorld t;
  t.h.deliver(msg::LetterReceived{letter(1, "amy"), false});  // no list asked for: added all the same
  // Goes on top because a list exists by now. Had there been none, a notice like this would have
  // raised the count alone.
  t.h.deliver(msg::LetterReceived{letter(2, "bob"), true});
  t.h.deliver(msg::LetterReceived{letter(1, "cat"), false});
  ASSERT_TRUE(t.w().letters);
  ASSERT_EQ(t.w().letters->size(), 2u);
  // Letter 2 is first as the newer one. The second letter 1 takes the place of the old one, so the
  // order stays and the count is 2, not 3.
  EXPECT_EQ((*t.w().letters)[0].sender, "bob");
  EXPECT_EQ((*t.w().letters)[1].sender, "cat");
  EXPECT_EQ(t.w().letter_count, 2);
  EXPECT_EQ(logs.count(session_log, "a letter from amy: hi"), 0u);  // no notice, no line
  EXPECT_EQ(t.h.events().size(), 1u);

  // Nobody is waiting for this text, yet its arrival marks letter 2 as read in the published list.
  t.h.deliver(msg::LetterText{2, "text"});
  EXPECT_EQ((*t.h.view->get().letters)[0].read, 1);
}

// ---- friends ---------------------------------------------------------------

TEST(Friends, TheListComesWithTheLetterCount) {
  InWorld t;
  auto r = t.h.command(command::FriendList{});
  // The reply says that the request went out. The list itself arrives later as a message, so
  // callers must watch the view for it.
  EXPECT_EQ(r.try_receive(), command::FriendList::Reply{});
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{{0xC0}}));
  t.h.deliver(msg::FriendList{3, 9, {msg::FriendEntry{"Amy", 2}, msg::FriendEntry{"bob", std::nullopt}}});
  const auto v = t.h.view->get();
  // The friend list message also sets the letter count, 3, and a flag, 9, so a player learns of
  // letters without opening the letter list.
  EXPECT_EQ(v.letter_count, 3);
  EXPECT_EQ(v.letter_flag, 9);
  ASSERT_TRUE(v.friends);
  EXPECT_EQ(*v.friends, (std::vector<FriendEntry>{{"Amy", 2}, {"bob", std::nullopt}}));
}

TEST(Friends, OnlineStateMatchesNamesWithoutLetterCase) {
  log::Capture logs;
  InWorld t;
  t.h.deliver(msg::FriendList{0, 0, {msg::FriendEntry{"Amy", 2}}});
  // Drops the events of the first list, so the count further down covers the two online messages
  // alone.
  t.h.events();

  t.h.deliver(msg::FriendOnline{"amy", 2});  // only the case differs: stored as received
  EXPECT_EQ(t.w().friends->at(0), (FriendEntry{"amy", 2}));
  EXPECT_TRUE(logs.contains(log::Level::debug, session_log, "friend amy online: true"));

  // 255 stands for offline and is stored as an empty optional. The event for it carries 0, so a
  // listener never sees the 255.
  t.h.deliver(msg::FriendOnline{"AMY", 255});
  EXPECT_EQ(t.w().friends->at(0), (FriendEntry{"AMY", std::nullopt}));
  auto events = t.h.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<event::FriendOnline>(events[1]), (event::FriendOnline{"AMY", 0}));

  const auto seen = t.h.publications();
  // The same state for the same spelling changes nothing, and a name that is not on the list is
  // not added. Neither publishes nor raises an event.
  t.h.deliver(msg::FriendOnline{"AMY", 255});
  t.h.deliver(msg::FriendOnline{"zed", 1});
  EXPECT_EQ(t.h.publications(), seen);
  EXPECT_TRUE(t.h.events().empty());
}

TEST(Friends, AddingRemovingAndAnswering) {
  log::Capture logs;
  InWorld t;
  // No list has been received yet, so the accepted friend starts one.
  t.h.deliver(msg::FriendAdded{msg::FriendAnswer::Yes, 1, msg::FriendEntry{"amy", 3}});
  EXPECT_EQ(t.w().friends, FriendList(std::vector<FriendEntry>{{"amy", 3}}));
  // An answer other than Yes leaves the list alone, even though the message carries a full entry
  // for bob.
  t.h.deliver(msg::FriendAdded{msg::FriendAnswer::Already, 4, msg::FriendEntry{"bob", 3}});
  EXPECT_EQ(t.w().friends->size(), 1u);
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "adding friend bob: Already"));

  // The flag decides: false keeps amy. With true the name is matched without regard to case, so
  // AMY removes amy.
  t.h.deliver(msg::FriendRemoved{false, "AMY"});
  EXPECT_EQ(t.w().friends->size(), 1u);
  t.h.deliver(msg::FriendRemoved{true, "AMY"});
  EXPECT_TRUE(t.w().friends->empty());
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "friend AMY off the list: true"));
  EXPECT_EQ(t.h.events().size(), 4u);  // two adds and two removals, refused or not

  auto none = t.h.command(command::FriendAnswer{.accept = true, .reply = {}});
  EXPECT_EQ(none.try_receive(),
            command::FriendAnswer::Reply(std::unexpected(LetterError(LetterError::Kind::NotAsked))));
  t.h.deliver(msg::FriendAsked{"cat"});
  t.h.written();
  auto yes = t.h.command(command::FriendAnswer{.accept = true, .reply = {}});
  EXPECT_EQ(yes.try_receive(), command::FriendAnswer::Reply{});
  // The command holds just yes or no; the name comes from the stored request. Answering clears
  // that request, so it cannot be answered twice.
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{msg::friend_answer(true, "cat")}));
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "accepting cat's request to be friends"));
  EXPECT_FALSE(t.h.view->get().friend_asker);

  // Adding and removing go out one after the other, and the second does not wait for an answer to
  // the first.
  t.h.command(command::AddFriend{.name = "dan", .reply = {}});
  t.h.command(command::RemoveFriend{.name = "dan", .reply = {}});
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{msg::friend_add("dan"), msg::friend_remove("dan")}));
}

TEST(Friends, CommandsOutsideTheWorldAreRefused) {
  SessionHarness h;
  // In this phase there is no world, so the command must be answered before any check that needs
  // world state, such as the zen for a letter.
  h.enter(phase::ChoosingCharacter{});
  h.start();
  auto r = h.command(letter_to("bob"));
  EXPECT_EQ(r.try_receive(), command::SendLetter::Reply(std::unexpected(LetterError(LetterError::Kind::NotInWorld))));
}

}  // namespace
}  // namespace zarn_client::client
