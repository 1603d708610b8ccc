// The session bridge from the main thread's side: what one player action
// costs the calling thread (time and allocations; it must never wait on the
// network), and one frame's drain of 0, 10 and 256 pending events.
//
// Allocations are counted per thread by replacing the global operator new
// and aligned_alloc (asio takes coroutine frames from the latter); only the
// calling thread's count is reported.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

#include <malloc.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/core/online/session.hpp>

#include <support/connectors.hpp>
#include <support/manual_clock.hpp>
#include <support/test_config.hpp>

namespace {
thread_local std::uint64_t allocations = 0;

void* counted(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* counted_aligned(std::size_t n, std::align_val_t a) {
  ++allocations;
  if (void* p = memalign(static_cast<std::size_t>(a), n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  ++allocations;
  return memalign(alignment, size);
}

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return counted_aligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return counted_aligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

namespace zs = zarn_3d::session;
namespace zc = zarn_client::client;
using Outcome = support::ScriptedConnector::Outcome;

// A session with a client that never gets a connection: every command is
// answered at once with "not in the world", so the tasks end quickly and
// the bench measures the bridge, not a server.
struct Bridge {
  std::unique_ptr<zs::Session> session;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>();
  std::shared_ptr<support::ScriptedConnector> connector = std::make_shared<support::ScriptedConnector>();

  explicit Bridge(bool connect) {
    zarn_client::log::set_filter(zarn_client::log::Filter(zarn_client::log::Level::off));
    connector->script(Outcome{Outcome::Kind::Fail, "refused"});
    session = std::make_unique<zs::Session>(zc::ClientServices{clock, connector});
    if (connect) (void)session->connect(support::test_config());
  }
  // Lets the client stop before the session's runtime goes: its runner holds
  // the clock until it has stopped (the session and this fixture hold the
  // other two handles).
  ~Bridge() {
    session->disconnect();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (clock.use_count() > 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  }
};

constexpr std::int64_t operations = 20000;

template <class Op>
void run_operation(benchmark::State& state, bool connect, Op op) {
  Bridge bridge(connect);
  std::uint64_t allocated = 0;
  for (auto _ : state) {
    const auto before = allocations;
    op(*bridge.session);
    allocated += allocations - before;
  }
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocated) / state.iterations());
}

// The baseline: an operation of a session without a client, which does
// nothing; what the others cost above it is the task they start.
void BM_Baseline_AttackWithoutClient(benchmark::State& state) {
  run_operation(state, false, [](zs::Session& s) { s.attack(77); });
}
BENCHMARK(BM_Baseline_AttackWithoutClient);

void BM_Attack(benchmark::State& state) {
  run_operation(state, true, [](zs::Session& s) { s.attack(77); });
}
BENCHMARK(BM_Attack)->Iterations(operations);

void BM_MoveItem(benchmark::State& state) {
  run_operation(state, true, [](zs::Session& s) { s.move_item(12, 20); });
}
BENCHMARK(BM_MoveItem)->Iterations(operations);

void BM_Walk15Steps(benchmark::State& state) {
  run_operation(state, true, [](zs::Session& s) {
    std::vector<zarn_client::Direction> steps(15, 3);
    s.walk(100, 100, std::move(steps), 400);
  });
}
BENCHMARK(BM_Walk15Steps)->Iterations(operations);

void BM_Say(benchmark::State& state) {
  run_operation(state, true, [](zs::Session& s) { s.say("hello there, how are you all doing?"); });
}
BENCHMARK(BM_Say)->Iterations(operations);

// One frame's drain with `n` events pending on the receiver. With events to
// send first only the drain is timed, by two reads of the steady clock
// around it (some tens of nanoseconds, which the figure includes): pausing
// and resuming the benchmark's timer around the sends would cost more than
// the drain of ten events itself. An empty drain needs no sends and runs on
// the benchmark's own timing.
void BM_DrainEvents(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  zarn_client::log::set_filter(zarn_client::log::Filter(zarn_client::log::Level::off));
  const auto n = static_cast<std::uint16_t>(state.range(0));
  zc::EventSender tx(zc::event_capacity);
  auto rx = tx.subscribe();
  std::uint64_t allocated = 0;
  for (auto _ : state) {
    if (n == 0) {
      benchmark::DoNotOptimize(zs::drain_events(rx));
      continue;
    }
    for (std::uint16_t i = 0; i < n; ++i) tx.send(zc::event::HitDealt{0, 0, i, 10});
    const auto before = allocations;
    const auto started = Clock::now();
    auto events = zs::drain_events(rx);
    const auto took = Clock::now() - started;
    allocated += allocations - before;
    benchmark::DoNotOptimize(events);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  state.counters["allocs/drain"] = benchmark::Counter(static_cast<double>(allocated) / state.iterations());
}
BENCHMARK(BM_DrainEvents)->Arg(0);
BENCHMARK(BM_DrainEvents)->Arg(10)->Arg(256)->UseManualTime();

}  // namespace
