#pragma once

// The headless run logged in on fixed steps (--lockstep): the client's own
// clock is the run's game time, 20 ms a frame, and between two frames the
// run waits until the server has answered everything the client sent, so
// what a frame shows is the same on every machine.
//
// The connection carries one frame of the run's own for that, which the
// client library never sees: after each frame the run sends C1 FC with the
// game time in milliseconds (u32, little-endian) and the server, having run
// its world up to that time and answered every frame before it, sends C1
// FC with nothing after the opcode; the run takes that frame out of what it
// hands the library. A frame the library writes after a sync goes out before
// the next one, so the run syncs again until a sync was the last frame
// written. The server must know the sync frame (the demo server does); one
// that leaves it unanswered for the bound logs one WARN and the run goes on
// by its frames alone.
//
//   headless::Lockstep lockstep;
//   auto session = std::make_unique<session::Session>(lockstep.client_services(),
//                                                     session::Session::CallerDriven{});
//   lockstep.drive(*session);
//   run_headless(..., HeadlessServices{..., &lockstep, ...});

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include <zarn_client/bytes.hpp>
#include <zarn_client/client/client.hpp>

#include <zarn_3d/app/headless.hpp>

namespace zarn_3d::session {
class Session;
}

namespace zarn_3d::headless {

inline constexpr std::uint8_t sync_opcode = 0xFC;

// C1 FC with the time: what the run sends after a frame.
zarn_client::Bytes sync_request(std::uint32_t game_ms);
// C1 FC alone: the server's answer.
zarn_client::Bytes sync_answer();

// Takes the sync answers out of the server's bytes as they come, in any
// pieces: whole frames go on, a frame not yet whole waits for the rest, and
// a stream that stops making sense (a lead byte of no frame, a size below
// the header's) goes on as it is from there, for the library's reader to
// report.
class SyncFilter {
 public:
  // Appends what goes on to `out`; the sync answers found.
  std::size_t take(zarn_client::ByteView bytes, zarn_client::Bytes& out);

 private:
  zarn_client::Bytes scan_;  // the start of a frame not yet whole
  bool raw_ = false;
};

// A clock that moves only when the run says so. A sleeper's wake-up is
// posted to its executor, so it runs the next time that executor does.
class StepClock final : public zarn_client::client::Clock {
 public:
  StepClock();
  zarn_client::client::Instant now() const override;
  asio::awaitable<void> sleep_until(zarn_client::client::Instant at) override;
  void advance(zarn_client::client::Duration d);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// What the connector and its streams share with the run.
struct LockstepLink;

class Lockstep final : public WallClock {
 public:
  explicit Lockstep(std::chrono::milliseconds bound = std::chrono::seconds(30));
  ~Lockstep() override;

  // The clock and connector the session's clients run on.
  zarn_client::client::ClientServices client_services();
  // The caller-driven session the run waits on; it outlives the run's frames.
  void drive(session::Session& session) { session_ = &session; }

  // Game time since the start.
  std::chrono::nanoseconds now() override { return game_; }
  // Moves the game time and the client's clock on, then waits until the
  // server has answered everything sent up to now.
  void sleep_for(std::chrono::milliseconds span) override;

  // Syncs answered so far.
  std::uint64_t syncs() const;

 private:
  void settle();

  std::shared_ptr<StepClock> clock_;
  std::shared_ptr<LockstepLink> link_;
  session::Session* session_ = nullptr;
  std::chrono::milliseconds bound_;
  std::chrono::nanoseconds game_{0};
};

}  // namespace zarn_3d::headless
