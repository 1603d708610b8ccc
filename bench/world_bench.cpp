// Applying server messages to a busy world: a burst of 1000 movement and
// hit messages with 100 players and 200 monsters in view, each handled as
// the session loop handles it (state change, view publication, events).
// Counts the heap allocations per message as well as the time.

#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <zarn_client/proto/msg/server_message.hpp>

#include <support/session_harness.hpp>

#include "../zarn-client/src/client/handlers/world.hpp"

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace zc = zarn_client::client;
namespace msg = zarn_client::proto::msg;

std::vector<msg::ServerMessage> burst() {
  std::vector<msg::ServerMessage> out;
  out.reserve(1000);
  for (std::uint16_t i = 0; i < 1000; ++i) {
    const auto id = static_cast<std::uint16_t>(3000 + i % 200);
    if (i % 2 == 0) out.emplace_back(msg::Walked{id, static_cast<std::uint8_t>(i % 250), static_cast<std::uint8_t>(i / 4), std::nullopt});
    else out.emplace_back(msg::Hit{id, static_cast<std::uint16_t>(i), 0, 0});
  }
  return out;
}

void BM_MovementAndHitBurst(benchmark::State& state) {
  support::SessionHarness h;
  support::WorldBuilder world;
  world.players(100).monsters(200);
  h.enter(world.build());
  h.session->set_oid(1);
  auto messages = burst();
  std::uint64_t allocated = 0;
  for (auto _ : state) {
    const auto before = allocations.load(std::memory_order_relaxed);
    asio::co_spawn(
        h.io,
        [&]() -> asio::awaitable<void> {
          for (auto& m : messages) (void)co_await zc::handlers::run_message(*h.session, m);
        },
        asio::detached);
    h.settle();
    allocated += allocations.load(std::memory_order_relaxed) - before;
  }
  const double per_burst = double(state.iterations());
  state.counters["allocs_per_msg"] = double(allocated) / per_burst / 1000.0;
  state.counters["msgs"] = benchmark::Counter(1000.0 * per_burst, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovementAndHitBurst)->Unit(benchmark::kMillisecond);

}  // namespace
