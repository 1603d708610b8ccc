/*
 * Answers connection attempts in memory, without a network. connect() logs the server asked for,
 * takes the oldest queued outcome and fails, waits or hands back the client halves of a fresh
 * connection, keeping the server half for the test. One mutex guards the queue, the log and the
 * kept halves.
 */
#include <support/connectors.hpp>

#include <chrono>

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace support {

void ScriptedConnector::script(Outcome o) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(o));
}

asio::awaitable<std::expected<zarn_client::client::Connection, std::string>> ScriptedConnector::connect(
    std::string_view server) {
  auto executor = co_await asio::this_coro::executor;
  Outcome outcome;
  {
    // This block releases the mutex before the coroutine can suspend below.
    std::lock_guard lock(mutex_);
    asked_.emplace_back(server);
    if (!script_.empty()) {
      outcome = std::move(script_.front());
      script_.pop_front();
    }
  }
  switch (outcome.kind) {
    case Outcome::Kind::Fail:
      co_return std::unexpected(outcome.error);
    case Outcome::Kind::Hang: {
      // Never answers; the runner's time-out cancels the wait.
      asio::steady_timer forever(executor, std::chrono::steady_clock::time_point::max());
      co_await forever.async_wait(asio::use_awaitable);
      co_return std::unexpected("never");
    }
    case Outcome::Kind::Connect:
      break;
  }
  auto conn = memory_connection(executor);
  {
    std::lock_guard lock(mutex_);
    // Held by pointer so that a reference from server() stays valid when the vector grows.
    ends_.push_back(std::make_unique<ServerEnd>(std::move(conn.server)));
  }
  co_return zarn_client::client::Connection{std::move(conn.client_read), std::move(conn.client_write)};
}

std::size_t ScriptedConnector::attempts() const {
  std::lock_guard lock(mutex_);
  return asked_.size();
}

ServerEnd& ScriptedConnector::server(std::size_t i) {
  std::lock_guard lock(mutex_);
  // Failed and hanging attempts add no entry: after one failure and one connection, index 1 throws
  // std::out_of_range.
  return *ends_.at(i);
}

std::size_t ScriptedConnector::connections() const {
  std::lock_guard lock(mutex_);
  return ends_.size();
}

std::vector<std::string> ScriptedConnector::servers_asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

}  // namespace support
