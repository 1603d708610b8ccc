/*
 * Provides a Clock whose sleep suspends the calling coroutine on an Asio timer, without blocking
 * the thread, until the given instant.
 */
#include <zarn_client/values/clock.hpp>

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace zarn_client::client {

asio::awaitable<void> SteadyClock::sleep_until(Instant at) {
  asio::steady_timer timer(co_await asio::this_coro::executor, at);
  co_await timer.async_wait(asio::use_awaitable);
}

std::shared_ptr<Clock> steady_clock() { return std::make_shared<SteadyClock>(); }

}  // namespace zarn_client::client
