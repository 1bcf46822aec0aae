/*
 * Now works out the time afresh on each call from the start instant, the sum of all advances and,
 * unless frames drive the clock, the steady time elapsed since Reset. The sums saturate and the
 * result is clamped to the calendar, so an extreme start or jump holds the clock at an end instead
 * of wrapping.
 */
#include "platform/app/DeviceClock.h"

#include <chrono>
#include <ctime>
#include <limits>

#include "platform/core/Log.h"

namespace engine {
namespace {
int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  constexpr int64_t Max = std::numeric_limits<int64_t>::max();
  constexpr int64_t Min = std::numeric_limits<int64_t>::min();
  // Tested by subtraction, because a + b itself could overflow, which is undefined for signed
  // integers. With b = 5, an a above Max - 5 gives Max.
  if (b > 0 && a > Max - b) return Max;
  if (b < 0 && a < Min - b) return Min;
  return a + b;
}
}  // namespace

DeviceClock::DeviceClock() { Reset(SystemNow(), true); }

DeviceTime DeviceClock::SystemNow() {
  using namespace std::chrono;
  const int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(us / 1000000);
  std::tm local{};
  localtime_r(&secs, &local);
  return DeviceTime{us, static_cast<int32_t>(local.tm_gmtoff)};
}

void DeviceClock::Reset(const DeviceTime& start, bool followFrames) {
  start_ = start;
  advancedUs_ = 0;
  followFrames_ = followFrames;
  realStartUs_ = SteadyMicros();
  warnedClamp_ = false;
}

DeviceTime DeviceClock::Now() const {
  DeviceTime t = start_;
  t.UnixMicros = SaturatingAdd(t.UnixMicros, advancedUs_);
  // Elapsed time comes from the steady clock, so a change of the system time during a run does not
  // shift the game's time.
  if (!followFrames_) t.UnixMicros = SaturatingAdd(t.UnixMicros, SteadyMicros() - realStartUs_);
  const DeviceTime kept = ClampToCalendar(t);
  if ((kept.UnixMicros != t.UnixMicros || kept.UtcOffsetSeconds != t.UtcOffsetSeconds) && !warnedClamp_) {
    warnedClamp_ = true;
    Log::Warning(
        "Device clock: {0} us since 1970 at an offset of {1} s is past what a date holds (years 0001 to 9999, an offset "
        "in whole minutes up to 23:59); the game uses {2}",
        t.UnixMicros, t.UtcOffsetSeconds, FormatIso8601(kept));
  }
  return kept;
}

void DeviceClock::Advance(int64_t micros) {
  if (micros > 0) advancedUs_ = SaturatingAdd(advancedUs_, micros);
}

}  // namespace engine
