#pragma once

// Counts the program's heap allocations, for the benchmarks' allocs/op:
// include it in exactly one file of a benchmark program, which then reads
// bench_alloc::count().

#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_alloc {
inline std::uint64_t allocations = 0;
inline std::uint64_t count() { return allocations; }
inline void* counted(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace bench_alloc

void* operator new(std::size_t n) { return bench_alloc::counted(n); }
void* operator new[](std::size_t n) { return bench_alloc::counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
