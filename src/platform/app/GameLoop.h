#pragma once
// Runs frames on a host until the game quits or a headless run reaches its end
// (--frames, --seconds, or one second after the input script's last action), then
// runs the quit handlers; a SIGINT or SIGTERM (QuitSignals) ends it as a quit does.
// Each screenshot is written from the first frame whose unscaled time reaches its time,
// through the installed renderer.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/app/CommandLine.h"

namespace engine {

class Engine;
class Host;
class ScriptPlayer;

struct LoopLimits {
  std::optional<int64_t> Frames;
  std::optional<double> Seconds;
  std::vector<ScreenshotRequest> Screenshots;
  // Logs "Frame time: mean M ms over N frames ..." at the end, for the frames whose game
  // time falls in the span, timed on the wall clock from one frame's start to the next.
  std::optional<CommandLineOptions::TimeSpan> FrameStats;
};

struct LoopResult {
  uint64_t Frames = 0;
  double Seconds = 0.0;  // unscaled game time
  int ScriptErrors = 0;
  int Signal = 0;  // the SIGINT or SIGTERM that ended the run, else 0
};

// A player the program runs: it plays into every frame's event pump, after the host's
// events and the script, watching the game and acting through input (the balancing
// simulator). It ends the run with Engine::RequestQuit.
class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // nowMicros: the unscaled time the coming frame will have.
  virtual void Apply(Engine& engine, int64_t nowMicros) = 0;
  // The length of the coming frame, given the host's (a recorded run's playback sets its own).
  virtual int64_t FrameMicros(const Engine& /*engine*/, int64_t hostMicros) { return hostMicros; }
};

LoopResult RunGameLoop(Host& host, Engine& engine, const LoopLimits& limits, ScriptPlayer* script,
                       FrameDriver* driver = nullptr);

}  // namespace engine
