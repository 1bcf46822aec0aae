// The floor of the frame-cost benchmark: a window of the game's size, through the game's
// own window host and game loop, whose every frame only clears the screen (through the
// GL device, as the game's frame starts) and swaps. It takes the game's command line
// (--size, --seconds, --frame-stats; the rest is ignored) and logs the same
// "Frame time: ..." line.
#include <cstdio>

#include "platform/app/CommandLine.h"
#include "platform/app/GameLoop.h"
#include "platform/app/WindowHost.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderStats.h"

int main(int argc, char** argv) {
  const engine::CommandLineResult cl = engine::ParseCommandLine(argc, argv);
  if (cl.Exit) {
    std::fprintf(stderr, "dogjump_clear_swap: %s\n", cl.Message.c_str());
    return cl.ExitCode;
  }
  const engine::CommandLineOptions& opt = cl.Options;
  engine::WindowHost host(opt.Width, opt.Height, "Clear and swap");
  host.SetUncapped(opt.FrameStats.has_value());
  if (std::string error; !host.Open(error)) {
    std::fprintf(stderr, "dogjump_clear_swap: cannot open a window (%s)\n", error.c_str());
    return 2;
  }
  engine::EngineConfig config;
  config.ScreenWidth = opt.Width;
  config.ScreenHeight = opt.Height;
  config.ClockFollowsFrames = false;
  engine::Engine engine(config);
  // A draw list without passes: the device clears the screen's colour and depth, no more.
  const engine::DrawList nothing;
  const engine::RenderSettings settings;
  engine.SetRender([&] {
    engine::RenderStats stats;
    if (engine::GlDevice* device = engine::GlDevice::Current()) device->Submit(nothing, settings, stats);
  });
  engine::LoopLimits limits;
  limits.Frames = opt.Frames;
  limits.Seconds = opt.Seconds;
  limits.FrameStats = opt.FrameStats;
  engine::RunGameLoop(host, engine, limits, nullptr);
  return 0;
}
