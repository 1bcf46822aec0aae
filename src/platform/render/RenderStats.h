#pragma once
// What the last frame cost the renderer, for the developer readouts.
#include <cstdint>

namespace engine {

struct RenderStats {
  int drawCalls = 0;
  int64_t triangles = 0;
  int64_t cpuMicros = 0;  // building and submitting the frame on the CPU
};

}  // namespace engine
