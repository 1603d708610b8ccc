// The checks the Client methods run before anything is sent.

#include <zarn_client/client/client.hpp>

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <support/connectors.hpp>
#include <support/game_data_writers.hpp>
#include <support/manual_clock.hpp>
#include <support/run.hpp>
#include <support/session_harness.hpp>

#include "bodies.hpp"

namespace zarn_client::client {
namespace {

// A client connected to a server that has not greeted yet: every command
// reaching the session is refused as outside the world or the list.
struct Rig {
  // Declared first and so destroyed last, since the client, connector and clock below are torn
  // down in reverse order while the client still holds this loop's executor.
  asio::io_context io;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  std::shared_ptr<support::ScriptedConnector> connector = std::make_shared<support::ScriptedConnector>();
  std::optional<Client> client;
  // The start has to succeed, because its result is dereferenced here. Running the loop afterwards
  // lets the client make its connection, so that sent() can ask the connector for server 0.
  Rig() {
    auto c = Client::start(io.get_executor(), support::test_config(), {clock, connector});
    client.emplace(std::move(*c));
    support::run_ready(io);
  }
  // Drives the loop until the task has its answer, so that a coroutine method reads like a plain
  // call. The task has to finish without time passing, as nothing here moves the clock.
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

// The replies are taken while the table is built, top to bottom on one client. The length limit
// lies between 59 bytes, which pass, and 60, which do not. The whisper with an empty name and an
// empty text shows the name being checked before the line.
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
      {"say a command", rig.run(c.say("/move to a map")), ChatError(ChatError::Kind::ServerCommand)},
      {"command without slash", rig.run(c.command("move")), ChatError(ChatError::Kind::NotCommand)},
      {"sixty bytes", rig.run(c.say(std::string(60, 'a'))), ChatError::too_long(60)},
      {"bad whisper name wins", rig.run(c.whisper("", "")), ChatError(ChatError::Kind::NotName)},
      {"whisper line", rig.run(c.whisper(" bob ", "/x")), ChatError(ChatError::Kind::ServerCommand)},
      // Past the checks, the session answers: not in the world yet.
      {"fifty-nine bytes", rig.run(c.say(std::string(59, 'a'))), ChatError(ChatError::Kind::NotInWorld)},
      {"a command", rig.run(c.command("/move to a map")), ChatError(ChatError::Kind::NotInWorld)},
  };
  for (const auto& k : cases) EXPECT_EQ(k.got, command::Chat::Reply(std::unexpected(k.expect))) << k.what;
  // Covers the last two rows as well: they reach the session, which refuses them without writing a
  // frame.
  EXPECT_EQ(rig.sent(), 0u);
}

// Only the new name is checked ahead of the session: "12345" fails as all digits, while "neo"
// passes and gets the session's own NotChoosing.
TEST(ClientMethods, CharacterMethodsCheckTheNewNameAndOtherwiseAskTheSession) {
  Rig rig;
  const Client& c = *rig.client;
  auto digits = rig.run(c.create_character("12345", CharacterClass::Dk));
  ASSERT_FALSE(digits);
  EXPECT_EQ(digits.error(), CreateError::bad_name(CharacterNameError(CharacterNameError::Kind::AllDigits)));
  EXPECT_EQ(rig.run(c.create_character("neo", CharacterClass::Dk)),
            command::CreateCharacter::Reply(std::unexpected(CreateError(CreateError::Kind::NotChoosing))));
  EXPECT_EQ(rig.run(c.enter_world("neo")), command::EnterWorld::Reply(std::unexpected(EnterError::NotChoosing)));
  EXPECT_EQ(rig.run(c.delete_character("neo", "")),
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

// A walk answers where the hero stands at its end. Without a start it
// leaves from the hero's tile and without a pace it takes the
// configuration's (330 ms a straight step); a pace below 50 ms is raised.
TEST(ClientMethods, AWalkAnswersWhereItEndsAndDefaultsItsStartAndPace) {
  using namespace std::chrono_literals;
  // Has to outlive the client, whose configuration points into this folder.
  support::TempFolder data;
  support::game_data::TerrainFile().write(data.path() / "maps", 1);  // map 0, every tile walkable
  auto config = support::test_config();
  config.data_dir = data.path();
  config.character = "ann";
  config.pause_one_in = 0;
  // With pings off, no ping goes out between the frames, and the walk times below, checked to the
  // millisecond, have nothing else on the clock beside them.
  config.ping_secs = 0;
  asio::io_context io;
  auto clock = std::make_shared<support::ManualClock>();
  auto connector = std::make_shared<support::ScriptedConnector>();
  auto client = Client::start(io.get_executor(), config, {clock, connector});
  ASSERT_TRUE(client);
  support::run_ready(io);
  auto& server = connector->server(0);
  // The bodies go one at a time with the loop run in between, because a message is taken only in
  // the phase that the one before it brought about.
  for (const auto& body : {login_test::greeting(1), login_test::login_result(1),
                           login_test::character_list({{"ann", 10, 0x20}})}) {
    server.send_c1(body);
    support::run_ready(io);
  }
  server.send_c3(login_test::world_entered(0, 100, 100, 3));
  support::run_ready(io);
  ASSERT_EQ(client->status().kind, ConnectionStatus::Kind::InWorld);

  std::optional<command::Walk::Reply> answer;
  // Starts a walk and leaves it under way, so that the test can move the clock between start and
  // answer. The reset keeps an earlier walk's answer from passing for this one's.
  const auto walk = [&](asio::awaitable<command::Walk::Reply> task) {
    answer.reset();
    asio::co_spawn(io, std::move(task), [&](std::exception_ptr, command::Walk::Reply r) { answer = std::move(r); });
    support::run_ready(io);
  };
  // Moving the clock is not enough: the loop has to run for the woken walk to go on.
  const auto pass = [&](Duration d) {
    clock->advance(d);
    support::run_ready(io);
  };
  // Two steps in direction 3, each adding one to x, take 2 * 330 = 660 ms: nothing has come back
  // at 659, and the answer is there at 660.
  walk(client->walk({3, 3}));
  pass(659ms);
  EXPECT_FALSE(answer);
  pass(1ms);
  EXPECT_EQ(answer, command::Walk::Reply(Pos{0, 102, 100}));

  // Direction 5 adds one to y. The pace of 10 ms is raised to 50, so the single step is still
  // under way at 49 ms.
  walk(client->walk({5}, Tile{102, 100}, 10));
  pass(49ms);
  EXPECT_FALSE(answer);
  pass(1ms);
  EXPECT_EQ(answer, command::Walk::Reply(Pos{0, 102, 101}));

  // The hero stands at (102,101), so a walk said to start at (90,90) is answered at once, without
  // the clock moving.
  walk(client->walk({3}, Tile{90, 90}));
  EXPECT_EQ(answer, command::Walk::Reply(std::unexpected(WalkError::interrupted(Interruption::Relocated))));
  // Out of the world and stopped, so nothing is left asleep on the clock.
  asio::co_spawn(io, client->quit_and_wait(), asio::detached);
  support::run_ready(io);
  // The server's end of the connection is closed by hand, and the client gets to Stopped without
  // any more time passing.
  server.close();
  support::run_ready(io);
  EXPECT_EQ(client->status().kind, ConnectionStatus::Kind::Stopped);
  EXPECT_EQ(clock->sleepers(), 0u);
}

}  // namespace
}  // namespace zarn_client::client
