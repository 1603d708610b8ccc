#pragma once

// Counts the program's heap allocations, for the benchmarks' allocs/op:
// include it in exactly one file of a benchmark program, which then reads
// bench_alloc::count() or times a warm call with bench_alloc::run_warm.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_alloc {
inline std::uint64_t allocations = 0;
// Called on every allocation when set, for a benchmark that looks for
// where its allocations come from.
inline void (*on_allocation)(std::size_t) = nullptr;
inline std::uint64_t count() { return allocations; }
inline void* counted(std::size_t n) {
  ++allocations;
  if (on_allocation) on_allocation(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Runs `op` `warm` times, then once per benchmark iteration, and reports
// what an iteration allocates (allocs/op).
template <class Op>
void run_warm(benchmark::State& state, int warm, Op&& op) {
  for (int k = 0; k < warm; ++k) op();
  const std::uint64_t before = allocations;
  for (auto _ : state) op();
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(allocations - before) / static_cast<double>(state.iterations()));
}
}  // namespace bench_alloc

void* operator new(std::size_t n) { return bench_alloc::counted(n); }
void* operator new[](std::size_t n) { return bench_alloc::counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
