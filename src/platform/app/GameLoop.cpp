#include "platform/app/GameLoop.h"

#include <cmath>

#include "platform/app/Host.h"
#include "platform/app/QuitSignals.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/render/Renderer.h"

namespace engine {

LoopResult RunGameLoop(Host& host, Engine& engine, const LoopLimits& limits, ScriptPlayer* script,
                       FrameDriver* driver) {
  std::optional<int64_t> endUs;
  if (limits.Seconds) endUs = static_cast<int64_t>(std::llround(*limits.Seconds * 1e6));
  if (script && host.IsHeadless() && !limits.Seconds && !limits.Frames) {
    endUs = static_cast<int64_t>(std::llround(script->EndSeconds() * 1e6));
  }
  std::vector<ScreenshotRequest> shots = limits.Screenshots;
  const auto shotUs = [](const ScreenshotRequest& r) { return static_cast<int64_t>(std::llround(r.Time * 1e6)); };
  uint64_t frames = 0;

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
