#include <zarn_3d/core/online/server_ip.hpp>

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>


#include <kit/address_line.hpp>
#include <kit/https_server.hpp>
#include <kit/wall_clock.hpp>

#include "../temp_dir.hpp"

namespace zarn_3d {
namespace {

using namespace std::chrono_literals;
using server_ip::AddressLookup;
using test::HttpsServer;
using test::ManualWallClock;
using testing::TempDir;
using Level = zarn_client::log::Level;

TEST(ServerIpText, FirstLine) {
  struct Case {
    std::string_view text, line;
  } cases[] = {
      {"abc", "abc"},          {"abc\ndef", "abc"}, {"abc\r\ndef", "abc"}, {"  abc \t\r\n", "abc"},
      {"\nabc", ""},           {"", ""},            {" a b \n", "a b"},
  };
  for (const auto& c : cases) EXPECT_EQ(server_ip::first_line(c.text), c.line) << c.text;
}

TEST(ServerIpText, ScrambledAddresses) {
  struct Case {
    std::string line;
    std::optional<std::string> address;
  } cases[] = {
      {test::address_line("1.2.3.4"), "1.2.3.4"},
      {test::address_line("255.255.255.255"), "255.255.255.255"},  // 15 characters
      {test::address_line("0.0.0.0"), "0.0.0.0"},
      {test::address_line("255.255.255.2550"), std::nullopt},  // 16 characters
      {test::address_line("game.example.org"), std::nullopt},
      {test::address_line("localhost"), std::nullopt},
      {test::address_line("1.2.3"), std::nullopt},
      {test::address_line("1.2.3.4.5"), std::nullopt},
      {test::address_line("1.2.3.256"), std::nullopt},
      {test::address_line("01.2.3.4"), std::nullopt},
      {test::address_line("1..3.4"), std::nullopt},
      {test::address_line(" 1.2.3.4"), std::nullopt},
      {test::address_line("1.2.3.\xff"), std::nullopt},  // not UTF-8
      {"1.2.3.4", std::nullopt},                // not scrambled
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(server_ip::parse_scrambled_address(c.line), c.address) << c.line;
}

TEST(ServerIpText, ClipCountsCharacters) {
  EXPECT_EQ(server_ip::clip("abcdef", 4), "abcd");
  EXPECT_EQ(server_ip::clip("天织天织", 3), "天织天");
  EXPECT_EQ(server_ip::clip("ab", 48), "ab");
}

class ServerIpLookup : public ::testing::Test {
 protected:
  ServerIpLookup() : server(dir.path()), clock(std::make_shared<ManualWallClock>()) {
    how.cache_file = dir / "skyloom-metainfo.txt";
    how.web_host = server.host();
    how.ca_file = server.ca_file();
    how.clock = clock;
  }

  // The cache file with the line, the given age on the test's clock.
  void cache(std::string_view text, std::chrono::seconds age) {
    dir.write("skyloom-metainfo.txt", text);
    std::filesystem::last_write_time(how.cache_file, clock->now() - age);
  }
  std::string url() const { return how.url(); }

  TempDir dir;
  HttpsServer server;
  std::shared_ptr<ManualWallClock> clock;
  AddressLookup how;
  zarn_client::log::Capture logs;
};

TEST_F(ServerIpLookup, AFreshCacheAnswersWithoutFetchingAndAnOldOneIsFetchedAgain) {
  server.answer(200, test::address_line("10.0.0.9") + "\n");
  struct Case {
    std::chrono::seconds age;
    std::string address;
    std::size_t fetches;
  } cases[] = {
      {0s, "1.2.3.4:9999", 0},
      {1209599s, "1.2.3.4:9999", 0},
      {1209600s, "10.0.0.9:9999", 1},
  };
  for (const auto& c : cases) {
    const auto before = server.served();
    cache(test::address_line("1.2.3.4"), c.age);
    EXPECT_EQ(server_ip::lookup_server_address(how, true), c.address) << c.age.count();
    EXPECT_EQ(server.served() - before, c.fetches) << c.age.count();
  }
  // The fetched line replaced the cache, without a line end.
  EXPECT_EQ(testing::read_file(how.cache_file), test::address_line("10.0.0.9"));
  EXPECT_TRUE(logs.contains(Level::info, server_ip::log_target, fmt::format("server IP from {}", url())));
  EXPECT_EQ(server.request_lines().back(), "GET /media/server-ip.txt HTTP/1.1");
}

TEST_F(ServerIpLookup, ACacheFileTimedInTheFutureIsFetchedAgain) {
  server.answer(200, test::address_line("10.0.0.9"));
  cache(test::address_line("1.2.3.4"), -5s);
  EXPECT_EQ(server_ip::lookup_server_address(how, true), "10.0.0.9:9999");
}

TEST_F(ServerIpLookup, ACacheLineWithCarriageReturnAndSpacesReadsLikeTheBareLine) {
  cache("  " + test::address_line("1.2.3.4") + " \r\nsecond line\n", 10s);
  EXPECT_EQ(server_ip::lookup_server_address(how, true), "1.2.3.4:9999");
  EXPECT_EQ(server.served(), 0u);
}

TEST_F(ServerIpLookup, WithoutTheCacheItAlwaysFetches) {
  server.answer(200, test::address_line("10.0.0.9") + "\r\n");
  cache(test::address_line("1.2.3.4"), 0s);
  EXPECT_EQ(server_ip::lookup_server_address(how, false), "10.0.0.9:9999");
  EXPECT_EQ(server.served(), 1u);
}

TEST_F(ServerIpLookup, AnErrorStatusWithAGoodBodyIsAccepted) {
  server.answer(503, test::address_line("10.0.0.9") + "\n<html>down</html>\n");
  EXPECT_EQ(server_ip::lookup_server_address(how, true), "10.0.0.9:9999");
  EXPECT_EQ(testing::read_file(how.cache_file), test::address_line("10.0.0.9"));
}

TEST_F(ServerIpLookup, AFetchedLineThatIsNoAddressFallsBackToTheStaleCache) {
  const std::string junk = "not an address\x1b[2J and a long tail past forty-eight characters";
  server.answer(200, junk + "\n");
  cache(test::address_line("1.2.3.4"), 1209600s);
  EXPECT_EQ(server_ip::lookup_server_address(how, true), "1.2.3.4:9999");
  EXPECT_TRUE(logs.contains(Level::warn, server_ip::log_target,
                            fmt::format("{} gave no IP: not an address\\x1B[2J and a long tail past forty-ei", url())));
  // The stale line stays.
  EXPECT_EQ(testing::read_file(how.cache_file), test::address_line("1.2.3.4"));
}

TEST_F(ServerIpLookup, NothingAnywhereGivesNoAddress) {
  server.answer(404, "");
  EXPECT_EQ(server_ip::lookup_server_address(how, true), std::nullopt);
  EXPECT_TRUE(logs.contains(Level::warn, server_ip::log_target, fmt::format("{} gave no IP: ", url())));
  EXPECT_FALSE(std::filesystem::exists(how.cache_file));
}

TEST_F(ServerIpLookup, ADeadPortFallsBackToAStaleCache) {
  test::DeadPort dead;
  how.web_host = "127.0.0.1:" + std::to_string(dead.port());
  cache(test::address_line("1.2.3.4"), 1209600s);
  EXPECT_EQ(server_ip::lookup_server_address(how, true), "1.2.3.4:9999");
  const auto warnings = logs.messages(server_ip::log_target);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with(fmt::format("cannot fetch {}: ", url()))) << warnings[0];
}

TEST_F(ServerIpLookup, ACertificateNotTrustedIsAFailedFetch) {
  server.answer(200, test::address_line("10.0.0.9"));
  TempDir other;
  std::ofstream(other / "ca.pem") << test::TestCertificate::make().cert_pem;
  how.ca_file = other / "ca.pem";
  EXPECT_EQ(server_ip::lookup_server_address(how, true), std::nullopt);
  const auto warnings = logs.messages(server_ip::log_target);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with(fmt::format("cannot fetch {}: ", url()))) << warnings[0];
}

TEST_F(ServerIpLookup, OnlyTheFirst64KiBOfABodyAreRead) {
  // A first line longer than what is read is no address, even when the
  // address would follow the white space it starts with.
  server.answer(200, std::string(server_ip::most_body_bytes, ' ') + test::address_line("10.0.0.9") + "\n");
  // A good first line before a body too long is read.
  server.answer(200, test::address_line("10.0.0.8") + "\n" + std::string(3 * server_ip::most_body_bytes, 'x'));
  EXPECT_EQ(server_ip::lookup_server_address(how, true), std::nullopt);
  EXPECT_EQ(server_ip::lookup_server_address(how, true), "10.0.0.8:9999");
}

TEST_F(ServerIpLookup, ACacheThatCannotBeWrittenStillGivesTheAddress) {
  server.answer(200, test::address_line("10.0.0.9"));
  how.cache_file = dir / "missing" / "skyloom-metainfo.txt";
  EXPECT_EQ(server_ip::lookup_server_address(how, true), "10.0.0.9:9999");
  EXPECT_TRUE(logs.contains(Level::warn, server_ip::log_target,
                            fmt::format("cannot save {}: No such file or directory", how.cache_file.string())));
}

TEST_F(ServerIpLookup, WithoutAWebHostTheFetchFailsAtOnce) {
  how.web_host.clear();
  EXPECT_EQ(server_ip::lookup_server_address(how, true), std::nullopt);
  EXPECT_TRUE(logs.contains(Level::warn, server_ip::log_target,
                            "cannot fetch https:///media/server-ip.txt: no web host in this build"));
  EXPECT_EQ(server.served(), 0u);
}

TEST(ServerIpSettings, TheBuildNamesNoWebHost) {
  EXPECT_EQ(server_ip::built_in_web_host(), "");
  TempDir dir;
  paths::Env env;
  env.working_dir = dir.path();
  EXPECT_EQ(server_ip::address_lookup(env).cache_file, dir / "skyloom-metainfo.txt");
}

// ---- the workers

using Answers = std::shared_ptr<worker::Inbox<std::optional<std::string>>>;

std::vector<std::optional<std::string>> drain(const Answers& inbox) {
  std::vector<std::optional<std::string>> out;
  while (auto a = inbox->try_take()) out.push_back(std::move(*a));
  return out;
}

TEST_F(ServerIpLookup, TheStartUpWorkerTriesAgainTenSecondsAfterNoAddress) {
  server.answer(200, "nothing yet\n");
  server.answer(200, test::address_line("10.0.0.9") + "\n");
  auto how_copy = how;
  auto spawned = worker::spawn<std::optional<std::string>>(
      "server address", [how_copy](server_ip::AddressSender send, std::stop_token stop) {
        server_ip::server_address_thread(how_copy, std::move(send), stop);
      });
  ASSERT_TRUE(spawned);
  clock->wait_sleepers(1);
  EXPECT_EQ(drain(spawned->inbox), (std::vector<std::optional<std::string>>{std::nullopt}));
  clock->advance(10s);
  spawned->thread.join();
  EXPECT_EQ(drain(spawned->inbox), (std::vector<std::optional<std::string>>{"10.0.0.9:9999"}));
  EXPECT_TRUE(spawned->inbox->finished());
  EXPECT_EQ(clock->waits(), (std::vector<std::chrono::seconds>{10s}));
  EXPECT_EQ(server.served(), 2u);
}

TEST_F(ServerIpLookup, TheStartUpWorkerEndsWhenNobodyReads) {
  server.answer(200, "nothing\n");
  auto inbox = std::make_shared<worker::Inbox<std::optional<std::string>>>();
  server_ip::AddressSender send = worker::Sender<std::optional<std::string>>(inbox);
  inbox.reset();
  // Had it gone on to wait, the manual clock would hold it there for good.
  server_ip::server_address_thread(how, std::move(send), {});
  EXPECT_TRUE(clock->waits().empty());
  EXPECT_EQ(server.served(), 1u);
}

// The system clock's wait, noting when it begins and how it ended.
class WatchedClock final : public server_ip::Clock {
 public:
  std::filesystem::file_time_type now() const override { return inner->now(); }
  bool wait(std::chrono::seconds span, std::stop_token stop) override {
    {
      std::lock_guard lock(mutex);
      waiting = true;
    }
    changed.notify_all();
    const bool ended = inner->wait(span, stop);
    std::lock_guard lock(mutex);
    ran_out = ended;
    return ended;
  }
  void wait_until_waiting() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return waiting; });
  }
  std::shared_ptr<server_ip::Clock> inner = server_ip::system_clock();
  std::mutex mutex;
  std::condition_variable changed;
  bool waiting = false;
  std::optional<bool> ran_out;
};

TEST_F(ServerIpLookup, StoppingTheStartUpWorkerEndsItsWaitAtOnce) {
  how.web_host.clear();
  auto watched = std::make_shared<WatchedClock>();
  how.clock = watched;
  auto how_copy = how;
  auto spawned = worker::spawn<std::optional<std::string>>(
      "server address", [how_copy](server_ip::AddressSender send, std::stop_token stop) {
        server_ip::server_address_thread(how_copy, std::move(send), stop);
      });
  ASSERT_TRUE(spawned);
  watched->wait_until_waiting();
  spawned->thread = {};  // asks for the stop and joins
  EXPECT_EQ(watched->ran_out, false);
  EXPECT_EQ(drain(spawned->inbox), (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(ServerIpLookup, TheOneTryWorkerFetchesOnceAndSendsWhatever) {
  server.answer(200, "nothing\n");
  cache(test::address_line("1.2.3.4"), 0s);
  auto how_copy = how;
  auto spawned = worker::spawn<std::optional<std::string>>(
      "server address", [how_copy](server_ip::AddressSender send, std::stop_token stop) {
        server_ip::server_address_once(how_copy, std::move(send), stop);
      });
  ASSERT_TRUE(spawned);
  spawned->thread.join();
  // Fetched although the cache was fresh; the cache is the fallback.
  EXPECT_EQ(server.served(), 1u);
  EXPECT_EQ(drain(spawned->inbox), (std::vector<std::optional<std::string>>{"1.2.3.4:9999"}));
  EXPECT_TRUE(spawned->inbox->finished());
}

}  // namespace
}  // namespace zarn_3d
