// Counts heap allocations so that the benchmarks can show what a frame allocates.
// Sanitized builds keep their own allocator and count nothing.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "BenchSupport.h"

namespace bench {
namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
bool CountingAllocations() { return false; }
#else
bool CountingAllocations() { return true; }
#endif

uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }

void AllocationProbe::Report(benchmark::State& state) const {
  if (!CountingAllocations()) return;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(Allocations() - start_), benchmark::Counter::kAvgIterations);
}

}  // namespace bench

#if !defined(__SANITIZE_ADDRESS__)
namespace {
void* Allocate(std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
