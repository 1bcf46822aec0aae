#include "platform/app/DeviceClock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {
int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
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
}

DeviceTime DeviceClock::Now() const {
  DeviceTime t = start_;
  t.UnixMicros += advancedUs_;
  if (!followFrames_) t.UnixMicros += SteadyMicros() - realStartUs_;
  return t;
}

void DeviceClock::Advance(int64_t micros) {
  if (micros > 0) advancedUs_ += micros;
}

}  // namespace engine
