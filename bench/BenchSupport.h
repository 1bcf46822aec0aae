#pragma once
// Shared pieces of the engine benchmarks: the frame length, a per-item readout, and
// small components whose per-frame work the optimiser cannot drop.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bench {

// One frame at 60 fps, in microseconds.
constexpr int64_t kFrameUs = 16667;

// Reports items per second and, inverted, the time one item costs in a frame.
inline void ReportPerItem(benchmark::State& state, int64_t itemsPerFrame) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * itemsPerFrame);
  state.counters["per_item"] = benchmark::Counter(
      static_cast<double>(itemsPerFrame), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Heap allocations made so far by the whole program (0 in sanitized builds).
bool CountingAllocations();
uint64_t Allocations();

// Reports the heap allocations made per frame between its making and Report.
class AllocationProbe {
 public:
  AllocationProbe() : start_(Allocations()) {}
  void Report(benchmark::State& state) const;

 private:
  uint64_t start_;
};

// The timed loop: one frame an iteration, with the allocations per frame alongside.
inline void RunFrames(benchmark::State& state, engine::Engine& engine) {
  const AllocationProbe probe;
  for (auto _ : state) engine.Step(kFrameUs);
  probe.Report(state);
}

// Adds up the frame time in Update.
class Accumulator : public engine::Component {
 public:
  float total = 0.0f;

 protected:
  void Update() override { total += engine::Time::deltaTime(); }
};

// Reads its own placement in LateUpdate, as followers and billboards do.
class PositionReader : public engine::Component {
 public:
  float total = 0.0f;

 protected:
  void LateUpdate() override { total += transform().localPosition().x; }
};

// Overrides nothing: what the loop costs for a component that only holds data.
class Idle : public engine::Component {};

}  // namespace bench
