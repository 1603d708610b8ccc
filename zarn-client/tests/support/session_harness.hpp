#pragma once

// Runs one ClientSession over an in-memory connection on a manual clock:
//
//   support::SessionHarness h;
//   h.enter(support::WorldBuilder().named("hero").build());   // phase InWorld
//   h.start();                                                // the loop runs
//   auto reply = h.command(command::PickUp{.ground = 7});
//   h.deliver(proto::msg::Died{1});                           // as if received
//   h.advance(std::chrono::seconds(2));
//   h.written();        // client frames as the server reads them
//   h.events();         // every event sent so far
//
// Everything runs on one io_context by polling; nothing waits on real time.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <asio/io_context.hpp>

#include <zarn_client/proto/config.hpp>
#include <zarn_client/proto/msg/server_message.hpp>

#include <support/manual_clock.hpp>
#include <support/memory_connection.hpp>
#include <support/run.hpp>
#include <support/test_config.hpp>

#include "client/session.hpp"

namespace support {

namespace zc = zarn_client::client;

// A world state for tests, filled step by step.
class WorldBuilder {
 public:
  WorldBuilder();
  WorldBuilder& named(std::string name);
  WorldBuilder& at(zarn_client::Pos pos, std::uint8_t dir = 0);
  WorldBuilder& life(std::uint16_t life, std::uint16_t max_life);
  WorldBuilder& players(std::size_t n);
  WorldBuilder& monsters(std::size_t n);
  WorldBuilder& drops(std::size_t n);
  WorldBuilder& item(std::uint8_t slot, zarn_client::ItemData item);
  zc::WorldState& state() { return *world_; }
  zc::Phase build();

 private:
  std::unique_ptr<zc::WorldState> world_;
};

class SessionHarness {
 public:
  explicit SessionHarness(zc::ClientConfig config = test_config());
  ~SessionHarness();

  // Sets the phase. Call it before start(): a running loop reads its
  // deadlines afresh only on its next pass.
  void enter(zc::Phase phase);
  // Starts the session loop.
  void start();
  // Runs every ready handler.
  void settle() { run_ready(io); }
  void advance(Duration d);
  // Lets time pass in steps of `step`, settling after each.
  void pass(Duration total, Duration step = std::chrono::milliseconds(100));

  // A command with a reply; the receiver gets the answer.
  template <class C>
  zarn_client::sync::oneshot::Receiver<typename C::Reply> command(C c) {
    auto [tx, rx] = zarn_client::sync::oneshot::make<typename C::Reply>();
    c.reply = std::move(tx);
    commands_tx.try_send(zc::ClientCommand(std::move(c)));
    settle();
    return std::move(rx);
  }
  // Every handle gone: the loop quits.
  void close_commands();

  // Hands a decoded server message to the session as its loop would (the
  // hero's numbers, then the message's handlers) and runs it to its end.
  // The step the handlers answered; a failed expectation when they did not
  // finish.
  zc::Step deliver(zarn_client::proto::msg::ServerMessage message);

  // The client's frames written since the last call.
  std::vector<ClientFrame> written();
  // Every event sent since the last call.
  std::vector<zc::ClientEvent> events();
  // How often the view was replaced.
  std::uint64_t publications() const { return view->version(); }

  bool ended() const { return end.has_value(); }

  asio::io_context io;
  MemoryConnection connection;  // the client's halves are handed to the session and its reader
  ServerEnd& server;
  std::shared_ptr<ManualClock> clock;
  std::shared_ptr<zc::ViewCell> view;
  zc::EventSender event_tx;
  zc::EventReceiver event_rx;
  std::unique_ptr<zc::ClientShared> shared;
  zarn_client::sync::Sender<zc::ClientCommand> commands_tx;
  zc::CommandReceiver commands_rx;
  zc::FrameReceiver frames_rx;
  std::unique_ptr<zc::ClientSession> session;
  std::optional<zc::SessionEnd> end;
};

}  // namespace support
