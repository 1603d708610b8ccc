// The application's lookups on worker threads, against the test kit's
// loopback HTTPS server and discovery service: what reaches the frame, a
// thread that cannot start, and the App's end stopping a worker's wait.

#include <zarn_3d/app/application.hpp>

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>


#include <kit/address_line.hpp>
#include <kit/app.hpp>
#include <kit/discovery_service.hpp>
#include <kit/https_server.hpp>
#include <kit/wall_clock.hpp>

namespace zarn_3d::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using zarn_client::log::Capture;
using zarn_client::log::Level;

// Polls the inbox without sleeping: the first answer taken is returned, and an inbox that finishes
// before one is taken gives nullopt. Since nullopt equals no expected answer, a lookup that ends
// silently fails the comparison. There is no deadline, so a worker that neither answers nor closes
// its inbox would hold the test here.
template <class T>
std::optional<T> next_answer(const std::shared_ptr<app::Inbox<T>>& inbox) {
  // The worker ends after its answer: wait for the inbox to be closed.
  while (!inbox->finished()) {
    if (auto a = inbox->try_take()) return a;
    std::this_thread::yield();
  }
  return std::nullopt;
}

// The folder is declared before the server because the server's constructor is handed its path,
// and members are built in declaration order. Destruction runs the other way, so the folder
// outlives the server.
class ThreadLookups : public ::testing::Test {
 protected:
  // Every file the lookups are told to use lies in the temporary folder, and the web host and its
  // CA file are those of the loopback server. The discovery port is left for the test that starts
  // such a service.
  ThreadLookups() : server(dir.path()) {
    settings.address.cache_file = dir.path() / "skyloom-metainfo.txt";
    settings.address.web_host = server.host();
    settings.address.ca_file = server.ca_file();
    settings.address.clock = clock;
    settings.discovery.folder = dir.path();
    settings.uuid_file = dir.path() / "skyloom-uuids.txt";
  }

  support::game_data::TempFolder dir;
  HttpsServer server;
  std::shared_ptr<ManualWallClock> clock = std::make_shared<ManualWallClock>();
  app::LookupSettings settings;
};

TEST_F(ThreadLookups, TheAddressLookupsAnswerAndKeepTheCache) {
  // The answers are queued in the order the requests will come: .9 for the first lookup, .8 for
  // the retry. Taking each answer before spawning the next lookup keeps that order fixed.
  server.answer(200, address_line("10.0.0.9") + "\n");
  server.answer(200, address_line("10.0.0.8") + "\n");
  auto lookups = app::thread_lookups(settings);
  EXPECT_EQ(next_answer(lookups->spawn_address_lookup()), app::AddressAnswer(app::AddressFound{"10.0.0.9:9999"}));
  // The retry fetches although the cache is fresh now.
  EXPECT_EQ(next_answer(lookups->spawn_address_retry()), app::AddressAnswer(app::AddressFound{"10.0.0.8:9999"}));
  // Two requests served show that the retry's address came from the server and not from the cache
  // file.
  EXPECT_EQ(server.served(), 2u);
}

TEST_F(ThreadLookups, PrivateServersAndTheirIdentifiers) {
  DiscoveryService service(31);
  settings.discovery.port = service.port();
  // The service's address goes in through this file and its port through the settings; both are in
  // place before the lookups are made.
  support::game_data::write_file(dir.path() / "pserver-metainfo.txt", address_line(service.address()));
  service.reply(DiscoveryService::framed("1.2.3.4|55901|99"));
  // The second field decides the outcome: 55901 becomes the port of the address found, while 404
  // becomes failure kind 2, "no such server". The last field shows up in neither answer.
  service.reply(DiscoveryService::framed("1.2.3.4|404|99"));
  std::string uuids;
  // Identifiers are written one to a line and numbered from 1. With the official name put in front
  // at index 0, an identifier's number equals its index, so names[9] is "u-9".
  for (int i = 1; i <= 15; ++i) uuids += "u-" + std::to_string(i) + "\n";
  support::game_data::write_file(dir.path() / "skyloom-uuids.txt", uuids);

  auto lookups = app::thread_lookups(settings);
  EXPECT_EQ(next_answer(lookups->spawn_pserver_lookup("u-1")), app::PserverAnswer(app::PserverFound{"1.2.3.4:55901"}));
  EXPECT_EQ(next_answer(lookups->spawn_pserver_lookup("u-2")),
            app::PserverAnswer(app::PserverFailed{2, "no such server"}));
  // Each request is "x1" followed by the identifier. The first answer was awaited before the
  // second lookup began, so the order is certain.
  EXPECT_EQ(service.wait_requests(2), (std::vector<std::string>{"x1u-1", "x1u-2"}));

  const auto names = app::server_names(*lookups);
  ASSERT_EQ(names.size(), 16u);
  EXPECT_EQ(names[0], "天织");
  EXPECT_EQ(names[9], "u-9");
}

TEST_F(ThreadLookups, AThreadThatCannotStartIsAFailureAtOnce) {
  Capture logs("info");
  // Stands in for the thread starter and returns an error without ever running the body it is
  // given, so no lookup work takes place.
  settings.starter = [](std::string_view, worker::Body) -> std::expected<std::jthread, std::string> {
    return std::unexpected(std::string("Resource temporarily unavailable"));
  };
  auto lookups = app::thread_lookups(settings);
  // Both lookups are spawned before the loop body runs. A single try_take without waiting is
  // enough, because the failure must already be in the inbox when the spawn call returns, and the
  // inbox must be finished once it is taken.
  for (auto inbox : {lookups->spawn_address_lookup(), lookups->spawn_address_retry()}) {
    EXPECT_EQ(inbox->try_take(), app::AddressAnswer(app::AddressFailed{}));
    EXPECT_TRUE(inbox->finished());
  }
  auto pserver = lookups->spawn_pserver_lookup("u-1");
  // The answer carries only the general text; the system's reason goes to the log, which the next
  // check reads.
  EXPECT_EQ(pserver->try_take(), app::PserverAnswer(app::PserverFailed{0, "failed to spawn thread"}));
  // Three lines for three spawns: the address lookup, its retry and the private server lookup.
  EXPECT_EQ(logs.count("zarn_3d::app", "failed to spawn thread: Resource temporarily unavailable"), 3u);
  EXPECT_EQ(server.served(), 0u);
}

// The start-up lookup through the App: its answer reaches the frame, and
// the App's end stops the worker in its wait between tries.
class AppLookups : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // asked about here. The optional server is then never started.
    if (IsSkipped() || HasFatalFailure()) return;
    https.emplace(home.path());
    settings.address.cache_file = home.path() / "skyloom-metainfo.txt";
    settings.address.web_host = https->host();
    settings.address.ca_file = https->ca_file();
    settings.address.clock = wall;
  }
  // Builds the App by hand so that it gets lookups with real threads. The App must end up as their
  // sole owner: a handle left in the fixture would keep them alive after app.reset(), and the
  // worker's wait would not be ended by it.
  app::App& start_looking_up() {
    lookups_used = app::thread_lookups(settings);
    auto o = login_options("");
    o.look_up_address = true;
    client::ClientServices services{clock, connector};
    app::AppServices s{env, std::make_unique<session::Session>(services), lookups_used, recording_scenes(scenes),
                       std::nullopt};
    lookups_used.reset();  // the App holds the only one
    app.emplace(app::App::create(*ctx, std::move(o), std::move(s)));
    return *app;
  }

  std::optional<HttpsServer> https;
  // The lookup workers wait on this clock; the session gets the fixture's other one, `clock`.
  std::shared_ptr<ManualWallClock> wall = std::make_shared<ManualWallClock>();
  app::LookupSettings settings;
  std::shared_ptr<app::Lookups> lookups_used;
};

TEST_F(AppLookups, TheAddressArrivesAfterATryThatFoundNone) {
  Capture logs("info");
  https->answer(503, "not yet\n");
  https->answer(200, address_line("10.0.0.9") + "\n");
  start_looking_up();
  // The clock may only be moved once the worker is asleep on it. Moved earlier, the ten seconds
  // would pass before the wait began, and the worker would then sleep on a clock that no longer
  // moves.
  wall->wait_sleepers(1);
  frame(20);
  EXPECT_EQ(app->options().server, "");
  wall->advance(10s);
  // The second fetch runs on the worker's thread, so frames are run until its answer has reached
  // the options.
  ASSERT_TRUE(run_until([&] { return !app->options().server.empty(); }));
  EXPECT_EQ(app->options().server, "10.0.0.9:9999");
  EXPECT_TRUE(logs.contains(Level::info, "zarn_3d::app", "server at 10.0.0.9:9999"));
}

TEST_F(AppLookups, DroppingTheAppEndsTheWaitBetweenTries) {
  // A successful response without an address line counts as a try that found none, so the worker
  // goes into its wait just as after the 503.
  https->answer(200, "never an address\n");
  start_looking_up();
  wall->wait_sleepers(1);
  // Would hang here for good if the App's end did not stop the worker: the
  // test's clock never moves.
  app.reset();
  // Exactly one wait of ten seconds was begun: the stopped worker did not go on to another try and
  // wait again.
  EXPECT_EQ(wall->waits(), (std::vector<std::chrono::seconds>{10s}));
}

}  // namespace
}  // namespace zarn_3d::test
