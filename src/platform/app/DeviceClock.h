#pragma once
// The device's wall clock, as the game sees it. It starts at a set instant (the
// command line's --clock) or at the system time, then either moves with game frames
// (headless runs, so they are reproducible) or with real time (a window).
// Going to the background for a while moves it on by that long. What it tells always
// lies within the years 0001 to 9999 with an offset of whole minutes (ClampToCalendar),
// so every date the game writes reads back; a clock outside that range is held at its
// end, with one warning.
#include <cstdint>

#include "platform/app/IsoTime.h"

namespace engine {

class DeviceClock {
 public:
  DeviceClock();
  // Starts from the given instant; with followFrames the clock only moves by Advance.
  void Reset(const DeviceTime& start, bool followFrames);
  // The system's current time and local offset.
  static DeviceTime SystemNow();

  DeviceTime Now() const;
  int64_t NowUnixMicros() const { return Now().UnixMicros; }
  // Frame time in a headless run, or a jump (time spent in the background).
  void Advance(int64_t micros);
  void AdvanceFrame(int64_t micros) {
    if (followFrames_) Advance(micros);
  }

 private:
  DeviceTime start_{};
  int64_t advancedUs_ = 0;
  int64_t realStartUs_ = 0;  // steady clock at Reset
  bool followFrames_ = true;
  mutable bool warnedClamp_ = false;  // the out-of-range warning is given once per Reset
};

}  // namespace engine
