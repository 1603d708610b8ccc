// The application's frame against a client on the manual clock: the fixed
// steps, the address lookups, the scene changes of every connection status,
// the events kept for the world, the system menu and what scenes ask for.

#include <zarn_3d/app/application.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <zarn_client/log.hpp>

#include <kit/app.hpp>

namespace zarn_3d::test {
namespace {

using namespace std::chrono_literals;
using app::MenuAction;
using Kind = app::Scene::Kind;
using Status = client::ConnectionStatus::Kind;
using zarn_client::log::Capture;
using zarn_client::log::Level;
using Connector = support::ScriptedConnector;
namespace la = ui::login_action;

// The application runs here among scripted lookups, connectors and scenes, and the tests drive it
// frame by frame. A test puts a request, a lookup answer or a server message in place, then runs
// frames until the application has taken it. The expectations read the application's state, the
// captured log and what the scenes recorded. Tests on AppFrame work without a game server; those
// on AppSession log in to one on the loopback, and most go on into a world.
constexpr std::string_view app_target = "zarn_3d::app";

class AppFrame : public AppFixture {
 protected:
  std::vector<std::string> message() { return login().message.lines; }
  // A file that cannot be opened gives an empty string instead of an error, so a missing file
  // shows up as a failed search in the caller.
  std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The two lists run in parallel: ticks[i] belongs to frames[i], so both need the same length.
struct TickCase {
  const char* name;
  std::vector<float> frames;  // dt of each frame, ms
  std::vector<int> ticks;     // steps each frame runs
  float carried;              // what the accumulator holds after the last
};

class AppTicks : public AppFrame, public testing::WithParamInterface<TickCase> {};

TEST_P(AppTicks, TakesWholeStepsOfAtMostHalfASecond) {
  const auto& c = GetParam();
  start(login_options());
  float clock = 0;
  for (std::size_t i = 0; i < c.frames.size(); ++i) {
    const int before = scenes->ticks;
    frame(c.frames[i]);
    clock += c.frames[i];
    EXPECT_EQ(scenes->ticks - before, c.ticks[i]) << "frame " << i;
  }
  // The clock counts the full time of every frame, also the part the steps drop: after the one
  // second stall it reads 1000, though only 500 ms went into the steps.
  EXPECT_FLOAT_EQ(app->clock_ms(), clock);
  EXPECT_FLOAT_EQ(app->tick_acc_ms(), c.carried);
}

// A step is 40 ms. The 1000 ms stall is cut to 500, which gives 12 steps (480 ms) and carries 20;
// 20 more then complete a step. With frames of 16 ms the sum reaches 48 in the third frame, runs a
// step and keeps 8, and reaches 40 again in the fifth.
INSTANTIATE_TEST_SUITE_P(Frames, AppTicks,
                         testing::Values(TickCase{"OneSecondStall", {1000}, {12}, 20},
                                         TickCase{"JustShortThenOne", {39, 1}, {0, 1}, 0},
                                         TickCase{"CarryCompletesAStep", {1000, 20}, {12, 1}, 0},
                                         TickCase{"SteadyFrames", {16, 16, 16, 16, 16}, {0, 0, 1, 0, 1}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the server's address

TEST_F(AppFrame, LoggingInBeforeTheAddressIsKnownSaysToWait) {
  auto o = login_options("");
  o.look_up_address = true;
  start(o);
  ASSERT_EQ(lookups->address.size(), 1u);
  app->login_action(la::Login{"acc", "pw"});
  EXPECT_EQ(message(), (std::vector<std::string>{"正在获取服务器地址，请稍候"}));
  EXPECT_FALSE(app->session().connected());

  // The answer is only queued by the push. The frame after it lets the application take it, so the
  // second login meets a failed lookup and no longer a pending one.
  lookups->address[0]->push(app::AddressFailed{});
  frame(20);
  app->login_action(la::Login{"acc", "pw"});
  EXPECT_EQ(message(), (std::vector<std::string>{"无法获取服务器地址，请检查网络，稍后再试"}));
  EXPECT_FALSE(app->session().connected());
}

TEST_F(AppFrame, AnAutomaticLoginConnectsInTheFrameTheAddressArrives) {
  Capture capture("info");
  auto o = login_options("");
  o.look_up_address = true;
  o.username = "acc";
  o.password = "pw";
  start(o);
  // The connection's outcome is scripted before the address is there, because the connect happens
  // in the same frame that takes the address. The two frames before the push show that the account
  // alone starts nothing.
  connector->script(Connector::connects());
  frame(20);
  frame(20);
  EXPECT_FALSE(app->session().connected());
  lookups->address[0]->push(app::AddressFound{"10.0.0.7:9999"});
  frame(20);
  EXPECT_TRUE(app->session().connected());
  EXPECT_EQ(app->options().server, "10.0.0.7:9999");
  EXPECT_TRUE(capture.contains(Level::info, app_target, "server at 10.0.0.7:9999"));
  EXPECT_EQ(message(), (std::vector<std::string>{"Connecting", "Please wait"}));
  EXPECT_EQ(login().message.kind, ui::LoginMessage::Kind::Waiting);
}

TEST_F(AppFrame, AnOfflineStartOpensItsWorldWithoutKeptStateOrLogin) {
  auto o = login_options();
  // The account is filled in on purpose: an offline spot has to win over an automatic login, so no
  // login window exists and the connector is never asked.
  o.offline = args::OfflineSpot{2, 130, 125};
  o.username = "acc";
  o.password = "pw";
  start(o);
  ASSERT_EQ(scene_kind(), Kind::World);
  EXPECT_EQ(app->scene().world()->map, 2);
  EXPECT_EQ(app->login_window(), nullptr);
  frame(20);
  frame(20);
  EXPECT_FALSE(app->session().connected());
  EXPECT_EQ(connector->attempts(), 0u);
}

TEST_F(AppFrame, TheCursorsAreKeptAcrossSceneChanges) {
  start(login_options());
  // This is called directly, without changing the scene, so that only the keep flag decides which
  // textures survive.
  texture::free_scene_textures(ctx->textures, ctx->gfx);
  for (auto path : texture::cursor_paths) {
    const auto* entry = ctx->textures.find(path);
    // A missing entry ends the test here, before the next line reads through the pointer.
    ASSERT_NE(entry, nullptr) << path;
    EXPECT_TRUE(entry->loaded && entry->keep) << path;
  }
  // The login window's pictures are the scene's own.
  EXPECT_EQ(ctx->textures.find(ui::login_paths::box), nullptr);
}

// ---- statuses 4 and 5 without a game server

TEST_F(AppFrame, AConnectThatFailsGoesBackToTheLoginWithItsMessage) {
  Capture capture("info");
  start(login_options("test:1"));
  // The refusal is scripted before the login, since the attempt the login starts uses it up.
  connector->script(Connector::fails("refused"));
  app->login_action(la::Login{"acc", "pw"});
  ASSERT_TRUE(run_until([&] { return login().message.kind == ui::LoginMessage::Kind::Notice; }));
  EXPECT_EQ(message(), (std::vector<std::string>{"无法连接服务器"}));
  EXPECT_FALSE(app->session().connected());
  EXPECT_TRUE(capture.contains(Level::info, app_target, "session ended: connect test:1: refused"));
}

// An answer alone does not mean a reconnect: the address that has just refused counts as no
// change, so SameAddress has an answer and still expects none.
struct RetryCase {
  const char* name;
  std::optional<std::string> answer;  // none: the lookup fails
  bool reconnects;
};

class AppRetry : public AppFrame, public testing::WithParamInterface<RetryCase> {};

// A looked-up address that refuses is fetched once more: a new address is
// tried with the same account, anything else ends at the login.
TEST_P(AppRetry, ALookedUpServerThatRefusesIsFetchedOnceMore) {
  const auto& c = GetParam();
  Capture capture("info");
  auto o = login_options("");
  o.look_up_address = true;
  start(o);
  lookups->address[0]->push(app::AddressFound{"10.0.0.1:9999"});
  frame(20);
  // Two refusals are scripted, but only the Moved case uses the second. In the other cases the
  // attempts stay at 1, which shows that no further connect was made.
  connector->script(Connector::fails("refused"));
  connector->script(Connector::fails("refused again"));
  app->login_action(la::Login{"acc", "pw"});
  ASSERT_TRUE(run_until([&] { return lookups->retries.size() == 1; }));
  EXPECT_TRUE(capture.contains(Level::info, app_target,
                               "session ended: connect 10.0.0.1:9999: refused; fetching the server's address again"));
  EXPECT_FALSE(app->session().connected());

  if (c.answer) {
    lookups->retries[0]->push(app::AddressFound{*c.answer});
  } else {
    lookups->retries[0]->push(app::AddressFailed{});
  }
  frame(20);
  if (c.reconnects) {
    EXPECT_TRUE(capture.contains(Level::info, app_target, "server moved to " + *c.answer));
    EXPECT_EQ(app->options().server, *c.answer);
    ASSERT_TRUE(run_until([&] { return connector->attempts() == 2; }));
    EXPECT_EQ(connector->servers_asked().back(), *c.answer);
    // The second refusal is not fetched again: one re-fetch a login.
    ASSERT_TRUE(run_until([&] { return login().message.kind == ui::LoginMessage::Kind::Notice; }));
    EXPECT_EQ(lookups->retries.size(), 1u);
  } else {
    EXPECT_FALSE(app->session().connected());
    EXPECT_EQ(connector->attempts(), 1u);
  }
  EXPECT_EQ(message(), (std::vector<std::string>{"无法连接服务器"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, AppRetry,
                         testing::Values(RetryCase{"Moved", "10.0.0.2:9999", true},
                                         RetryCase{"SameAddress", "10.0.0.1:9999", false},
                                         RetryCase{"LookupFailed", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the messages of a session's end

TEST(ConnectionMessages, EveryEndReasonHasItsTextAndNoIndexReadsPastTheTable) {
  using R = client::EndReason;
  // The value 200 matches no enumerator and stands for a reason the table does not know; it has to
  // get the same text as Other.
  const std::vector<std::pair<R, std::string_view>> cases{
      {R::ConnectFailed, "无法连接服务器"},    {R::AlreadyConnected, "账号已在线"},
      {R::ServerFull, "服务器已满"},           {R::LoggedInElsewhere, "账号在别处登录"},
      {R::KickedByGm, "已被 GM 踢出"},         {R::WrongPassword, "密码错误"},
      {R::NoSuchAccount, "账号不存在"},        {R::AccountBlocked, "账号已被封停"},
      {R::ClientVersion, "客户端版本与服务器不符"}, {R::EnterTimedOut, "进入游戏多次超时"},
      {R::Other, "和服务器的连接中断了"},      {static_cast<R>(200), "和服务器的连接中断了"},
  };
  for (const auto& [reason, text] : cases) {
    EXPECT_EQ(app::connection_message(app::message_index(reason)), text) << static_cast<int>(reason);
  }
  // No reason in the cases above leads to this text, so it is checked by its index.
  EXPECT_EQ(app::connection_message(1), "连接中断 客户端/服务器不匹配");
  // Index 12 is the first one to fall back to the general text, and 100000 shows that the fallback
  // holds for large values as well. The messages for kinds below do the same from 4 on.
  for (std::size_t index : {12u, 13u, 255u, 100000u}) {
    EXPECT_EQ(app::connection_message(index), "和服务器的连接中断了") << index;
  }
  EXPECT_EQ(app::pserver_message(3), "这个服当前没有运行 请到服务器页面先开机");
  for (std::size_t kind : {4u, 9u, 1000u}) EXPECT_EQ(app::pserver_message(kind), "和服务器的连接中断了") << kind;
}

// ---- through a whole login on the loopback game server

class AppSession : public AppFrame {
 protected:
  void SetUp() override {
    AppFrame::SetUp();
    // A fatal failure or a skip in the base SetUp leaves only that function, so it is checked here
    // before the game server is set up on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    use_game_server();
  }
  // Logs in to the character list of one character, alice.
  void to_character_list(start::StartOptions o = login_options()) {
    start(std::move(o));
    app->login_action(la::Login{"acc", "pw"});
    ASSERT_TRUE(serve_character_list(0, "alice"));
  }
  void enter_world(std::uint8_t map) {
    // The request is set before the world is served: the scene hands it over in a later frame, and
    // the server has nobody to let in until the application has asked to enter.
    scenes->next_requests = app::SceneRequests{.character = app::character_action::Enter{"alice"}};
    ASSERT_TRUE(serve_world(0, map));
  }
  void request(app::SceneRequests r) {
    // One frame is enough for the application to take the request, so callers can check its
    // effects right after this returns.
    scenes->next_requests = std::move(r);
    frame(20);
  }
};

TEST_F(AppSession, TheStatusesMoveThroughTheScenes) {
  Capture capture("info");
  to_character_list();
  EXPECT_TRUE(capture.contains(Level::info, app_target, "at the character list"));
  EXPECT_EQ(scenes->characters, (std::vector<std::string>{"alice"}));

  enter_world(3);
  EXPECT_TRUE(scenes->entering);
  EXPECT_TRUE(capture.contains(Level::info, app_target, "in the world, map 3"));
  EXPECT_EQ(scenes->world_maps, (std::vector<std::uint8_t>{3}));
  // The same map again makes no new world.
  frame(20);
  EXPECT_EQ(scenes->world_maps.size(), 1u);

  // The move goes from map 3 to map 7 within the same session. It makes a second World directly,
  // with no other scene between the two, as the list of scenes made confirms at the end.
  server->send(0, server->codec().c3(body::moved(true, 7, 170, 120)));
  ASSERT_TRUE(run_until([&] { return scenes->world_maps.size() == 2; }));
  EXPECT_EQ(scenes->world_maps[1], 7);
  EXPECT_TRUE(capture.contains(Level::info, app_target, "in the world, map 7"));
  EXPECT_EQ(scenes->made, (std::vector<Kind>{Kind::LoginBackground, Kind::Character, Kind::World, Kind::World}));
}

TEST_F(AppSession, ANewWorldKeepsTheTexturesItLoadedAsItWasMade) {
  // This picture is not among the kept ones, so it would not survive a release of scene textures.
  // Finding it after the entry proves that the character scene's textures were released before the
  // new world loaded its own.
  scenes->texture = std::string(ui::login_paths::box);
  to_character_list();
  enter_world(3);
  EXPECT_NE(ctx->textures.find(*scenes->texture), nullptr) << "freed with the character scene's";
}

TEST_F(AppSession, AWrongPasswordStopsTheClientWithItsMessage) {
  Capture capture("info");
  start(login_options());
  app->login_action(la::Login{"acc", "pw"});
  // The server may answer only once the login frame has arrived, so the test waits for it before
  // sending the result.
  ASSERT_TRUE(run_until([&] { return has_frame(0, 0xF1); }));
  server->send(0, server->codec().c1(body::login_result(0)));
  ASSERT_TRUE(run_until([&] { return login().message.kind == ui::LoginMessage::Kind::Notice; }));
  EXPECT_EQ(message(), (std::vector<std::string>{"密码错误"}));
  EXPECT_TRUE(capture.contains(Level::warn, app_target, "client stopped: wrong password"));
  EXPECT_FALSE(app->session().connected());
}

TEST_F(AppSession, AClientStoppedWithoutAReasonOrAChoiceSaysTheConnectionWasLost) {
  to_character_list();
  // The client is stopped directly, past the menu, so there is neither an end reason nor a pending
  // choice to pick a message from, and the general text is used.
  app->session().quit();
  ASSERT_TRUE(run_until([&] { return scene_kind() == Kind::LoginBackground; }));
  EXPECT_EQ(message(), (std::vector<std::string>{"和服务器的连接中断了"}));
}

TEST_F(AppSession, EventsBeforeTheWorldReachItsFirstFrameNewestFifty) {
  to_character_list();
  // g++ 12 warns wrongly here (GCC bug 105329): the inlined std::string
  // replace that puts a one-letter literal in front looks to it like an
  // overlapping memcpy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (int i = 0; i < 60; ++i) server->send(0, server->codec().c1(body::notice("n" + std::to_string(i))));
#pragma GCC diagnostic pop
  // The notices may arrive spread over several frames, so the test waits for the last one sent.
  // The emptiness check comes first because back() needs at least one element.
  ASSERT_TRUE(run_until([&] {
    const auto& p = app->pending_events();
    const auto* last = p.empty() ? nullptr : std::get_if<client::event::ServerNotice>(&p.back());
    return last && last->text == "n59";
  }));
  EXPECT_EQ(app->pending_events().size(), app::most_pending_events);

  enter_world(0);
  ASSERT_FALSE(scenes->world_events.empty());
  const auto& first = scenes->world_events.front();
  // The newest fifty come first, in order (an event of the entry itself
  // may have been kept among them when it came a frame early).
  std::vector<std::string> notices;
  for (const auto& e : first) {
    if (auto* n = std::get_if<client::event::ServerNotice>(&e)) notices.push_back(n->text);
  }
  // Of n0 to n59 the newest fifty are n10 to n59. If an event of the entry was kept as well, it
  // pushes out the oldest notice and 49 remain, n11 to n59. The index below covers both: 60 - 50 +
  // 0 = 10 and 60 - 49 + 0 = 11.
  ASSERT_GE(notices.size(), 49u);
  ASSERT_LE(notices.size(), 50u);
  for (std::size_t i = 0; i < notices.size(); ++i) {
    EXPECT_EQ(notices[i], "n" + std::to_string(60 - notices.size() + i)) << i;
    EXPECT_TRUE(std::holds_alternative<client::event::ServerNotice>(first[i])) << i;
  }
  // The world's own events follow them, the world entry among them.
  ASSERT_TRUE(run_until([&] {
    return std::ranges::any_of(scenes->world_events, [](const auto& frame_events) {
      return std::ranges::any_of(frame_events, [](const client::ClientEvent& e) {
        return std::holds_alternative<client::event::EnteredWorld>(e);
      });
    });
  }));
  // Kept events are handed over once; any left here would reach the world a second time.
  EXPECT_TRUE(app->pending_events().empty());
}

TEST_F(AppSession, ExitGameFromTheWorldEndsTheGameOnceTheClientStopped) {
  Capture capture("info");
  to_character_list();
  enter_world(0);
  request({.menu = MenuAction::ExitGame});
  EXPECT_TRUE(capture.contains(Level::info, app_target, "menu: exit game"));
  EXPECT_EQ(app->pending_menu(), MenuAction::ExitGame);
  // The client says goodbye and waits for the server to close.
  ASSERT_TRUE(run_until([&] { return sent_quit(0); }));
  frame(20);
  // Having sent the goodbye is not enough: the game ends only after the server has closed the
  // connection.
  EXPECT_FALSE(app->quit());
  server->close(0);
  ASSERT_TRUE(run_until([&] { return app->quit(); }));
  EXPECT_TRUE(capture.contains(Level::info, app_target, "the game ends"));
  EXPECT_FALSE(app->session().connected());
}

TEST_F(AppSession, BackToTheCharacterListThenExitStillExits) {
  to_character_list();
  enter_world(0);
  // The count is taken before the first choice, so the difference shows that the repeated choice
  // started no second task, whatever the login had started earlier.
  const auto tasks = app->session().tasks_started();
  request({.menu = MenuAction::BackToCharacterList});
  EXPECT_EQ(app->pending_menu(), MenuAction::BackToCharacterList);
  EXPECT_EQ(app->session().tasks_started(), tasks + 1);
  // A second choice of the same does nothing.
  request({.menu = MenuAction::BackToCharacterList});
  EXPECT_EQ(app->session().tasks_started(), tasks + 1);

  request({.menu = MenuAction::ExitGame});
  // The exit replaces the pending way back to the list; otherwise the list's arrival would end in
  // the character scene with the game still running.
  EXPECT_EQ(app->pending_menu(), MenuAction::ExitGame);
  // Whichever of the two reaches the client first, the game ends.
  ASSERT_TRUE(run_until_closing_on_quit(0, [&] { return app->quit(); }));
}

TEST_F(AppSession, TheCharacterListArrivingOnTheWayOutDoesNotCancelTheExit) {
  to_character_list();
  enter_world(0);
  request({.menu = MenuAction::BackToCharacterList});
  ASSERT_TRUE(run_until([&] { return frames_of(0, 0xF1) >= 2; }));  // the leave
  // The server lets the hero go back to the list before the application
  // has seen it, and the exit is chosen meanwhile.
  server->send(0, server->codec().c3(body::back_to_list()));
  // This waits on io alone and runs no frame of the application. The client moves on to
  // ChoosingCharacter while the application still shows the world, which is the gap the test
  // needs. The third 0xF3 frame follows the first list request and the entry.
  ASSERT_TRUE(support::run_until(io, [&] { return frames_of(0, 0xF3) >= 3; }));  // the list asked again
  server->send(0, server->codec().c1(body::character_list("alice", 10, 0x20)));
  ASSERT_TRUE(support::run_until(io, [&] { return status() == Status::ChoosingCharacter; }));
  app->menu_action(MenuAction::ExitGame);
  EXPECT_EQ(app->pending_menu(), MenuAction::ExitGame);
  ASSERT_TRUE(run_until([&] { return app->quit(); }));
  // The exit ends the game where it stands, without passing through the login scene on the way.
  EXPECT_NE(scene_kind(), Kind::LoginBackground);
}

TEST_F(AppSession, BackToTheServerListShowsTheListAgain) {
  auto o = login_options();
  o.server_list = true;
  // These are set before the start, so that the lookup has them to give. The list shown in the end
  // holds them after the application's own first entry.
  lookups->uuids = {"u-1", "u-2"};
  to_character_list(o);
  scenes->next_requests = app::SceneRequests{.character = app::character_action::BackToServerList{}};
  frame(20);
  EXPECT_EQ(app->pending_menu(), MenuAction::BackToServerList);
  ASSERT_TRUE(run_until([&] { return scene_kind() == Kind::LoginBackground; }));
  // The session ended because the player chose so, hence no message about a lost connection, and
  // the list is shown before the login box.
  EXPECT_FALSE(login().message.shown());
  EXPECT_FALSE(login().box_shown);
  EXPECT_EQ(login().server_list.servers, (std::vector<std::string>{"天织", "u-1", "u-2"}));
}

TEST_F(AppSession, TheCommandLineCreatesThenEntersItsCharacter) {
  auto o = login_options();
  o.create = "bob";
  o.character = "bob";
  to_character_list(o);
  // bob is not on the list: he is created, with the second class.
  ASSERT_TRUE(run_until([&] { return frames_of(0, 0xF3) >= 2; }));
  const auto& create = server->received(0).back();
  EXPECT_EQ(create.body, zarn_client::proto::msg::create_character("bob", zarn_client::CharacterClass::Dk));
  // Once the list holds him, he is entered, once.
  server->send(0, server->codec().c1(body::created("bob", 1, 1, 0x20)));
  ASSERT_TRUE(run_until([&] { return frames_of(0, 0xF3) >= 3; }));
  EXPECT_EQ(server->received(0).back().body, zarn_client::proto::msg::enter_world("bob"));
  EXPECT_TRUE(scenes->entering);
  // The command line still names bob in these frames. The count staying at 3 shows that the
  // automatic entry is not repeated while the server has not answered it.
  frame(20);
  frame(20);
  EXPECT_EQ(frames_of(0, 0xF3), 3u);
}

TEST_F(AppSession, TheSkillInHandAndTheNamesSwitchAreKeptForTheNextWorld) {
  to_character_list();
  enter_world(0);
  // Two skills: 17 and 40.
  server->send(0, server->codec().c1(body::of(body::msg::SkillList{{17, 40}})));
  ASSERT_TRUE(run_until([&] {
    auto v = app->session().world_view();
    return v && v->hero && v->hero->skills.size() == 2;
  }));
  auto* world = app->scene().world();
  ASSERT_NE(world, nullptr);
  // The value is a place in the hero's skill list, not a skill number: place 1 of 17 and 40 is
  // skill 40. The state file and restore_skill hold the number 40.
  world->skill_in_hand = 1;
  world->show_names = true;
  // The application notices the changed world in this frame and writes the state file, so the file
  // can be read only afterwards.
  frame(20);
  const auto state = read(home.path() / "client-state.toml");
  EXPECT_NE(state.find("show_names = true"), std::string::npos) << state;
  EXPECT_NE(state.find("40"), std::string::npos) << state;

  // Out to the character list and in again: the new world gets both back.
  request({.menu = MenuAction::BackToCharacterList});
  ASSERT_TRUE(run_until([&] { return frames_of(0, 0xF1) >= 2; }));
  server->send(0, server->codec().c3(body::back_to_list()));
  ASSERT_TRUE(run_until([&] { return frames_of(0, 0xF3) >= 3; }));
  server->send(0, server->codec().c1(body::character_list("alice", 10, 0x20)));
  ASSERT_TRUE(run_until([&] { return scene_kind() == Kind::Character; }));
  scenes->next_requests = app::SceneRequests{.character = app::character_action::Enter{"alice"}};
  ASSERT_TRUE(run_until([&] { return frames_of(0, 0xF3) >= 4; }));
  server->send(0, server->codec().c3(body::world_entered(0, 100, 100, 3)));
  ASSERT_TRUE(run_until([&] { return scene_kind() == Kind::World; }));
  // The world is fetched anew because the earlier pointer belonged to a scene that the character
  // list has since replaced.
  world = app->scene().world();
  ASSERT_NE(world, nullptr);
  EXPECT_TRUE(world->show_names);
  EXPECT_EQ(world->restore_skill, std::optional<std::uint8_t>(40));
}

// ---- what a world scene asks for

TEST_F(AppSession, OptionsAreAppliedKeptAndWritten) {
  Capture capture("info");
  auto o = login_options();
  // With this set the changes also go to the settings file; the count of writes at the end depends
  // on it.
  o.save_settings = true;
  to_character_list(o);
  enter_world(0);

  // Only the camera: no window change, the view settings still written.
  request({.view = app::ViewOptions{1024, 768, 1200, 2, false, false}});
  EXPECT_FALSE(app->take_window_request());
  EXPECT_TRUE(capture.contains(Level::info, app_target,
                               "options: camera distance 1200, window 1024x768, camera drag off, view range 2"));
  EXPECT_EQ(app->options().distance, 1200);
  const auto settings_file = home.path() / "settings.toml";
  EXPECT_NE(read(settings_file).find("1200"), std::string::npos) << read(settings_file);

  request({.view = app::ViewOptions{1280, 960, 1200, 2, true, true}});
  // The size and full screen now differ from the current window, so a request is there to take,
  // unlike after the camera change.
  EXPECT_EQ(app->take_window_request(), (app::WindowRequest{1280, 960, true}));
  EXPECT_TRUE(capture.contains(
      Level::info, app_target, "options: camera distance 1200, window 1280x960 full screen, camera drag on, view range 2"));

  // The volume is kept in tenths: 3 is logged as 30%, while the options hold the 3 itself.
  request({.sound = app::SoundOptions{false, true, true, 3}});
  EXPECT_TRUE(capture.contains(Level::info, app_target, "options: music off, sound on, volume 30%, whisper sound on"));
  EXPECT_FALSE(app->options().music);
  EXPECT_EQ(app->options().volume, 3);

  request({.auto_attack = false});
  EXPECT_TRUE(capture.contains(Level::info, app_target, "options: auto attack off"));
  EXPECT_FALSE(app->options().auto_attack);
  // Two view requests, one for sound and one for auto attack make four writes, one for each
  // request, even where the window did not change.
  EXPECT_EQ(capture.count(app_target, "settings written to " + settings_file.string()), 4u);
}

TEST_F(AppSession, APrintScreenNamesItsPictureInANoticeShiftShowsItAFrameLater) {
  to_character_list();
  enter_world(0);
  auto in = keys_input({UiKey::of(UiKeyKind::PrintScreen)});
  frame(20, in);
  auto path = app->take_screenshot_request();
  ASSERT_TRUE(path);
  EXPECT_EQ(path->parent_path(), home.path());
  EXPECT_TRUE(path->filename().string().starts_with("ss-skyloom-")) << *path;
  // This gives the text of the first notice in a frame's events, or nothing when there is none, so
  // one helper can check both for presence and for absence.
  auto notice_in = [](const std::vector<client::ClientEvent>& events) -> std::optional<std::string> {
    for (const auto& e : events) {
      if (auto* n = std::get_if<client::event::ServerNotice>(&e)) return n->text;
    }
    return std::nullopt;
  };
  EXPECT_EQ(notice_in(scenes->world_events.back()), "Screenshot " + path->string() + " [alice]");

  in = keys_input({UiKey::of(UiKeyKind::F2)});
  in.shift = true;
  frame(20, in);
  auto second = app->take_screenshot_request();
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *path);
  // With shift held the picture is requested in this frame but its notice is held back, and only
  // the next frame brings it. Without shift both come in the same frame.
  EXPECT_FALSE(notice_in(scenes->world_events.back()));
  frame(20);
  EXPECT_EQ(notice_in(scenes->world_events.back()), "Screenshot " + second->string() + " [alice]");
}

}  // namespace
}  // namespace zarn_3d::test

