#pragma once
// Times the passes of a frame on the GPU with timer queries, without ever waiting for
// them: a frame's results are read once they have come in, a few frames later, and a
// frame whose results are still out when its queries are needed again is dropped. A
// context without timer queries (OpenGL ES) times nothing and reports no passes.
//
//   timer.BeginFrame();
//   timer.Begin("opaque"); ...draws...; timer.End();
//   timer.EndFrame();
//   timer.CopyLatest(stats);  // the passes of the latest frame whose results are in
//
// Passes do not nest (a Begin ends the pass still open); passes of one name add up.
#include <array>
#include <cstdint>

#include "platform/render/RenderStats.h"

namespace engine {

class GpuTimer {
 public:
  // Needs the GL context current, as does everything below.
  GpuTimer();
  ~GpuTimer();
  GpuTimer(const GpuTimer&) = delete;
  GpuTimer& operator=(const GpuTimer&) = delete;

  bool Available() const { return available_; }

  void BeginFrame();
  void Begin(const char* name);
  void End();
  void EndFrame();
  // Reads the frame just ended, waiting if need be: for a frame that was read back
  // (a screenshot), whose drawing has finished anyway.
  void Finish();
  // The passes of the latest frame read (none before the first).
  void CopyLatest(RenderStats& stats) const;

 private:
  static constexpr int kFramesInFlight = 4;
  struct Frame {
    std::array<uint32_t, RenderStats::kMostPasses> queries{};
    std::array<const char*, RenderStats::kMostPasses> names{};
    int count = 0;
    bool pending = false;  // ended, results not yet read
  };
  void Collect(bool wait);
  void Read(Frame& frame);

  bool available_ = false;
  std::array<Frame, kFramesInFlight> frames_{};
  int current_ = -1;     // the frame being recorded, or -1
  int last_ = -1;        // the frame ended last
  bool open_ = false;    // a query of the current frame is running
  RenderStats latest_;  // only its passes are used
};

}  // namespace engine
