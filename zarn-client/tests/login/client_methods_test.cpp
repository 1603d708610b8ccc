// The checks the Client methods run before anything is sent.

#include <zarn_client/client/client.hpp>

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <support/connectors.hpp>
#include <support/manual_clock.hpp>
#include <support/run.hpp>
#include <support/session_harness.hpp>

namespace zarn_client::client {
namespace {

// A client connected to a server that has not greeted yet: every command
// reaching the session is refused as outside the world or the list.
struct Rig {
  asio::io_context io;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  std::shared_ptr<support::ScriptedConnector> connector = std::make_shared<support::ScriptedConnector>();
  std::optional<Client> client;
  Rig() {
    auto c = Client::start(io.get_executor(), support::test_config(), {clock, connector});
    client.emplace(std::move(*c));
    support::run_ready(io);
  }
  template <class T>
  T run(asio::awaitable<T> task) {
    auto r = support::complete(io, std::move(task));
    EXPECT_TRUE(r);
    return std::move(*r);
  }
  std::size_t sent() {
    auto frames = connector->server(0).take_frames();
    return frames ? frames->size() : 0;
  }
};

TEST(ClientMethods, ChatChecksComeBeforeTheSession) {
  Rig rig;
  const Client& c = *rig.client;
  struct Case {
    const char* what;
    command::Chat::Reply got;
    ChatError expect;
  };
  const Case cases[] = {
      {"blank line", rig.run(c.say("   ")), ChatError(ChatError::Kind::Empty)},
      {"say a command", rig.run(c.say("/move lorencia")), ChatError(ChatError::Kind::ServerCommand)},
      {"command without slash", rig.run(c.command("move")), ChatError(ChatError::Kind::NotCommand)},
      {"sixty bytes", rig.run(c.say(std::string(60, 'a'))), ChatError::too_long(60)},
      {"bad whisper name wins", rig.run(c.whisper("", "")), ChatError(ChatError::Kind::NotName)},
      {"whisper line", rig.run(c.whisper(" bob ", "/x")), ChatError(ChatError::Kind::ServerCommand)},
      // Past the checks, the session answers: not in the world yet.
      {"fifty-nine bytes", rig.run(c.say(std::string(59, 'a'))), ChatError(ChatError::Kind::NotInWorld)},
      {"a command", rig.run(c.command("/move lorencia")), ChatError(ChatError::Kind::NotInWorld)},
  };
  for (const auto& k : cases) EXPECT_EQ(k.got, command::Chat::Reply(std::unexpected(k.expect))) << k.what;
  EXPECT_EQ(rig.sent(), 0u);
}

TEST(ClientMethods, CharacterMethodsCheckTheNewNameAndOtherwiseAskTheSession) {
  Rig rig;
  const Client& c = *rig.client;
  auto digits = rig.run(c.create_character("12345", CharacterClass::Dk));
  ASSERT_FALSE(digits);
  EXPECT_EQ(digits.error(), CreateError::bad_name(CharacterNameError(CharacterNameError::Kind::AllDigits)));
  EXPECT_EQ(rig.run(c.create_character("neo", CharacterClass::Dk)),
            command::CreateCharacter::Reply(std::unexpected(CreateError(CreateError::Kind::NotChoosing))));
  EXPECT_EQ(rig.run(c.enter_world("neo")), command::EnterWorld::Reply(std::unexpected(EnterError::NotChoosing)));
  EXPECT_EQ(rig.run(c.delete_character("neo")),
            command::DeleteCharacter::Reply(std::unexpected(DeleteError(DeleteError::Kind::NotChoosing))));
  EXPECT_EQ(rig.run(c.leave_world()), command::LeaveWorld::Reply(std::unexpected(LeaveError::NotInWorld)));
  EXPECT_EQ(rig.sent(), 0u);
}

TEST(ClientMethods, QuitAndWaitOutsideTheWorldStopsAtOnce) {
  Rig rig;
  auto last = rig.run(rig.client->quit_and_wait());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->status.kind, ConnectionStatus::Kind::Stopped);
  EXPECT_EQ(rig.sent(), 0u);
  // Already stopped: ends at once again.
  auto again = rig.run(rig.client->quit_and_wait());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status.kind, ConnectionStatus::Kind::Stopped);
}

}  // namespace
}  // namespace zarn_client::client
