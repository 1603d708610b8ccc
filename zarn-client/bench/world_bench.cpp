// Applying server messages to a busy world: a burst of 1000 movement and
// hit messages with 100 players and 200 monsters in view, each handled as
// the session loop handles it (state change, view publication, events, log
// lines at the default filter). Reports the time per message (time_per_msg,
// in seconds) and the heap allocations per message (allocs_per_msg).

#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <zarn_client/proto/msg/server_message.hpp>

#include <support/session_harness.hpp>

#include "client/handlers/world.hpp"

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

// The counting operator new hands out malloc's memory, so the deletes free
// it; g++ cannot see that the two are replaced together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

namespace zc = zarn_client::client;
namespace msg = zarn_client::proto::msg;

constexpr std::size_t burst_size = 1000;
constexpr std::size_t players_in_view = 100;
constexpr std::size_t monsters_in_view = 200;

// Half of the burst moves the players and monsters in view (every one of the
// 300 in turn, each step to a tile it does not stand on), half are the
// server's hits on the monsters.
std::vector<msg::ServerMessage> burst() {
  std::vector<msg::ServerMessage> out;
  out.reserve(burst_size);
  constexpr std::size_t movers = players_in_view + monsters_in_view;
  for (std::size_t i = 0; i < burst_size; ++i) {
    const std::size_t n = i / 2;
    if (i % 2 == 0) {
      const std::size_t who = n % movers;
      const auto id = static_cast<std::uint16_t>(who < players_in_view ? 1000 + who : 3000 + (who - players_in_view));
      const auto step = static_cast<std::uint8_t>(1 + n / movers);
      out.emplace_back(msg::Walked{id, step, static_cast<std::uint8_t>(who % 256), std::uint8_t(3)});
    } else {
      const auto id = static_cast<std::uint16_t>(3000 + n % monsters_in_view);
      out.emplace_back(msg::Hit{id, static_cast<std::uint16_t>(i), 0, 0});
    }
  }
  return out;
}

void BM_MovementAndHitBurst(benchmark::State& state) {
  support::SessionHarness h;
  support::WorldBuilder world;
  world.players(players_in_view).monsters(monsters_in_view);
  h.enter(world.build());
  h.session->set_oid(1);
  const auto messages = burst();
  std::uint64_t allocated = 0;
  const auto views_before = h.publications();
  for (auto _ : state) {
    // A fresh copy each time, as the loop gets each message decoded; the
    // copy is made outside the timing and the counting.
    state.PauseTiming();
    auto copy = messages;
    state.ResumeTiming();
    const auto before = allocations.load(std::memory_order_relaxed);
    asio::co_spawn(
        h.io,
        [&]() -> asio::awaitable<void> {
          for (auto& m : copy) (void)co_await zc::handlers::run_message(*h.session, m);
        },
        asio::detached);
    h.settle();
    allocated += allocations.load(std::memory_order_relaxed) - before;
    state.PauseTiming();
    copy.clear();
    // Back where the burst began, so every pass moves everybody again.
    for (auto& [id, p] : h.session->world()->players) p.pos = {};
    for (auto& [id, m] : h.session->world()->monsters) m.pos = {};
    state.ResumeTiming();
  }
  const double messages_run = double(state.iterations()) * double(burst_size);
  state.counters["allocs_per_msg"] = double(allocated) / messages_run;
  state.counters["views_per_msg"] = double(h.publications() - views_before) / messages_run;
  state.counters["time_per_msg"] =
      benchmark::Counter(messages_run, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovementAndHitBurst)->Unit(benchmark::kMillisecond);

}  // namespace
