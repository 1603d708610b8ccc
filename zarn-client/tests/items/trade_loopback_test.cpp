// A whole trade over TCP against the scripted game server: request, open,
// offers both ways, confirmation and result.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/ip/tcp.hpp>

#include <zarn_client/net/stream.hpp>
#include <zarn_client/net/frame.hpp>
#include <zarn_client/proto/msg/build.hpp>

#include <support/game_server.hpp>
#include <support/manual_clock.hpp>

#include "fixture.hpp"

namespace items_test {
namespace {

namespace command = zc::command;
namespace msg = zarn_client::proto::msg;
using zarn_client::proto::frame::FrameKind;

// Wires a real client session to the scripted server over a socket. Everything runs on one
// io_context in the test's own thread, so nothing moves unless a helper runs it. The context is
// declared first and so outlives the sockets, channels and session built on it.
class TradeLoopback : public ::testing::Test {
 protected:
  // The receiver subscribes before any session exists, so it can collect the session's events from
  // the first one on. The shared state is made last because it takes the clock, the view and the
  // event sender.
  TradeLoopback()
      : server(io),
        clock(std::make_shared<support::ManualClock>()),
        view(std::make_shared<zc::ViewCell>(zc::WorldView::with_status(zc::ConnectionStatus::starting()))),
        events(zc::event_capacity),
        event_rx(events.subscribe()) {
    shared = std::make_unique<zc::ClientShared>(support::test_config(), clock, view, events);
  }
  ~TradeLoopback() override { io.stop(); }

  // Splits the socket: the read half feeds a coroutine that puts decoded frames into a channel,
  // and the write half goes to the session. Returns void because the ASSERT macros need it.
  void connect(support::WorldBuilder& world) {
    auto socket = support::connect_to(io, server);
    ASSERT_TRUE(socket);
    ASSERT_EQ(server.connections(), 1u);
    auto halves = zarn_client::net::split(std::move(*socket));
    auto [ftx, frx] = zarn_client::sync::channel<zarn_client::proto::frame::FrameResult>(
        io.get_executor(), zarn_client::proto::frame::frame_channel_capacity);
    frames = std::move(frx);
    asio::co_spawn(io, zarn_client::proto::frame::read_frames(std::move(halves.read), shared->keys, std::move(ftx)),
                   asio::detached);
    auto [ctx, crx] = zarn_client::sync::channel<zc::ClientCommand>(io.get_executor(), 32);
    // Both channel ends are kept as members, because the detached session loop goes on running
    // after connect() has returned.
    commands_tx = std::move(ctx);
    commands = std::move(crx);
    session = std::make_unique<zc::ClientSession>(*shared, std::move(halves.write), 3);
    // The phase must be set before the loop starts; the session is then in the world without any
    // login exchange.
    session->set_phase(world.build());
    asio::co_spawn(io, session->run(frames, commands), asio::detached);
  }

  // Sends a command and runs the context until its reply is there. It suits only commands that are
  // answered without a further server message, as the test cannot send one while this waits.
  template <class C>
  typename C::Reply ask(C c) {
    auto [tx, rx] = zarn_client::sync::oneshot::make<typename C::Reply>();
    c.reply = std::move(tx);
    commands_tx.try_send(zc::ClientCommand(std::move(c)));
    std::optional<typename C::Reply> got;
    EXPECT_TRUE(support::run_until(io, [&] {
      got = rx.try_receive();
      return got.has_value();
    })) << C::kind_name;
    // If no reply came in time, the failure is already recorded, and Stopped gives the caller a
    // value to compare.
    return got ? std::move(*got) : typename C::Reply(std::unexpected(C::Error::Stopped));
  }
  // Waits for the server to have read `n` frames in all; gives the last one.
  support::ClientFrame frame(std::size_t n) {
    EXPECT_TRUE(support::run_until(io, [&] { return server.received(0).size() >= n; }));
    const auto& all = server.received(0);
    // An empty frame is returned when too few arrived, so the caller's comparison fails instead of
    // reading past the end.
    return all.size() >= n ? all[n - 1] : support::ClientFrame{};
  }
  void say_c1(const Bytes& body) { server.send(0, server.codec().c1(body)); }
  void say_c3(const Bytes& body) { server.send(0, server.codec().c3(body)); }
  // Runs the context until the published view meets the condition. Choose one that is still false
  // before the message is handled, or the wait ends too early.
  template <class P>
  void until_view(P p) {
    EXPECT_TRUE(support::run_until(io, [&] { return p(view->get()); }));
  }

  asio::io_context io;
  support::GameServer server;
  std::shared_ptr<support::ManualClock> clock;
  std::shared_ptr<zc::ViewCell> view;
  zc::EventSender events;
  zc::EventReceiver event_rx;
  std::unique_ptr<zc::ClientShared> shared;
  zc::FrameReceiver frames;
  zarn_client::sync::Sender<zc::ClientCommand> commands_tx;
  zc::CommandReceiver commands;
  std::unique_ptr<zc::ClientSession> session;
};

TEST_F(TradeLoopback, FromTheRequestToTheResult) {
  support::WorldBuilder world;
  world.state().zen = 1000;
  world.item(12, item(0, 3, 2));
  zc::ViewPlayer partner;
  // The partner has to be among the known players, or the request would be refused locally.
  partner.id = 1001;
  partner.name = "friend";
  world.state().players[1001] = partner;
  connect(world);

  ASSERT_EQ(ask(command::TradeRequest{.player = 1001, .reply = {}}), zc::command::TradeRequest::Reply({}));
  EXPECT_EQ(sent_body(frame(1), 4), msg::trade_request(1001));

  say_c1(body::trade_opened("friend", 77));
  until_view([](const zc::WorldView& v) { return v.trade.has_value(); });
  EXPECT_EQ(view->get().trade->partner_level, 77);

  // Our item into the trade box, confirmed by the server.
  commands_tx.try_send(zc::ClientCommand(command::TradeMove{.from = 12, .to = 0, .into = true, .reply = {}}));
  // The move is sent without ask(), because its answer is the server's result message, which goes
  // out only on the next line.
  EXPECT_EQ(sent_body(frame(2), 13), msg::move_item(0, 12, item(0, 3, 2).wire, 1, 0));
  say_c3(body::item_move_result(1, 0));
  // Their item and money.
  say_c1(body::trade_item_added(5, wire(14, 13)));
  say_c1(body::trade_zen(2500));
  // TCP keeps the order, so once the last of the three messages shows in the view, the move and
  // their item have been handled too.
  until_view([](const zc::WorldView& v) { return v.trade && v.trade->their_zen == 2500; });
  auto mid = view->get();
  EXPECT_EQ(mid.trade->ours, (std::vector<SlotItem>{{0, item(0, 3, 2)}}));
  EXPECT_EQ(mid.trade->theirs, (std::vector<SlotItem>{{5, item(14, 13)}}));
  EXPECT_FALSE(mid.inventory.contains(12));

  // Our money, acknowledged.
  commands_tx.try_send(zc::ClientCommand(command::TradeZen{.zen = 300, .reply = {}}));
  EXPECT_EQ(frame(3).body, msg::trade_zen(300));
  say_c1(body::trade_zen_accepted());
  until_view([](const zc::WorldView& v) { return v.trade && v.trade->our_zen == 300; });
  // The money leaves the hero when the server accepts the offer: 1000 - 300 = 700.
  EXPECT_EQ(view->get().hero->zen, 700u);

  ASSERT_EQ(ask(command::TradeConfirm{.confirm = true, .reply = {}}), zc::command::TradeConfirm::Reply({}));
  EXPECT_EQ(sent_body(frame(4), 3), msg::trade_confirm(true));
  say_c1(body::trade_confirmed(true));
  until_view([](const zc::WorldView& v) { return v.trade && v.trade->their_confirm == 1; });

  say_c1(body::trade_result(true));
  until_view([](const zc::WorldView& v) { return !v.trade; });
  // Only their money is added at the end: 700 + 2500 = 3200. Our 300 was already taken off and
  // does not come back.
  EXPECT_EQ(view->get().hero->zen, 3200u);
  // The four are the request, the move, the money and the confirmation. Their changes all came
  // before we confirmed, so there was nothing to withdraw.
  EXPECT_EQ(server.received(0).size(), 4u);  // no withdrawal went out

  std::vector<zc::ClientEvent> seen;
  for (;;) {
    auto r = event_rx.try_receive();
    auto* e = std::get_if<zc::ClientEvent>(&r);
    if (!e) break;
    seen.push_back(std::move(*e));
  }
  // Only the opening and the end raise events; items, money and confirmations show in the view
  // alone. The 0 marks a completed trade.
  EXPECT_EQ(seen, (std::vector<zc::ClientEvent>{zc::event::TradeOpened{"friend"},
                                                zc::event::TradeEnded{"friend", 0}}));
}

}  // namespace
}  // namespace items_test
