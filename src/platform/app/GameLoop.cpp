/*
 * Runs the frame loop: before each frame it checks for a quit request, a signal, the frame limit
 * and the time limit, then asks the host for a frame length, which the driver may replace. The
 * coming frame's time is worked out ahead of the engine's step, because screenshots, script and
 * driver act on it. Inside the step the callback handles host events, then the script, then the
 * driver, and the host presents the result. After the loop the quit handlers run and the totals
 * are returned.
 */
#include "platform/app/GameLoop.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/app/Host.h"
#include "platform/app/QuitSignals.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {

// The wall time of the frames that start inside a span of game time: from the start of
// the first of them to the start of the frame after the last (or the loop's end). Beside
// it the CPU time of the whole process (every thread, the GL driver's too) over the same
// frames, which a machine busy with other work disturbs far less.
class FrameTimer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FrameTimer(const CommandLineOptions::TimeSpan& span)
      : span_(span), fromUs_(std::llround(span.From * 1e6)), toUs_(std::llround(span.To * 1e6)) {}

  void FrameStarts(int64_t frameTimeUs) {
    if (ended_) return;
    // The span is half open: a frame exactly at From counts, one exactly at To does not.
    const bool inside = frameTimeUs >= fromUs_ && frameTimeUs < toUs_;
    if (inside && frames_ == 0) {
      first_ = Clock::now();
      firstCpu_ = ProcessCpuSeconds();
    }
    if (inside) {
      ++frames_;
    } else if (frames_ > 0) {
      // The first frame past the span stops the clock, so the last counted frame is timed in full.
      // Frames starting at wall times 10, 26 and 42 ms, the third outside, give 2 frames over 32
      // ms, a mean of 16 ms.
      End();
    }
  }

  void Report() {
    // The run may end while still inside the span; the timing then closes here.
    if (!ended_ && frames_ > 0) End();
    if (frames_ == 0) {
      Log::Warning("Frame time: no frame between {:.3f} s and {:.3f} s", span_.From, span_.To);
      return;
    }
    const double n = static_cast<double>(frames_);
    const double ms = std::chrono::duration<double, std::milli>(last_ - first_).count();
    // The CPU figure adds up all threads, so it can exceed the wall time per frame.
    Log::Info("Frame time: mean {:.3f} ms over {} frames from {:.3f} s to {:.3f} s, {:.3f} ms of CPU a frame", ms / n,
              frames_, span_.From, span_.To, (lastCpu_ - firstCpu_) * 1e3 / n);
  }

 private:
  void End() {
    last_ = Clock::now();
    lastCpu_ = ProcessCpuSeconds();
    ended_ = true;
  }
  static double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  CommandLineOptions::TimeSpan span_;
  int64_t fromUs_, toUs_;
  uint64_t frames_ = 0;
  bool ended_ = false;
  Clock::time_point first_, last_;
  double firstCpu_ = 0, lastCpu_ = 0;
};

}  // namespace

LoopResult RunGameLoop(Host& host, Engine& engine, const LoopLimits& limits, ScriptPlayer* script,
                       FrameDriver* driver) {
  std::optional<int64_t> endUs;
  if (limits.Seconds) endUs = static_cast<int64_t>(std::llround(*limits.Seconds * 1e6));
  // Only a headless run without limits of its own stops with the script; in a window the game goes
  // on after the last action.
  if (script && host.IsHeadless() && !limits.Seconds && !limits.Frames) {
    endUs = static_cast<int64_t>(std::llround(script->EndSeconds() * 1e6));
  }
  std::vector<ScreenshotRequest> shots = limits.Screenshots;
  const auto shotUs = [](const ScreenshotRequest& r) { return static_cast<int64_t>(std::llround(r.Time * 1e6)); };
  uint64_t frames = 0;
  std::optional<FrameTimer> frameTimer;
  if (limits.FrameStats) frameTimer.emplace(*limits.FrameStats);

  // From here a first signal is only recorded, for the loop to find before its next frame; until
  // now it would have ended the process at once.
  QuitSignals::SetLoopRunning(true);
  int quitSignal = 0;
  while (!engine.QuitRequested()) {
    if ((quitSignal = QuitSignals::Received()) != 0) {
      Log::Info("{}: the game quits as on a quit", QuitSignals::Name(quitSignal));
      break;
    }
    if (limits.Frames && static_cast<int64_t>(frames) >= *limits.Frames) break;
    if (endUs && engine.time().unscaledTimeUs >= *endUs) break;

    int64_t frameUs = host.NextFrameMicros(engine);
    if (driver) frameUs = driver->FrameMicros(engine, frameUs);
    const int64_t nowUs = engine.time().unscaledTimeUs + std::min(frameUs, kMaxFrameUs);
    if (frameTimer) frameTimer->FrameStarts(nowUs);
    // Screenshots due by the end of this frame are written once it is drawn, before it
    // is presented.
    for (auto it = shots.begin(); it != shots.end();) {
      if (nowUs < shotUs(*it)) {
        ++it;
        continue;
      }
      Renderer* renderer = Renderer::Current();
      if (renderer && renderer->CanDraw()) {
        renderer->CaptureNextFrame(it->File);
      } else {
        Log::Error("Screenshot {} at {} s not written: rendering is off (no GL context)", it->File, it->Time);
      }
      // Dropped whether captured or refused, so each request is reported once and those left after
      // the loop never came due.
      it = shots.erase(it);
    }
    engine.Step(frameUs, [&] {
      host.PumpEvents(engine);
      if (script) script->Apply(engine, nowUs);
      if (driver) driver->Apply(engine, nowUs);
    });
    host.Present(engine);
    ++frames;
  }
  for (const ScreenshotRequest& r : shots) {
    Log::Warning("Screenshot {} at {} s not written: the run ended at {:.3f} s", r.File, r.Time,
                 static_cast<double>(engine.time().unscaledTimeUs) / 1e6);
  }

  if (frameTimer) frameTimer->Report();
  // The quit handlers run while the loop still counts as running, so a first signal arriving now
  // gives them the grace time instead of killing the process midway.
  engine.SendApplicationQuit();
  QuitSignals::SetLoopRunning(false);
  LoopResult r;
  r.Frames = frames;
  r.Seconds = static_cast<double>(engine.time().unscaledTimeUs) / 1e6;
  r.ScriptErrors = script ? script->ErrorCount() : 0;
  r.Signal = quitSignal;
  return r;
}

}  // namespace engine
