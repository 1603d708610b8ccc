#pragma once

// A clock that moves only when a test says so: advance() lets any span pass
// at once and wakes every sleeper whose time has come (the wake-up is
// posted to the sleeper's executor; run the io_context afterwards). A sleep
// whose runtime is torn down before it wakes leaves the clock as well, so
// the clock may outlive the runtime, and the runtime the clock.

#include <memory>
#include <optional>

#include <zarn_client/values/clock.hpp>

namespace support {

using zarn_client::client::Duration;
using zarn_client::client::Instant;

class ManualClock final : public zarn_client::client::Clock {
 public:
  // Far from the epoch, so instants before "now" stay representable.
  explicit ManualClock(Instant start = Instant{} + std::chrono::hours(24 * 365));

  Instant now() const override;
  asio::awaitable<void> sleep_until(Instant at) override;

  void advance(Duration d);
  // The earliest instant someone sleeps until.
  std::optional<Instant> next_wake() const;
  std::size_t sleepers() const;

 private:
  struct Sleeper;
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace support
