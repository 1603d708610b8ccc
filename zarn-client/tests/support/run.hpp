#pragma once

// Running coroutines to a standstill in tests. Everything in-memory completes
// through ready handlers, so polling until nothing is ready is deterministic
// and never waits on a clock.

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

namespace support {

// Runs every ready handler until none is left; returns how many ran.
inline std::size_t run_ready(asio::io_context& io) {
  io.restart();
  return io.poll();
}

// Spawns the coroutine, runs ready handlers, and gives its result; nullopt
// when it is still waiting once nothing is ready (it may go on later; its
// result is then dropped). Rethrows its exception.
template <class T>
std::optional<T> complete(asio::io_context& io, asio::awaitable<T> task) {
  struct Outcome {
    std::optional<T> result;
    std::exception_ptr failure;
  };
  auto outcome = std::make_shared<Outcome>();
  asio::co_spawn(io, std::move(task), [outcome](std::exception_ptr e, T value) {
    outcome->failure = e;
    if (!e) outcome->result.emplace(std::move(value));
  });
  run_ready(io);
  if (outcome->failure) std::rethrow_exception(outcome->failure);
  return std::move(outcome->result);
}

// The same for a coroutine without a result: true when it finished.
inline bool complete(asio::io_context& io, asio::awaitable<void> task) {
  struct Outcome {
    bool done = false;
    std::exception_ptr failure;
  };
  auto outcome = std::make_shared<Outcome>();
  asio::co_spawn(io, std::move(task), [outcome](std::exception_ptr e) {
    outcome->done = true;
    outcome->failure = e;
  });
  run_ready(io);
  if (outcome->failure) std::rethrow_exception(outcome->failure);
  return outcome->done;
}

}  // namespace support
