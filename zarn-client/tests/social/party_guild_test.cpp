/*
 * Checks how a session handles its party and guild: finding members, inviting, answering requests,
 * following the server's lists, and making or leaving a guild. Commands are tested for the reply
 * and the bytes they send, and server messages for their effect on world state, published view,
 * events and log. Requests from other players are remembered until answered and then forgotten, so
 * a second answer is refused. Beginning and creating a guild wait for the server and block each
 * other. The hero's object id decides whether a guild message is about the player or about someone
 * in view.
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
constexpr std::uint16_t hero_id = 42;

// The order of the names matters: the position is the index sent to the server, and the first name
// is the leader. The other fields are zero, as the party commands here look at names alone.
std::vector<PartyMember> party_of(std::initializer_list<const char*> names) {
  std::vector<PartyMember> out;
  for (const char* n : names) out.push_back(PartyMember{n, 0, 0, {}, 0});
  return out;
}

struct InWorld {
  InWorld() : InWorld(WorldBuilder()) {}
  explicit InWorld(WorldBuilder&& b) : InWorld(b) {}
  explicit InWorld(WorldBuilder& b) {
    h.enter(b.build());
    // Gives the session its own id before it starts, so that guild messages naming 42 are taken as
    // being about the hero and not about another player.
    h.session->set_oid(hero_id);
    h.start();
    h.written();
  }
  WorldState& w() { return *h.session->world(); }
  SessionHarness h;
};

// ---- party -----------------------------------------------------------------

struct PartyCase {
  const char* label;
  std::vector<PartyMember> party;
  std::optional<std::string> kick;  // none: leave
  // Holds the index byte that must be sent, or the error that must come back with nothing sent.
  std::expected<std::uint8_t, PartyError> sent;
};

TEST(Party, LeavingAndPuttingOutFindTheIndexOrRefuse) {
  // B is index 2, counted from hero at 0. Names are matched exactly, so "b" is a stranger, and a
  // party listing "Hero" does not contain us and counts as no party at all. Only the leader may
  // put others out, but a member may leave, sending its own index.
  const std::vector<PartyCase> cases{
      {"leave as leader", party_of({"hero", "A", "B"}), std::nullopt, 0},
      {"put B out", party_of({"hero", "A", "B"}), "B", 2},
      {"put ourselves out", party_of({"hero", "A", "B"}), "hero", std::unexpected(PartyError::NoSuchMember)},
      {"put a stranger out", party_of({"hero", "A", "B"}), "C", std::unexpected(PartyError::NoSuchMember)},
      {"letter case counts", party_of({"hero", "A", "B"}), "b", std::unexpected(PartyError::NoSuchMember)},
      {"put out as a member", party_of({"A", "hero"}), "A", std::unexpected(PartyError::NotLeader)},
      {"leave as a member", party_of({"A", "hero"}), std::nullopt, 1},
      {"leave without a party", {}, std::nullopt, std::unexpected(PartyError::NoParty)},
      {"put out without a party", {}, "A", std::unexpected(PartyError::NoParty)},
      {"leave a party without us", party_of({"A", "B"}), std::nullopt, std::unexpected(PartyError::NoParty)},
      {"our name in another case", party_of({"Hero", "A"}), std::nullopt, std::unexpected(PartyError::NoParty)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    InWorld t;
    t.w().party = c.party;
    // Both commands give the same kind of answer, so one variable serves both branches. It stays
    // empty if no reply came, which the assertion after the branches catches.
    std::optional<command::LeaveParty::Reply> answer;
    if (c.kick) {
      auto r = t.h.command(command::KickFromParty{.name = *c.kick, .reply = {}});
      if (auto got = r.try_receive()) answer = *got;
    } else {
      auto r = t.h.command(command::LeaveParty{});
      if (auto got = r.try_receive()) answer = *got;
    }
    ASSERT_TRUE(answer);
    auto bodies = c1_bodies(t.h);
    if (c.sent) {
      EXPECT_TRUE(*answer);
      ASSERT_EQ(bodies.size(), 1u);
      // Leaving and putting out share one body: 0x43 and the index. Leaving is simply putting out
      // oneself.
      EXPECT_EQ(bodies[0], (Bytes{0x43, *c.sent}));
    } else {
      EXPECT_EQ(*answer, std::unexpected(c.sent.error()));
      EXPECT_TRUE(bodies.empty());
    }
    EXPECT_EQ(t.w().party, c.party);  // the server's list changes it, not we
  }
}

TEST(Party, AnInvitationOutOfViewIsSentUnderTheIdAndTheAnswerNamesIt) {
  log::Capture logs;
  InWorld t;
  auto r = t.h.command(command::PartyRequest{.player = 0x1234, .reply = {}});
  ASSERT_EQ(r.try_receive(), command::PartyRequest::Reply{});
  auto written = t.h.written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].kind, proto::frame::FrameKind::C3);
  // The id goes out high byte first, 0x12 then 0x34, after a leading 0 and the code 0x40. Just
  // these four bytes are compared, because a C3 body can be longer than its message.
  EXPECT_EQ(Bytes(written[0].body.begin(), written[0].body.begin() + 4), (Bytes{0x00, 0x40, 0x12, 0x34}));
  // No player with this id is in view, so the log names it by number: 0x1234 is 4660 in decimal.
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "asking #4660 into our party"));

  t.h.events();
  t.h.deliver(msg::PartyAnswer{msg::PartyRefusal::Other, 9});
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "asking #4660 into our party: Other(9)"));
  auto events = t.h.events();
  ASSERT_EQ(events.size(), 1u);
  // An unnamed refusal is event number 6 and keeps the server's own code 9 beside it. The name
  // comes from the remembered invitation, since the answer does not carry one.
  EXPECT_EQ(std::get<event::PartyAnswered>(events[0]), (event::PartyAnswered{"#4660", 6, 9}));
  t.h.deliver(msg::PartyAnswer{msg::PartyRefusal::Declined, 1});
  EXPECT_EQ(std::get<event::PartyAnswered>(t.h.events().at(0)).name, "");  // the target was taken
}

TEST(Party, AnsweringTwiceFindsNoInvitationTheSecondTime) {
  InWorld t(WorldBuilder().players(1));
  // The builder gives its players ids from 1000 up and names from player0, so the asker's id can
  // be turned into a name.
  t.h.deliver(msg::PartyAsked{1000});
  EXPECT_EQ(t.w().party_asker, "player0");
  EXPECT_EQ(t.h.view->get().party_asker, "player0");
  EXPECT_EQ(std::get<event::PartyAsked>(t.h.events().at(0)).name, "player0");

  auto first = t.h.command(command::PartyAnswer{.accept = true, .reply = {}});
  EXPECT_EQ(first.try_receive(), command::PartyAnswer::Reply{});
  auto written = t.h.written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(Bytes(written[0].body.begin(), written[0].body.begin() + 3), (Bytes{0x00, 0x41, 0x01}));
  // The first answer used up the stored request, so this one is refused on the client and no
  // second answer reaches the server.
  auto second = t.h.command(command::PartyAnswer{.accept = false, .reply = {}});
  EXPECT_EQ(second.try_receive(), command::PartyAnswer::Reply(std::unexpected(PartyError::NotAsked)));
  EXPECT_TRUE(t.h.written().empty());
}

TEST(Party, ListAndLifeBarsComeFromTheServer) {
  InWorld t;
  t.h.deliver(msg::PartyList{{msg::PartyMember{"hero", {1, 2, 3}, 100, 200, 5}, msg::PartyMember{"A", {}, 1, 2, 9}}});
  ASSERT_EQ(t.w().party.size(), 2u);
  // The stored member has its fields in another order than the message: life first, then the
  // position. Different values in each field make a mix-up show.
  EXPECT_EQ(t.w().party[0], (PartyMember{"hero", 100, 200, {1, 2, 3}, 5}));
  const auto seen = t.h.publications();
  // Index 7 is beyond a party of two and has to be skipped without harm, while index 1 is still
  // applied. One message means one publication, however many bars it holds.
  t.h.deliver(msg::PartyLife{{msg::PartyLifeEntry{1, 4}, msg::PartyLifeEntry{7, 1}}});
  EXPECT_EQ(t.w().party[1].bar, 4);
  EXPECT_EQ(t.h.publications(), seen + 1);
  // Index 1 already has bar 4, and index 2 is one past the last member, so neither entry changes
  // anything.
  t.h.deliver(msg::PartyLife{{msg::PartyLifeEntry{1, 4}, msg::PartyLifeEntry{2, 1}}});
  EXPECT_EQ(t.h.publications(), seen + 1);  // nothing changed
  t.h.deliver(msg::PartyLeft{});
  EXPECT_TRUE(t.h.view->get().party.empty());
}

TEST(Party, CommandsOutsideTheWorldAreRefused) {
  SessionHarness h;
  h.enter(phase::ChoosingCharacter{});
  h.start();
  auto r = h.command(command::PartyList{});
  EXPECT_EQ(r.try_receive(), command::PartyList::Reply(std::unexpected(PartyError::NotInWorld)));
}

// ---- guild -------------------------------------------------------------------

msg::GuildMarkEntry mark_entry(std::uint16_t player, std::uint32_t guild, bool master = false) {
  // The arguments are in another order than the fields, where the guild comes first and the player
  // last. A master has both the 0x80 byte and the flag, so the two never disagree.
  return msg::GuildMarkEntry{guild, static_cast<std::uint8_t>(master ? 0x80 : 0), master, player};
}

TEST(Guild, ThreePlayersOfOneUnknownGuildAreAskedAboutOnce) {
  log::Capture logs;
  InWorld t(WorldBuilder().players(3));
  t.h.deliver(msg::GuildMarks{{mark_entry(1000, 7), mark_entry(1001, 7, true), mark_entry(1002, 7)}});
  // Three marks in one message name guild 7, but a single question goes out: the guild must be
  // noted as asked when the first mark is handled, not when the answer comes.
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{msg::guild_info_request(7)}));
  EXPECT_EQ(logs.count(session_log, "asking about guild 7"), 1u);
  // The master's mark becomes role 1 and a plain member's role 0. The role is kept on the player
  // in view and also in a table by player id.
  EXPECT_EQ(t.w().players.at(1001).guild, (PlayerGuild{7, 1}));
  EXPECT_EQ(t.w().player_guilds.at(1002), (PlayerGuild{7, 0}));

  // Asked once, answered or not: never again.
  t.h.deliver(msg::GuildMarks{{mark_entry(1000, 7)}});
  EXPECT_TRUE(t.h.written().empty());
  // Information about guild 8 arrives without having been asked for. It is stored all the same, so
  // the mark that follows finds the guild known and asks nothing.
  t.h.deliver(msg::GuildInfo{8, "Eight", {}});
  t.h.deliver(msg::GuildMarks{{mark_entry(1000, 8)}});
  EXPECT_TRUE(t.h.written().empty());
  EXPECT_EQ(t.h.view->get().guild_marks.at(8).name, "Eight");
}

TEST(Guild, MovingFromGuildSevenToNineDropsTheMemberList) {
  log::Capture logs;
  InWorld t;
  // The mark names the hero's own id, so it sets our guild and role and is logged as our
  // membership.
  t.h.deliver(msg::GuildMarks{{mark_entry(hero_id, 7, true)}});
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "in guild 7 (master: true)"));
  t.h.deliver(msg::GuildList{1, 3, std::string("Seven"), {msg::GuildMember{"hero", false, 1, 2, false}}});
  ASSERT_TRUE(t.w().guild);

  // The same membership again changes and logs nothing.
  logs.clear();
  t.h.written();
  const auto seen = t.h.publications();
  t.h.deliver(msg::GuildMarks{{mark_entry(hero_id, 7, true)}});
  EXPECT_TRUE(logs.messages(session_log).empty());
  EXPECT_EQ(t.h.publications(), seen);
  EXPECT_TRUE(t.w().guild);

  // The member list belonged to guild 7 and would be wrong for guild 9, so it is dropped. The role
  // falls from master to 0 with the new mark.
  t.h.deliver(msg::GuildMarks{{mark_entry(hero_id, 9)}});
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "in guild 9 (master: false)"));
  EXPECT_FALSE(t.w().guild);
  EXPECT_EQ(t.h.view->get().guild_number, 9u);
  EXPECT_EQ(t.h.view->get().guild_role, 0);
}

TEST(Guild, LeavingTheGuildForgetsTheListAndTheAskerButOnlyOnce) {
  log::Capture logs;
  InWorld t(WorldBuilder().players(1));
  t.h.deliver(msg::GuildMarks{{mark_entry(hero_id, 7, true)}});
  t.h.deliver(msg::GuildJoinAsked{1000});
  ASSERT_EQ(t.w().guild_asker, "player0");
  t.h.deliver(msg::GuildGone{hero_id});
  // Role 2 means being in no guild. The number stays at 7, so code that wants to know whether we
  // are in a guild must look at the role and not at the number.
  EXPECT_EQ(t.w().guild_role, 2);
  EXPECT_FALSE(t.w().guild_asker);
  EXPECT_FALSE(t.w().guild_asker_id);
  EXPECT_EQ(t.w().guild_number, 7u);
  const auto seen = t.h.publications();
  // The hero is already out, so the repeated message neither publishes nor logs again.
  t.h.deliver(msg::GuildGone{hero_id});
  EXPECT_EQ(t.h.publications(), seen);
  EXPECT_EQ(logs.count(session_log, "in no guild"), 1u);
}

TEST(Guild, JoinRequestsNeedAMasterInView) {
  InWorld t(WorldBuilder().players(2));
  // Sets the guilds directly, which makes player0 a plain member and player1 the master of guild 5
  // without any marks being delivered.
  t.w().players.at(1000).guild = PlayerGuild{5, 0};
  t.w().players.at(1001).guild = PlayerGuild{5, 1};
  auto gone = t.h.command(command::GuildJoinRequest{.player = 7, .reply = {}});
  // Id 7 is not in view and gives Gone. A player in view who is not a master gives NotMaster, and
  // neither request is sent.
  EXPECT_EQ(gone.try_receive(), command::GuildJoinRequest::Reply(std::unexpected(GuildError(GuildError::Kind::Gone))));
  auto member = t.h.command(command::GuildJoinRequest{.player = 1000, .reply = {}});
  EXPECT_EQ(member.try_receive(),
            command::GuildJoinRequest::Reply(std::unexpected(GuildError(GuildError::Kind::NotMaster))));
  EXPECT_TRUE(t.h.written().empty());
  auto master = t.h.command(command::GuildJoinRequest{.player = 1001, .reply = {}});
  EXPECT_EQ(master.try_receive(), command::GuildJoinRequest::Reply{});
  // The master's id 1001 is 0x03E9, sent high byte first after the code 0x50.
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{{0x50, 0x03, 0xE9}}));

  t.h.events();
  t.h.deliver(msg::GuildJoinAnswer{msg::GuildAnswer::Level, 7});
  // The answer carries no name; player1 is filled in from the request that was sent.
  EXPECT_EQ(std::get<event::GuildJoinAnswered>(t.h.events().at(0)),
            (event::GuildJoinAnswered{"player1", static_cast<std::uint8_t>(msg::GuildAnswer::Level), 7}));

  // Role 0 puts the hero in a guild. Player 7 is still out of view, yet the error is InGuild and
  // not Gone, so our own membership is checked first.
  t.w().guild_role = 0;
  auto in_guild = t.h.command(command::GuildJoinRequest{.player = 7, .reply = {}});
  EXPECT_EQ(in_guild.try_receive(),
            command::GuildJoinRequest::Reply(std::unexpected(GuildError(GuildError::Kind::InGuild))));
}

TEST(Guild, AnsweringAJoinRequestSendsTheAskersIdOnce) {
  InWorld t;
  t.h.deliver(msg::GuildJoinAsked{0x0102});
  // The asker is not in view, so the name is made from the id: 0x0102 is 258. The answer below
  // sends the id itself, so it works without a name.
  EXPECT_EQ(std::get<event::GuildJoinAsked>(t.h.events().at(0)).name, "#258");
  auto first = t.h.command(command::GuildRequestAnswer{.accept = true, .reply = {}});
  EXPECT_EQ(first.try_receive(), command::GuildRequestAnswer::Reply{});
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{{0x51, 0x01, 0x01, 0x02}}));
  auto second = t.h.command(command::GuildRequestAnswer{.accept = true, .reply = {}});
  EXPECT_EQ(second.try_receive(),
            command::GuildRequestAnswer::Reply(std::unexpected(GuildError(GuildError::Kind::NotAsked))));
}

TEST(Guild, BeginningWaitsForTheServerAndBlocksASecondBegin) {
  InWorld t;
  auto first = t.h.command(command::GuildMasterAnswer{.begin = true, .reply = {}});
  auto second = t.h.command(command::GuildMasterAnswer{.begin = true, .reply = {}});
  EXPECT_EQ(second.try_receive(),
            command::GuildMasterAnswer::Reply(std::unexpected(GuildError(GuildError::Kind::Busy))));
  auto create = t.h.command(command::CreateGuild{.name = "AB", .mark = {}, .reply = {}});
  // Creating is blocked by the waiting begin as well, since both would be settled by the same
  // server messages.
  EXPECT_EQ(create.try_receive(), command::CreateGuild::Reply(std::unexpected(GuildError(GuildError::Kind::Busy))));
  // Leaving the guild master goes out even now.
  auto leave = t.h.command(command::GuildMasterAnswer{.begin = false, .reply = {}});
  EXPECT_EQ(leave.try_receive(), command::GuildMasterAnswer::Reply{});
  // Just two bodies went out: the first begin and the leave. The leave does not end the waiting
  // begin either, which runs on until its three seconds are over.
  EXPECT_EQ(c1_bodies(t.h), (std::vector<Bytes>{{0x54, 0x01}, {0x54, 0x00}}));
  EXPECT_FALSE(first.try_receive());
  t.h.advance(3s);
  EXPECT_EQ(first.try_receive(),
            command::GuildMasterAnswer::Reply(std::unexpected(GuildError(GuildError::Kind::NoReply))));
}

TEST(Guild, TheServersTwoAnswersSettleBeginAndCreate) {
  InWorld t;
  // 0x55 with a begin waiting accepts it.
  auto begin = t.h.command(command::GuildMasterAnswer{.begin = true, .reply = {}});
  // The message has no content, so its meaning depends on what is waiting: it accepts a begin but,
  // a few lines down, refuses a creation.
  t.h.deliver(msg::GuildCreateResult{});
  EXPECT_EQ(begin.try_receive(), command::GuildMasterAnswer::Reply{});

  // 0x55 with a creation waiting refuses it.
  auto create = t.h.command(command::CreateGuild{.name = "AB", .mark = {}, .reply = {}});
  t.h.deliver(msg::GuildCreateResult{});
  EXPECT_EQ(create.try_receive(), command::CreateGuild::Reply(std::unexpected(GuildError(GuildError::Kind::Refused))));

  // 0x56 after the guild came: the creation succeeded.
  auto again = t.h.command(command::CreateGuild{.name = "AB", .mark = {}, .reply = {}});
  // Stands in for the guild marks that make the hero a master. The role is what the next message
  // is judged by, so it has to be set before the delivery.
  t.w().guild_role = 1;
  t.h.deliver(msg::GuildF56{});
  EXPECT_EQ(again.try_receive(), command::CreateGuild::Reply{});

  // 0x56 refuses a waiting begin.
  auto late = t.h.command(command::GuildMasterAnswer{.begin = true, .reply = {}});
  t.h.deliver(msg::GuildF56{});
  EXPECT_EQ(late.try_receive(), command::GuildMasterAnswer::Reply(std::unexpected(GuildError(GuildError::Kind::Refused))));

  // In a guild, making one is refused before the busy test.
  auto begin2 = t.h.command(command::GuildMasterAnswer{.begin = true, .reply = {}});
  // A begin is waiting and the hero is in a guild, so both errors would fit. InGuild shows which
  // test comes first.
  auto in_guild = t.h.command(command::CreateGuild{.name = "AB", .mark = {}, .reply = {}});
  EXPECT_EQ(in_guild.try_receive(),
            command::CreateGuild::Reply(std::unexpected(GuildError(GuildError::Kind::InGuild))));
}

TEST(Guild, MakingAGuildSendsTheNameAndThePackedMark) {
  log::Capture logs;
  InWorld t;
  std::array<std::uint8_t, 64> mark{};
  // Two neighbouring cells with different values show the packing: two cells share a byte, the
  // first in the high half, so 1 and 2 become 0x12.
  mark[0] = 1;
  mark[1] = 2;
  auto r = t.h.command(command::CreateGuild{.name = "AB", .mark = mark, .reply = {}});
  auto bodies = c1_bodies(t.h);
  ASSERT_EQ(bodies.size(), 1u);
  // 42 bytes are two of header, eight for the name and 32 for the 64 packed cells. The short name
  // AB is filled up with zeros.
  ASSERT_EQ(bodies[0].size(), 42u);
  EXPECT_EQ(Bytes(bodies[0].begin(), bodies[0].begin() + 11),
            (Bytes{0x55, 0x00, 0x41, 0x42, 0, 0, 0, 0, 0, 0, 0x12}));
  EXPECT_TRUE(logs.contains(log::Level::info, session_log, "making the guild AB"));
}

TEST(Guild, TheGuildMasterQuestionAnswersTheWaitingSpeak) {
  InWorld t;
  auto [tx, rx] = sync::oneshot::make<command::SpeakTo::Reply>();
  // Places a waiting speak request by hand, so no character to talk to is needed in the world. The
  // question names nobody and settles whichever speak is waiting.
  t.w().pending.speak.set(5, std::move(tx), t.h.clock->now(), 3s);
  t.h.deliver(msg::GuildMasterAsks{});
  auto got = rx.try_receive();
  // Two layers are unwrapped in order: first that a reply came at all, then that it is a success.
  // Reading the kind without both checks could touch a missing value.
  ASSERT_TRUE(got);
  ASSERT_TRUE(*got);
  EXPECT_EQ((*got)->kind, SpeakAnswer::Kind::GuildMaster);
}

TEST(Guild, MessagesOutsideTheWorldAreDropped) {
  SessionHarness h;
  h.enter(phase::ChoosingCharacter{});
  h.start();
  h.written();
  // In the world this unknown guild 7 would bring a question to the server, so silence here shows
  // that the message was dropped.
  h.deliver(msg::GuildMarks{{mark_entry(1, 7)}});
  EXPECT_TRUE(h.written().empty());
}

}  // namespace
}  // namespace zarn_client::client
