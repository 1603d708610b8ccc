// The login scene's server list as the application drives it: the official
// server, private servers looked up by identifier, the chosen server's
// label, and rows the list does not hold.

#include <zarn_3d/app/application.hpp>

#include <gtest/gtest.h>

#include <zarn_client/log.hpp>

#include <kit/app.hpp>

namespace zarn_3d::test {
namespace {

using zarn_client::log::Capture;
using zarn_client::log::Level;
namespace la = ui::login_action;

constexpr std::string_view app_target = "zarn_3d::app";

// Starts the application in the login scene with scripted lookups, so a test decides when and how
// each one is answered. The rows are 0 for the official server, 1 for u-1 and 2 for u-2.
class AppServers : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The identifiers are set before start, so that the login scene's list has them from the
    // beginning.
    lookups->uuids = {"u-1", "u-2"};
    auto o = login_options("10.0.0.1:9999");
    o.server_list = true;
    start(o);
  }
  // Column 0 holds the servers and column 1 their entries, both with the same index. A private row
  // in column 0 starts a lookup; column 1 makes the choice.
  void choose(std::uint64_t column, std::uint64_t index) { app->login_action(la::ServerChosen{column, index}); }
  // Looks up entry `index` and answers with `answer`.
  void look_up(std::uint64_t index, app::PserverAnswer answer) {
    const auto before = lookups->pservers.size();
    choose(0, index);
    // Checks that the row started exactly one lookup and guards the back() below. A failed ASSERT
    // leaves only this helper, not the test that called it.
    ASSERT_EQ(lookups->pservers.size(), before + 1);
    lookups->pservers.back()->push(std::move(answer));
    // A pushed answer has no effect until a frame takes it from the inbox.
    frame(20);
  }
};

TEST_F(AppServers, TheListShowsTheOfficialServerThenTheKeptIdentifiers) {
  EXPECT_FALSE(login().box_shown);
  EXPECT_EQ(login().server_list.servers, (std::vector<std::string>{"天织", "u-1", "u-2"}));
  EXPECT_EQ(login().server_label, "天织 entry 1");
}

TEST_F(AppServers, TheFirstRowOpensItsEntryWhichChoosesTheOfficialServer) {
  Capture capture("info");
  choose(0, 0);
  EXPECT_TRUE(login().server_list.selected);
  EXPECT_EQ(login().server_list.selected_index, 0u);
  // The official server's address was given at the start, so its row is selected at once and no
  // lookup is spawned.
  EXPECT_TRUE(lookups->pservers.empty());
  choose(1, 0);
  EXPECT_TRUE(capture.contains(Level::info, app_target, "server chosen: Official"));
  EXPECT_TRUE(login().box_shown);
  EXPECT_EQ(app->options().server, "10.0.0.1:9999");
}

TEST_F(AppServers, APrivateServerFoundCanBeChosenAndNamesTheLabel) {
  Capture capture("info");
  choose(0, 2);
  EXPECT_EQ(login().message.kind, ui::LoginMessage::Kind::Waiting);
  EXPECT_EQ(login().message.lines, (std::vector<std::string>{"正在获取服务器信息", "请稍候片刻"}));
  EXPECT_EQ(lookups->pserver_names, (std::vector<std::string>{"u-2"}));
  // Until this push the waiting message stays up. The frame after it takes the answer, removes the
  // message and selects row 2.
  lookups->pservers[0]->push(app::PserverFound{"10.9.9.9:55901"});
  frame(20);
  EXPECT_TRUE(capture.contains(Level::info, app_target, "pserver u-2 at 10.9.9.9:55901"));
  EXPECT_FALSE(login().message.shown());
  EXPECT_TRUE(login().server_list.selected);
  EXPECT_EQ(login().server_list.selected_index, 2u);

  // Choosing the entry is what puts the address found into the options, changes the label and
  // brings up the login box.
  choose(1, 2);
  EXPECT_TRUE(capture.contains(Level::info, app_target, "server chosen: Private(\"u-2\")"));
  EXPECT_EQ(app->options().server, "10.9.9.9:55901");
  EXPECT_EQ(login().server_label, "u-2 entry 1");
  EXPECT_TRUE(login().box_shown);

  // Back to the official server.
  choose(1, 0);
  EXPECT_EQ(app->options().server, "10.0.0.1:9999");
  EXPECT_EQ(login().server_label, "天织 entry 1");
}

TEST_F(AppServers, AnEntryNotFoundIsNoChoice) {
  // Entry 1 belongs to u-1, which has not been looked up, so there is no address to use and both
  // the options and the box stay as they were.
  choose(1, 1);
  EXPECT_EQ(app->options().server, "10.0.0.1:9999");
  EXPECT_FALSE(login().box_shown);
}

// A failure kind and the text the player should see for it.
struct FailureCase {
  std::size_t kind;
  std::string_view text;
};

class AppPserverFailures : public AppServers, public testing::WithParamInterface<FailureCase> {};

TEST_P(AppPserverFailures, ShowTheirMessageAndKindsPastTheTableTheLastOne) {
  Capture capture("info");
  look_up(1, app::PserverFailed{GetParam().kind, "no answer"});
  // The lookup's own text goes only to the log, with the identifier; the player is shown the text
  // for the kind.
  EXPECT_TRUE(capture.contains(Level::warn, app_target, "pserver u-1: no answer"));
  EXPECT_EQ(login().message.kind, ui::LoginMessage::Kind::Notice);
  EXPECT_EQ(login().message.lines, (std::vector<std::string>{std::string(GetParam().text)}));
  EXPECT_FALSE(login().server_list.selected);
}

// Kind 77 lies past the table and expects the same text as kind 4, the last one. The names built
// from the kinds must be unique within the suite, so a kind may be listed only once.
INSTANTIATE_TEST_SUITE_P(Kinds, AppPserverFailures,
                         testing::Values(FailureCase{0, "网络问题P1 请稍后再试"}, FailureCase{1, "网络问题P2 请稍后再试"},
                                         FailureCase{2, "UUID不对 或这个服已经不存在"},
                                         FailureCase{3, "这个服当前没有运行 请到服务器页面先开机"},
                                         FailureCase{4, "和服务器的连接中断了"},
                                         FailureCase{77, "和服务器的连接中断了"}),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST_F(AppServers, ALookupThatEndsWithoutAnAnswerIsANetworkFailure) {
  choose(0, 1);
  // Closing without a push leaves no failure kind to go by; the message expected is that of kind
  // 0.
  lookups->pservers[0]->close();
  frame(20);
  EXPECT_EQ(login().message.kind, ui::LoginMessage::Kind::Notice);
  EXPECT_EQ(login().message.lines, (std::vector<std::string>{"网络问题P1 请稍后再试"}));
}

TEST_F(AppServers, RowsAndEntriesPastTheListAreNoRowAndStartNoLookup) {
  // The list has three rows, so 3 is the first index past its end. Both columns are tried with
  // each index.
  for (std::uint64_t index : {3u, 10u, 1000u}) {
    choose(0, index);
    choose(1, index);
  }
  EXPECT_TRUE(lookups->pservers.empty());
  EXPECT_FALSE(login().message.shown());
  EXPECT_FALSE(login().server_list.selected);
  EXPECT_EQ(app->options().server, "10.0.0.1:9999");
}

TEST_F(AppServers, BackToTheLoginInTheLoginSceneOnlyChangesTheMessage) {
  // Kept only to compare addresses: the same window object and a single scene made show that the
  // login scene was not built anew.
  auto* window = &login();
  app->back_to_login("one line");
  EXPECT_EQ(&login(), window);
  EXPECT_EQ(scenes->made.size(), 1u);
  EXPECT_EQ(login().message.lines, (std::vector<std::string>{"one line"}));
  // With no message given, the one on show is taken away.
  app->back_to_login(std::nullopt);
  EXPECT_FALSE(login().message.shown());
}

TEST(ServerNames, AListOfFifteenIdentifiersShowsTheFirstNine) {
  ScriptedLookups lookups;
  // g++ 12 warns wrongly here (GCC bug 105329): the inlined std::string
  // replace that puts a one-letter literal in front looks to it like an
  // overlapping memcpy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (int i = 0; i < 15; ++i) lookups.uuids.push_back("u" + std::to_string(i));
#pragma GCC diagnostic pop
  auto names = app::server_names(lookups);
  // server_names does not shorten anything: the official name and 15 identifiers make 16. The cut
  // to ten rows happens in set_servers.
  ASSERT_EQ(names.size(), 16u);
  EXPECT_EQ(names[0], "天织");
  ui::ServerList list;
  list.set_servers(names);
  EXPECT_EQ(list.servers.size(), 10u);
  // Identifiers count from u0 here and the official name takes row 0, so row 1 is u0 and the last
  // row, 9, is u8.
  EXPECT_EQ(list.servers[9], "u8");
}

}  // namespace
}  // namespace zarn_3d::test
