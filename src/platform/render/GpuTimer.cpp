/*
 * Measures the GPU time of named passes with timer queries that are normally read some frames
 * later, so drawing need not wait for them. BeginFrame takes the next slot of a ring, Begin and
 * End bracket passes, and EndFrame marks the slot pending. Collect then reads finished slots into
 * latest_, which CopyLatest hands out.
 */
#include "platform/render/GpuTimer.h"

#include <epoxy/gl.h>

#include <cstring>

namespace engine {

GpuTimer::GpuTimer() {
  available_ = epoxy_is_desktop_gl() && (epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_timer_query"));
  if (!available_) return;
  for (Frame& f : frames_) glGenQueries(static_cast<GLsizei>(f.queries.size()), f.queries.data());
}

GpuTimer::~GpuTimer() {
  if (!available_) return;
  End();
  for (Frame& f : frames_) glDeleteQueries(static_cast<GLsizei>(f.queries.size()), f.queries.data());
}

void GpuTimer::BeginFrame() {
  if (!available_) return;
  if (current_ >= 0) EndFrame();
  // Must come before the slot is reused: this is the last chance to read its previous results.
  Collect(false);
  current_ = (last_ + 1) % kFramesInFlight;
  Frame& frame = frames_[static_cast<size_t>(current_)];
  frame.count = 0;
  frame.pending = false;  // results never read are dropped rather than waited for
}

void GpuTimer::Begin(const char* name) {
  if (!available_ || current_ < 0) return;
  // GL allows one active GL_TIME_ELAPSED query at a time, so passes cannot nest.
  End();
  Frame& frame = frames_[static_cast<size_t>(current_)];
  if (frame.count == static_cast<int>(frame.queries.size())) return;
  // Only the pointer is kept, and it ends up in latest_, so the string must outlive both, as a
  // literal does.
  frame.names[static_cast<size_t>(frame.count)] = name;
  glBeginQuery(GL_TIME_ELAPSED, frame.queries[static_cast<size_t>(frame.count)]);
  ++frame.count;
  open_ = true;
}

void GpuTimer::End() {
  if (!open_) return;
  glEndQuery(GL_TIME_ELAPSED);
  open_ = false;
}

void GpuTimer::EndFrame() {
  if (!available_ || current_ < 0) return;
  End();
  // A frame without passes is never pending, which keeps count - 1 in Collect from going negative.
  frames_[static_cast<size_t>(current_)].pending = frames_[static_cast<size_t>(current_)].count > 0;
  last_ = current_;
  current_ = -1;
}

void GpuTimer::Finish() {
  if (!available_) return;
  if (current_ >= 0) EndFrame();
  Collect(true);
}

void GpuTimer::Collect(bool wait) {
  // Oldest first, so the latest read is the newest frame whose results are in.
  for (int i = 1; i <= kFramesInFlight; ++i) {
    // With three slots and last_ at 1, this visits 2, 0, 1.
    Frame& frame = frames_[static_cast<size_t>((last_ + i) % kFramesInFlight)];
    if (!frame.pending) continue;
    GLuint ready = GL_FALSE;
    if (!wait) glGetQueryObjectuiv(frame.queries[static_cast<size_t>(frame.count - 1)], GL_QUERY_RESULT_AVAILABLE, &ready);
    if (wait || ready == GL_TRUE) Read(frame);
  }
}

void GpuTimer::Read(Frame& frame) {
  latest_.gpuPassCount = 0;
  for (int q = 0; q < frame.count; ++q) {
    GLuint64 nanos = 0;
    glGetQueryObjectui64v(frame.queries[static_cast<size_t>(q)], GL_QUERY_RESULT, &nanos);
    const char* name = frame.names[static_cast<size_t>(q)];
    PassTime* same = nullptr;
    for (int p = 0; p < latest_.gpuPassCount; ++p) {
      if (std::strcmp(latest_.gpuPasses[static_cast<size_t>(p)].name, name) == 0) same = &latest_.gpuPasses[static_cast<size_t>(p)];
    }
    // Passes sharing a name are summed: 2 ms and 3 ms give one entry of 5 ms.
    if (!same) {
      same = &latest_.gpuPasses[static_cast<size_t>(latest_.gpuPassCount++)];
      *same = {name, 0};
    }
    same->nanos += static_cast<int64_t>(nanos);
  }
  frame.pending = false;
}

void GpuTimer::CopyLatest(RenderStats& stats) const {
  stats.gpuPasses = latest_.gpuPasses;
  stats.gpuPassCount = latest_.gpuPassCount;
}

}  // namespace engine
