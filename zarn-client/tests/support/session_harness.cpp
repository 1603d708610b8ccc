/*
 * Builds world states for tests and drives a client session against an in-memory server, with a
 * clock the test moves by hand. Server bytes pass through the frame reader coroutine into
 * frames_rx, from which the session's loop takes them once start() has run; deliver() skips that
 * path and hands a message straight to the session. The methods that act on the session call
 * settle(), so that its effects are in place before the test looks at written(), events() or end.
 */
#include <support/session_harness.hpp>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <gtest/gtest.h>

#include <zarn_client/net/frame.hpp>

namespace support {

WorldBuilder::WorldBuilder() : world_(std::make_unique<zc::WorldState>()) { world_->name = "hero"; }

WorldBuilder& WorldBuilder::named(std::string name) {
  world_->name = std::move(name);
  return *this;
}
WorldBuilder& WorldBuilder::at(zarn_client::Pos pos, std::uint8_t dir) {
  world_->pos = pos;
  world_->dir = dir;
  return *this;
}
WorldBuilder& WorldBuilder::life(std::uint16_t life, std::uint16_t max_life) {
  world_->life = life;
  world_->max_life = max_life;
  return *this;
}
WorldBuilder& WorldBuilder::players(std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    zc::ViewPlayer p;
    p.id = static_cast<std::uint16_t>(1000 + i);
    p.name = "player" + std::to_string(i);
    // Player 300 stands at x 44, y 1. The map is the one set so far, so at() has to come before
    // players().
    p.pos = {world_->pos.map, static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i / 256)};
    world_->players.emplace(p.id, std::move(p));
  }
  return *this;
}
WorldBuilder& WorldBuilder::monsters(std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    zc::ViewMonster m;
    m.id = static_cast<std::uint16_t>(3000 + i);
    m.name = "monster" + std::to_string(i);
    m.monster_class = static_cast<std::uint16_t>(i % 50);
    m.level = static_cast<std::uint16_t>(i % 90);
    world_->monsters.emplace(m.id, std::move(m));
  }
  return *this;
}
WorldBuilder& WorldBuilder::drops(std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    zc::GroundDrop d;
    d.ground_id = static_cast<std::uint16_t>(i);
    // Every third drop is money: drop 3 is 300 zen, drop 4 an item of group 4.
    if (i % 3 == 0) d.zen = static_cast<std::uint32_t>(100 * i);
    else d.item.group = static_cast<std::uint8_t>(i % 16);
    world_->ground.emplace(d.ground_id, d);
  }
  return *this;
}
WorldBuilder& WorldBuilder::item(std::uint8_t slot, zarn_client::ItemData item) {
  world_->inventory[slot] = item;
  return *this;
}
// Gives the world away, so the builder cannot be used after this.
zc::Phase WorldBuilder::build() { return zc::phase::InWorld{std::move(world_)}; }

SessionHarness::SessionHarness(zc::ClientConfig config)
    : connection(memory_connection(io.get_executor())),
      server(connection.server),
      clock(std::make_shared<ManualClock>()),
      view(std::make_shared<zc::ViewCell>(zc::WorldView::with_status(zc::ConnectionStatus::starting()))),
      event_tx(zc::event_capacity),
      event_rx(event_tx.subscribe()) {
  // Made before the reader and the session, since both take from it: the reader its keys, the
  // session a reference.
  shared = std::make_unique<zc::ClientShared>(std::move(config), clock, view, event_tx);
  auto [ctx, crx] = zarn_client::sync::channel<zc::ClientCommand>(io.get_executor(), 32);
  commands_tx = std::move(ctx);
  commands_rx = std::move(crx);
  auto [ftx, frx] = zarn_client::sync::channel<zarn_client::proto::frame::FrameResult>(
      io.get_executor(), zarn_client::proto::frame::frame_channel_capacity);
  frames_rx = std::move(frx);
  asio::co_spawn(io, zarn_client::proto::frame::read_frames(std::move(connection.client_read), shared->keys, std::move(ftx)),
                 asio::detached);
  session = std::make_unique<zc::ClientSession>(*shared, std::move(connection.client_write), 7);
}

SessionHarness::~SessionHarness() {
  // The loop may still wait; stop everything before the parts go away.
  io.stop();
}

void SessionHarness::enter(zc::Phase phase) {
  session->set_phase(std::move(phase));
  settle();
}

void SessionHarness::start() {
  asio::co_spawn(io, session->run(frames_rx, commands_rx), [this](std::exception_ptr e, zc::SessionEnd result) {
    // An exception from the loop leaves through this handler, and so through the call that is
    // running the io_context.
    if (e) std::rethrow_exception(e);
    end = std::move(result);
  });
  settle();
}

void SessionHarness::advance(Duration d) {
  // The clock moves first, so that waits now due can finish while settling.
  clock->advance(d);
  settle();
}

void SessionHarness::pass(Duration total, Duration step) {
  // Rounds up to whole steps: 10 s in steps of 3 s advances 12 s. `step` has to be above zero for
  // the loop to end.
  for (Duration done{}; done < total; done += step) advance(step);
}

void SessionHarness::close_commands() {
  commands_tx.close();
  settle();
}

zc::Step SessionHarness::deliver(zarn_client::proto::msg::ServerMessage message) {
  // Shared, so a handler left waiting writes into no dead frame later.
  auto step = std::make_shared<std::optional<zc::Step>>();
  asio::co_spawn(
      io,
      [this, step, message = std::move(message)]() mutable -> asio::awaitable<void> {
        *step = co_await session->apply_message(std::move(message));
      },
      asio::detached);
  settle();
  // Only records the failure; the test goes on with an empty Step.
  EXPECT_TRUE(step->has_value()) << "the handlers did not finish";
  return *step ? std::move(**step) : zc::Step{};
}

std::vector<ClientFrame> SessionHarness::written() {
  auto frames = server.take_frames();
  return frames ? std::move(*frames) : std::vector<ClientFrame>{};
}

std::vector<zc::ClientEvent> SessionHarness::events() {
  std::vector<zc::ClientEvent> out;
  for (;;) {
    auto r = event_rx.try_receive();
    if (auto* e = std::get_if<zc::ClientEvent>(&r)) {
      out.push_back(std::move(*e));
      continue;
    }
    // A lag report stands for events already dropped; reading goes on with those still held. Any
    // other answer ends the collecting.
    if (std::holds_alternative<zarn_client::sync::Lagged>(r)) continue;
    return out;
  }
}

}  // namespace support
