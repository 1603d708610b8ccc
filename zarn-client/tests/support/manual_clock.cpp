#include <support/manual_clock.hpp>

#include <list>
#include <mutex>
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

// Shared with every sleep, which may end after the clock has gone.
struct ManualClock::State {
  explicit State(Instant start) : now(start) {}
  mutable std::mutex mutex;
  Instant now;
  std::list<std::shared_ptr<Sleeper>> sleepers;

  void wake_due(const std::shared_ptr<State>& self) {
    std::lock_guard lock(mutex);
    for (auto& s : sleepers) {
      if (s->fired || s->at > now) continue;
      s->fired = true;
      asio::post(s->executor, [self, s] {
        std::lock_guard inner(self->mutex);
        if (s->timer) s->timer->cancel();
      });
    }
  }
};

ManualClock::ManualClock(Instant start) : state_(std::make_shared<State>(start)) {}

Instant ManualClock::now() const {
  std::lock_guard lock(state_->mutex);
  return state_->now;
}

asio::awaitable<void> ManualClock::sleep_until(Instant at) {
  const std::shared_ptr<State> state = state_;
  auto executor = co_await asio::this_coro::executor;
  asio::steady_timer timer(executor, std::chrono::steady_clock::time_point::max());
  auto sleeper = std::make_shared<Sleeper>(Sleeper{at, &timer, executor, false});
  {
    std::lock_guard lock(state->mutex);
    if (at <= state->now) co_return;
    state->sleepers.push_back(sleeper);
  }
  // A runtime torn down mid-sleep destroys this frame without resuming it:
  // the sleeper leaves the list then too, or it would keep an executor of
  // the gone io_context (and a pointer to this frame's timer).
  struct Leave {
    State& state;
    const std::shared_ptr<Sleeper>& sleeper;
    ~Leave() {
      std::lock_guard lock(state.mutex);
      state.sleepers.remove(sleeper);
      sleeper->timer = nullptr;
    }
  };
  bool fired = false;
  {
    const Leave leave{*state, sleeper};
    std::error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    std::lock_guard lock(state->mutex);
    fired = sleeper->fired;
  }
  if (!fired) throw std::system_error(asio::error::operation_aborted);
}

void ManualClock::advance(Duration d) {
  {
    std::lock_guard lock(state_->mutex);
    state_->now += d;
  }
  state_->wake_due(state_);
}

std::optional<Instant> ManualClock::next_wake() const {
  std::lock_guard lock(state_->mutex);
  std::optional<Instant> earliest;
  for (const auto& s : state_->sleepers)
    if (!s->fired && (!earliest || s->at < *earliest)) earliest = s->at;
  return earliest;
}

std::size_t ManualClock::sleepers() const {
  std::lock_guard lock(state_->mutex);
  return state_->sleepers.size();
}

}  // namespace support
