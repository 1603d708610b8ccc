/*
 * Checks how a private server's address is looked up by identifier. A lookup picks the discovery
 * address from a file in its folder or by resolving a host name, sends the identifier, and turns
 * the reply into an address or a Failure; the worker variants do the same on a thread and post the
 * result to an inbox. The parsing tests use plain text, while the fixture runs a local
 * DiscoveryService, so a test queues its replies and points the lookup at the service before
 * asking.
 */
#include <zarn_3d/core/online/pserver.hpp>

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>


#include <kit/address_line.hpp>
#include <kit/discovery_service.hpp>

#include "../temp_dir.hpp"

namespace zarn_3d {
namespace {

using namespace std::chrono_literals;
using pserver::Failure;
using pserver::Outcome;
using test::DiscoveryService;
using testing::TempDir;
using Level = zarn_client::log::Level;

// One reply text and what reading it must give; the table below serves both the parser test and
// the test over the wire.
struct ReplyCase {
  std::string_view text;
  Outcome outcome;
};

// A reply is address, port and code, split at '|'. A code other than 99 refuses, even an empty
// one, but a code that is left out altogether is accepted. Port 404 then means not found. Spaces
// around a field and a plus sign are tolerated, further fields are ignored, and a host name or a
// port beyond 65535 counts as a connection failure.
const ReplyCase reply_cases[] = {
    {"1.2.3.4|55901|99", "1.2.3.4:55901"},
    {"1.2.3.4|55901", "1.2.3.4:55901"},
    {"1.2.3.4|55901|98", std::unexpected(Failure::Refused)},
    {"1.2.3.4|404|99", std::unexpected(Failure::NotFound)},
    {"1.2.3.4|404|98", std::unexpected(Failure::Refused)},  // the code decides first
    {"1.2.3.4|404", std::unexpected(Failure::NotFound)},
    {"game.example.org|55901|99", std::unexpected(Failure::Connection)},
    {" 1.2.3.4 |\t+55901 | 99 |later|fields", "1.2.3.4:55901"},
    {"1.2.3.4|0|99", "1.2.3.4:0"},
    {"1.2.3.4|65535|99", "1.2.3.4:65535"},
    {"1.2.3.4|65536|99", std::unexpected(Failure::Connection)},
    {"1.2.3.4|-1|99", std::unexpected(Failure::Connection)},
    {"1.2.3.4||99", std::unexpected(Failure::Connection)},
    {"1.2.3.4|55901|", std::unexpected(Failure::Refused)},
    {"1.2.3.4|55901|ok", std::unexpected(Failure::Refused)},
    {"1.2.3.4", std::unexpected(Failure::Connection)},
    {"", std::unexpected(Failure::Connection)},
};

TEST(PserverReply, Fields) {
  for (const auto& c : reply_cases) EXPECT_EQ(pserver::read_reply(c.text), c.outcome) << c.text;
}

// Only the characters and the length count, not the usual grouping: letters, digits and hyphens,
// from 1 to 40 of them. An underscore, a space or non-ASCII text fails.
TEST(PserverUuid, Identifiers) {
  EXPECT_TRUE(pserver::is_uuid("0f3c2a9e-77b1-4c1e-9d55-4a1f2b3c4d5e"));
  EXPECT_TRUE(pserver::is_uuid(std::string(40, 'a')));
  EXPECT_FALSE(pserver::is_uuid(std::string(41, 'a')));
  EXPECT_FALSE(pserver::is_uuid(""));
  EXPECT_FALSE(pserver::is_uuid("abc_def"));
  EXPECT_FALSE(pserver::is_uuid("abc def"));
  EXPECT_FALSE(pserver::is_uuid("天织"));
}

TEST(PserverUuid, TheListFile) {
  TempDir dir;
  zarn_client::log::Capture logs;
  const std::string forty(40, 'b'), forty_one(41, 'c');
  // The byte order mark is a literal of its own because a hex escape takes in all the hex digits
  // that follow, so the f of "first" would otherwise become part of \xBF.
  const auto file = dir.write("skyloom-uuids.txt", "\xEF\xBB\xBF"
                                                   "first-1\r\n"
                                                   "\n"
                                                   "  second  \n"
                                                   "first-1\n" +
                                                       forty + "\n" + forty_one + "\nnot valid!\x01\nlast");
  // Line ends of both kinds, blank lines and outer spaces vanish, the repeated first-1 is kept
  // once in its first place, and the last line needs no newline. Rejected lines are logged, with
  // control characters escaped.
  EXPECT_EQ(pserver::read_uuid_list(file), (std::vector<std::string>{"first-1", "second", forty, "last"}));
  EXPECT_EQ(logs.messages(pserver::log_target),
            (std::vector<std::string>{fmt::format("{}: not a UUID: {}", file.string(), std::string(41, 'c')),
                                      fmt::format("{}: not a UUID: not valid!\\x01", file.string())}));
}

// A missing file and a path that is a directory both give an empty list, and neither logs
// anything.
TEST(PserverUuid, AnUnreadableFileIsAnEmptyList) {
  TempDir dir;
  zarn_client::log::Capture logs;
  EXPECT_TRUE(pserver::read_uuid_list(dir / "skyloom-uuids.txt").empty());
  EXPECT_TRUE(pserver::read_uuid_list(dir.path()).empty());
  EXPECT_TRUE(logs.records().empty());
}

// A discovery whose address file names the test's service.
class PserverFind : public ::testing::Test {
 protected:
  // Writes the address file and takes over the service's port. The port is copied into the
  // Discovery when how() runs, so this call has to come first.
  void point_at(const DiscoveryService& service) {
    dir.write("pserver-metainfo.txt", test::address_line(service.address()) + "\n");
    port = service.port();
  }
  pserver::Discovery how() const {
    pserver::Discovery d;
    d.folder = dir.path();
    d.port = port;
    // Resolving fails by default, so a test that falls through to the host name by mistake gets an
    // error and does not reach out to a real name server.
    d.resolve = [](const std::string& host) -> std::expected<std::vector<std::string>, std::string> {
      return std::unexpected("no resolving " + host + " in tests");
    };
    return d;
  }

  TempDir dir;
  std::uint16_t port = pserver::discovery_port;
  zarn_client::log::Capture logs;
};

// Runs the same table through a socket: framing, request and reply have to give the outcomes that
// read_reply gives on the bare text.
TEST_F(PserverFind, TheRepliesOverTheWire) {
  DiscoveryService service(11);
  point_at(service);
  // All the replies are queued before the first lookup, and the lookups below take them in the
  // same order.
  for (const auto& c : reply_cases) service.reply(DiscoveryService::framed(c.text));
  std::size_t n = 0;
  for (const auto& c : reply_cases) {
    EXPECT_EQ(pserver::find_pserver(how(), "abc-1"), c.outcome) << c.text;
    // Waits until n requests have arrived and looks at the latest. The request is the identifier
    // with x1 in front, so abc-1 goes out as x1abc-1.
    EXPECT_EQ(service.wait_requests(++n).back(), "x1abc-1");
  }
  EXPECT_TRUE(logs.contains(Level::info, pserver::log_target, "pserver abc-1 found"));
  EXPECT_TRUE(logs.contains(Level::warn, pserver::log_target,
                            "UUID server: a reply that does not read (25 bytes)"));  // game.example.org
}

// An empty identifier is not turned away before sending, and a good reply to it still counts.
TEST_F(PserverFind, AnEmptyIdentifierSendsOnlyX1) {
  DiscoveryService service(12);
  point_at(service);
  service.reply(DiscoveryService::framed("1.2.3.4|55901|99"));
  EXPECT_EQ(pserver::find_pserver(how(), ""), "1.2.3.4:55901");
  EXPECT_EQ(service.wait_requests(1), (std::vector<std::string>{"x1"}));
}

TEST_F(PserverFind, AReplyOf1024BytesIsReadAndOf1025Refused) {
  DiscoveryService service(13);
  point_at(service);
  // The head ends in '|', so the padding falls into a fourth field that the parser ignores. Both
  // replies would read as the same address, and only their length, 1024 against 1025, decides the
  // outcome.
  const std::string head = "1.2.3.4|55901|99|";
  service.reply(DiscoveryService::framed(head + std::string(1024 - head.size(), 'z')));
  service.reply(DiscoveryService::framed(head + std::string(1025 - head.size(), 'z')));
  EXPECT_EQ(pserver::find_pserver(how(), "abc"), "1.2.3.4:55901");
  EXPECT_EQ(pserver::find_pserver(how(), "abc"), std::unexpected(Failure::Connection));
  EXPECT_TRUE(logs.contains(Level::warn, pserver::log_target, "UUID server: reply of 1025 bytes"));
}

// The text alone has 16 bytes, so cutting after 1 or after 9 bytes leaves the reply incomplete
// either way. Both cuts must give the same failure and the same warning, hence the count of 2.
TEST_F(PserverFind, APeerThatClosesEarly) {
  DiscoveryService service(14);
  point_at(service);
  const auto whole = DiscoveryService::framed("1.2.3.4|55901|99");
  service.reply_and_close(whole.substr(0, 1));
  service.reply_and_close(whole.substr(0, 9));
  EXPECT_EQ(pserver::find_pserver(how(), "abc"), std::unexpected(Failure::Connection));
  EXPECT_EQ(pserver::find_pserver(how(), "abc"), std::unexpected(Failure::Connection));
  EXPECT_EQ(logs.count(pserver::log_target, "UUID server: reading: the connection closed before the reply's end"), 2u);
}

// The caller sees the same Failure::Connection as for a closed or refused connection; only the log
// line tells the timeout apart.
TEST_F(PserverFind, ASilentPeerTimesOut) {
  DiscoveryService service(15);
  point_at(service);
  service.stay_silent();
  auto d = how();
  // Keeps the test short, as the service will not answer at all.
  d.timeout = 20ms;
  EXPECT_EQ(pserver::find_pserver(d, "abc"), std::unexpected(Failure::Connection));
  EXPECT_TRUE(logs.contains(Level::warn, pserver::log_target, "UUID server: reading: Connection timed out"));
}

TEST_F(PserverFind, NobodyListening) {
  test::DeadPort dead;
  // No newline follows the address here, unlike in point_at, so this also shows that an
  // unterminated line is read.
  dir.write("pserver-metainfo.txt", test::address_line("127.0.0.1"));
  port = dead.port();
  EXPECT_EQ(pserver::find_pserver(how(), "abc"), std::unexpected(Failure::Connection));
  EXPECT_TRUE(logs.contains(Level::warn, pserver::log_target,
                            "UUID server: 127.0.0.1:" + std::to_string(dead.port()) + ": Connection refused"));
}

// With no address file in the folder the lookup asks the resolver and uses the first address it
// returns, the one the service listens on.
TEST_F(PserverFind, WithoutAnAddressFileTheHostIsResolved) {
  DiscoveryService service(17);
  service.reply(DiscoveryService::framed("5.6.7.8|1234|99"));
  port = service.port();
  auto d = how();
  d.host = "discovery.test";
  d.resolve = [&](const std::string& host) -> std::expected<std::vector<std::string>, std::string> {
    EXPECT_EQ(host, "discovery.test");
    return std::vector<std::string>{service.address(), "127.0.0.99"};
  };
  EXPECT_EQ(pserver::find_pserver(d, "abc"), "5.6.7.8:1234");

  // A line in the file that is no address is no address file.
  dir.write("pserver-metainfo.txt", "garbage\n");
  // The garbage line must not stop the lookup: it resolves the host again and gets the same
  // answer.
  EXPECT_EQ(pserver::find_pserver(d, "abc"), "5.6.7.8:1234");
}

// Three ways to end without an address: no host name, a resolver that fails, and one that succeeds
// with an empty list. The first two log their own cause before the common last warning, and the
// third logs only the common one.
TEST_F(PserverFind, NoDiscoveryAddressAtAll) {
  struct Case {
    std::string host;
    std::vector<std::string> resolved;
    std::vector<std::string> warnings;
  } cases[] = {
      {"", {}, {"no discovery host in this build", "no IP for the UUID server"}},
      {"discovery.test", {}, {"cannot resolve discovery.test: no resolving discovery.test in tests",
                              "no IP for the UUID server"}},
  };
  for (const auto& c : cases) {
    // The capture lives as long as the fixture, so without this the second case would also see the
    // first one's warnings.
    logs.clear();
    auto d = how();
    d.host = c.host;
    EXPECT_EQ(pserver::find_pserver(d, "abc"), std::unexpected(Failure::NoDiscoveryAddress)) << c.host;
    EXPECT_EQ(logs.messages(pserver::log_target), c.warnings) << c.host;
  }
  // Resolving to no IPv4 address at all.
  logs.clear();
  auto d = how();
  d.host = "discovery.test";
  d.resolve = [](const std::string&) -> std::expected<std::vector<std::string>, std::string> { return {}; };
  EXPECT_EQ(pserver::find_pserver(d, "abc"), std::unexpected(Failure::NoDiscoveryAddress));
  EXPECT_EQ(logs.messages(pserver::log_target), (std::vector<std::string>{"no IP for the UUID server"}));
}

// With no built-in host, a lookup depends on the address file. Both file names are taken relative
// to the working directory given in the environment.
TEST(PserverSettings, TheBuildNamesNoDiscoveryHost) {
  EXPECT_EQ(pserver::built_in_host(), "");
  TempDir dir;
  paths::Env env;
  env.working_dir = dir.path();
  EXPECT_EQ(pserver::discovery(env).address_file(), dir / "pserver-metainfo.txt");
  EXPECT_EQ(pserver::uuid_file(env), dir / "skyloom-uuids.txt");
}

TEST_F(PserverFind, BothWorkersSendOnce) {
  DiscoveryService service(18);
  point_at(service);
  service.reply(DiscoveryService::framed("1.2.3.4|55901|99"));
  service.reply(DiscoveryService::framed("1.2.3.4|404|99"));

  auto whole = pserver::spawn_pserver_lookup(how(), "abc");
  ASSERT_TRUE(whole);
  // Joining first makes sure that the worker has posted its result, since try_take does not wait
  // for one.
  whole->thread.join();
  EXPECT_EQ(whole->inbox->try_take(), Outcome("1.2.3.4:55901"));
  EXPECT_TRUE(whole->inbox->finished());

  auto address = pserver::spawn_pserver_address_lookup(how(), "abc");
  ASSERT_TRUE(address);
  address->thread.join();
  // The outer optional is filled and the inner one is empty: the worker did answer, but 404 means
  // there is no address. An empty outer optional would mean that nothing had been posted.
  EXPECT_EQ(address->inbox->try_take(), std::optional<std::optional<std::string>>(std::in_place));
  EXPECT_TRUE(address->inbox->finished());
}

TEST_F(PserverFind, StoppingTheWorkerEndsItsWaitForTheReply) {
  DiscoveryService service(19);
  point_at(service);
  service.stay_silent();
  auto d = how();
  // Far longer than a test may run, so the join below can only return in time if the stop request
  // interrupts the wait.
  d.timeout = std::chrono::hours(1);
  auto spawned = pserver::spawn_pserver_lookup(d, "abc");
  ASSERT_TRUE(spawned);
  // Holds back the stop until the service has received something, so that it meets a worker which
  // has already connected and begun to send.
  service.wait_received(1);
  spawned->thread = {};  // asks for the stop and joins: at once, not after the hour
  EXPECT_TRUE(spawned->inbox->finished());
}

// The starter is passed in, which lets the test refuse the thread without using up system
// resources. Its error text must reach the caller unchanged.
TEST_F(PserverFind, AWorkerThatCannotStart) {
  const worker::Starter refuse = [](std::string_view, worker::Body) -> std::expected<std::jthread, std::string> {
    return std::unexpected(std::string("Resource temporarily unavailable"));
  };
  EXPECT_EQ(pserver::spawn_pserver_lookup(how(), "abc", refuse).error(), "Resource temporarily unavailable");
}

}  // namespace
}  // namespace zarn_3d
