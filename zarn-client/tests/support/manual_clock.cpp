#include <support/manual_clock.hpp>

#include <system_error>

#include <asio/error.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace support {

struct ManualClock::Sleeper {
  Instant at;
  asio::steady_timer* timer = nullptr;  // null once the sleep is over
  asio::any_io_executor executor;
  bool fired = false;
};

ManualClock::ManualClock(Instant start) : now_(start) {}

Instant ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

asio::awaitable<void> ManualClock::sleep_until(Instant at) {
  auto executor = co_await asio::this_coro::executor;
  asio::steady_timer timer(executor, std::chrono::steady_clock::time_point::max());
  auto sleeper = std::make_shared<Sleeper>(Sleeper{at, &timer, executor, false});
  {
    std::lock_guard lock(mutex_);
    if (at <= now_) co_return;
    sleepers_.push_back(sleeper);
  }
  std::error_code ec;
  co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  bool fired = false;
  {
    std::lock_guard lock(mutex_);
    sleepers_.remove(sleeper);
    sleeper->timer = nullptr;
    fired = sleeper->fired;
  }
  if (!fired) throw std::system_error(asio::error::operation_aborted);
}

void ManualClock::advance(Duration d) {
  {
    std::lock_guard lock(mutex_);
    now_ += d;
  }
  wake_due();
}

void ManualClock::wake_due() {
  std::lock_guard lock(mutex_);
  for (auto& s : sleepers_) {
    if (s->fired || s->at > now_) continue;
    s->fired = true;
    asio::post(s->executor, [this, s] {
      std::lock_guard inner(mutex_);
      if (s->timer) s->timer->cancel();
    });
  }
}

std::optional<Instant> ManualClock::next_wake() const {
  std::lock_guard lock(mutex_);
  std::optional<Instant> earliest;
  for (const auto& s : sleepers_)
    if (!s->fired && (!earliest || s->at < *earliest)) earliest = s->at;
  return earliest;
}

std::size_t ManualClock::sleepers() const {
  std::lock_guard lock(mutex_);
  return sleepers_.size();
}

}  // namespace support
