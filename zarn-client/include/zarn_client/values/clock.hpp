#pragma once

// The time every deadline of the client runs on. The runner and the session
// read "now" and sleep only through a Clock, so tests can put a manual clock
// in its place and let seconds pass at once.

#include <chrono>
#include <memory>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

namespace zarn_client::client {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() const = 0;
  // Completes once now() has reached `at` (at once when it has). Cancellable
  // through asio's per-operation cancellation, like a timer wait; a cancelled
  // sleep throws std::system_error(operation_aborted).
  virtual asio::awaitable<void> sleep_until(Instant at) = 0;
};

// The monotonic clock of the system, with asio's steady timers.
class SteadyClock final : public Clock {
 public:
  Instant now() const override { return std::chrono::steady_clock::now(); }
  asio::awaitable<void> sleep_until(Instant at) override;
};

std::shared_ptr<Clock> steady_clock();

}  // namespace zarn_client::client
