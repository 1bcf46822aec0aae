#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/IsoTime.h"

namespace engine {

// Save a screenshot once game time reaches Time seconds.
struct ScreenshotRequest {
  double Time = 0;
  std::string File;
};

struct CommandLineOptions {
  bool Headless = false;
  int Width = 540, Height = 960;
  std::string DataDir;
  std::string Locale;
  std::optional<uint64_t> Seed;
  std::optional<DeviceTime> Clock;  // fixed start time of the device clock
  bool Editor = false, Cheat = false;
  std::string LogFile;
  std::string ScriptFile;
  std::optional<double> Seconds;               // run for this much game time, then quit
  std::optional<int64_t> Frames;               // or for this many frames
  std::vector<ScreenshotRequest> Screenshots;  // in command-line order
  std::string AudioOut;                        // headless: the mixed sound goes to this WAV file
  bool Notifications = false;
  // The rewarded-video service: the house video (the default), or none (no video ever loads).
  enum class AdsService { House, None };
  AdsService Ads = AdsService::House;
  // The balancing simulator: a player model's runs, written into OutDir.
  std::string SimulateModel;
  std::string OutDir;
  bool Gles = false;  // draw through an OpenGL ES 3.0 context, as phones do
  // Frame-cost measures: the mean frame time of the frames between two game times, logged
  // at the end (a window then draws as fast as it can: no frame-rate cap, no vsync), and
  // the overdraw heat map written beside each screenshot.
  struct TimeSpan {
    double From = 0, To = 0;
  };
  std::optional<TimeSpan> FrameStats;
  bool Overdraw = false;
  // A recorded run to play back.
  std::string ReplayFile;
};

struct CommandLineResult {
  bool Exit = false;    // true: print Message and exit with ExitCode
  int ExitCode = 0;     // 0 after --help, 2 on a usage error
  std::string Message;  // help text, or a one-line error
  CommandLineOptions Options;
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv);

}  // namespace engine
