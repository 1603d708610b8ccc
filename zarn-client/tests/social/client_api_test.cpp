/*
 * Runs the public Client methods against a connector that refuses to connect, so no game session
 * is needed. A call passes from the method through the runner and comes back as the command's
 * Reply. Getting NotInWorld therefore shows that the command reached the runner, and a different
 * error shows that it was stopped earlier.
 */
#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <zarn_client/client/client.hpp>

#include <support/connectors.hpp>
#include <support/manual_clock.hpp>
#include <support/run.hpp>
#include <support/session_harness.hpp>

namespace zarn_client::client {
namespace {

// A client that cannot connect: every command reaches the runner between
// attempts, which answers it as not in the world.
struct Rig {
  Rig() {
    for (int i = 0; i < 8; ++i) connector->script(support::ScriptedConnector::fails("refused"));
    auto c = Client::start(io.get_executor(), support::test_config(), {clock, connector});
    EXPECT_TRUE(c.has_value());
    client.emplace(std::move(*c));
    // Lets the start-up work run before a test makes its first call.
    support::run_ready(io);
  }
  template <class F>
  auto call(F f) {
    return support::complete(io, f(*client));
  }
  // Members are destroyed in reverse order, so the client goes first and the io_context it runs on
  // goes last. Keep io at the top.
  asio::io_context io;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  std::shared_ptr<support::ScriptedConnector> connector = std::make_shared<support::ScriptedConnector>();
  // Optional because the client is created in the constructor body, after the connector has its
  // script.
  std::optional<Client> client;
};

TEST(SocialClient, ABadGuildNameNeverLeavesTheClient) {
  Rig rig;
  auto r = rig.call([](const Client& c) { return c.make_guild("ABCDEFGHI", {}); });
  ASSERT_TRUE(r);
  // Nine letters are one too many. The answer is the name error and not NotInWorld, which the
  // valid name below gets, so the name is checked before the world state matters.
  EXPECT_EQ(*r, command::CreateGuild::Reply(std::unexpected(GuildError::bad_name(GuildNameError::too_long(9)))));
  auto ok_name = rig.call([](const Client& c) { return c.make_guild("AB", {}); });
  ASSERT_TRUE(ok_name);
  EXPECT_EQ(*ok_name, command::CreateGuild::Reply(std::unexpected(GuildError(GuildError::Kind::NotInWorld))));
}

// The outer result says whether the command was answered, and the Reply inside it holds the
// refusal.
TEST(SocialClient, MethodsSendTheirCommandsAndReturnTheAnswer) {
  Rig rig;
  EXPECT_EQ(rig.call([](const Client& c) { return c.kick_from_party("A"); }),
            command::KickFromParty::Reply(std::unexpected(PartyError::NotInWorld)));
  EXPECT_EQ(rig.call([](const Client& c) { return c.send_letter("bob", "hi", "text"); }),
            command::SendLetter::Reply(std::unexpected(LetterError(LetterError::Kind::NotInWorld))));
  EXPECT_EQ(rig.call([](const Client& c) { return c.enter_square_run(1, 4); }),
            command::EnterSquareRun::Reply(std::unexpected(SquareEntryError(SquareEntryError::Kind::NotInWorld))));
  EXPECT_EQ(rig.call([](const Client& c) { return c.ask_fortress_time(3); }),
            command::AskFortressTime::Reply(std::unexpected(FortressTimeError::NotInWorld)));
}

}  // namespace
}  // namespace zarn_client::client
