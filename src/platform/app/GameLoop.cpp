#include "platform/app/GameLoop.h"

#include <cmath>

#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptPlayer.h"

namespace engine {

LoopResult RunGameLoop(Host& host, Engine& engine, const LoopLimits& limits, ScriptPlayer* script) {
  std::optional<int64_t> endUs;
  if (limits.Seconds) endUs = static_cast<int64_t>(std::llround(*limits.Seconds * 1e6));
  if (script && host.IsHeadless() && !limits.Seconds && !limits.Frames) {
    endUs = static_cast<int64_t>(std::llround(script->EndSeconds() * 1e6));
  }
  std::vector<ScreenshotRequest> shots = limits.Screenshots;
  uint64_t frames = 0;

  while (!engine.QuitRequested()) {
    if (limits.Frames && static_cast<int64_t>(frames) >= *limits.Frames) break;
    if (endUs && engine.time().unscaledTimeUs >= *endUs) break;

    const int64_t frameUs = host.NextFrameMicros(engine);
    const int64_t nowUs = engine.time().unscaledTimeUs + std::min(frameUs, kMaxFrameUs);
    engine.Step(frameUs, [&] {
      host.PumpEvents(engine);
      if (script) script->Apply(engine, nowUs);
    });
    host.Present(engine);
    ++frames;

    for (auto it = shots.begin(); it != shots.end();) {
      if (engine.time().unscaledTimeUs >= static_cast<int64_t>(std::llround(it->Time * 1e6))) {
        // Written by the renderer once it exists; until then say so rather than fake a file.
        Log::Warning("Screenshot {} at {} s skipped: the renderer is not available yet", it->File, it->Time);
        it = shots.erase(it);
      } else {
        ++it;
      }
    }
  }

  engine.SendApplicationQuit();
  LoopResult r;
  r.Frames = frames;
  r.Seconds = static_cast<double>(engine.time().unscaledTimeUs) / 1e6;
  r.ScriptErrors = script ? script->ErrorCount() : 0;
  return r;
}

}  // namespace engine
