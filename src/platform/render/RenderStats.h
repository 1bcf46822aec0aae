#pragma once
// What the last frame cost the renderer, for the developer readouts.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// The GPU time of one pass of a frame (all the draws of that name in the frame).
struct PassTime {
  const char* name = "";
  int64_t nanos = 0;
};

struct RenderStats {
  int drawCalls = 0;
  int64_t triangles = 0;
  int64_t cpuMicros = 0;  // building and submitting the frame on the CPU
  // The GPU time of each pass of a recent frame, in the order they drew: the timer
  // queries are read a few frames late so that drawing never waits for them (a captured
  // frame has its own). None where the context has no timer queries.
  static constexpr int kMostPasses = 8;
  std::array<PassTime, kMostPasses> gpuPasses{};
  int gpuPassCount = 0;

  int64_t GpuNanos() const {
    int64_t sum = 0;
    for (int i = 0; i < gpuPassCount; ++i) sum += gpuPasses[static_cast<std::size_t>(i)].nanos;
    return sum;
  }
};

}  // namespace engine
