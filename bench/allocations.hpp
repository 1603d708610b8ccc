#pragma once

// Counts the program's heap allocations, for benchmarks that report what a
// warm call allocates. The global operator new and delete are replaced
// here: include this header from exactly one source file of a program.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace zarn_bench {
inline std::uint64_t allocations = 0;

inline void* counted(std::size_t n) {
  ++allocations;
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
}  // namespace zarn_bench

void* operator new(std::size_t n) { return zarn_bench::counted(n); }
void* operator new[](std::size_t n) { return zarn_bench::counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
