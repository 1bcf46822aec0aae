// The device clock never tells a time that a date text cannot hold: a start or a jump
// past the years 0001 to 9999 is held at the end of that range, with one warning.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "platform/app/DeviceClock.h"
#include "platform/app/IsoTime.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

constexpr int64_t Second = 1'000'000;
constexpr int64_t Max = std::numeric_limits<int64_t>::max();
constexpr int64_t Min = std::numeric_limits<int64_t>::min();

DeviceTime At(const char* iso) { return *ParseIso8601(iso); }

TEST(DeviceClockTest, StaysWithinTheYearsADateHolds) {
  const struct {
    DeviceTime Start;
    int64_t Advance;  // each of three jumps
    const char* Now;
    bool Warned;
  } cases[] = {
      {At("2026-01-01T09:00:00+08:00"), 20 * Second, "2026-01-01T09:01:00.000000+08:00", false},
      {At("9999-12-31T23:59:00+08:00"), 19'999'999, "9999-12-31T23:59:59.999997+08:00", false},
      // Hours in the background (or 10^12 seconds of it) from the last minute of 9999.
      {At("9999-12-31T23:59:00+08:00"), 3'600 * Second, "9999-12-31T23:59:59.999999+08:00", true},
      {At("9999-12-31T23:59:00-23:59"), 1'000'000'000'000 * Second, "9999-12-31T23:59:59.999999-23:59", true},
      {At("9999-12-31T23:59:59.9999995Z"), 0, "9999-12-31T23:59:59.999999+00:00", true},  // rounds into 10000
      {At("0001-01-01T00:00:00+05:00"), 0, "0001-01-01T00:00:00.000000+05:00", false},
      {{Max, 0}, Max, "9999-12-31T23:59:59.999999+00:00", true},  // the jumps must not wrap around
      {{Min, 0}, 0, "0001-01-01T00:00:00.000000+00:00", true},
      {{0, 90'000}, 0, "1970-01-01T23:59:00.000000+23:59", true},  // an offset past a day
      {{0, -3'630}, 0, "1969-12-31T23:00:00.000000-01:00", true},  // seconds in the offset
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Now);
    LogCapture log;
    DeviceClock clock;
    clock.Reset(c.Start, true);
    for (int jump = 0; jump < 3; ++jump) clock.Advance(c.Advance);
    EXPECT_EQ(FormatIso8601(clock.Now()), c.Now);
    EXPECT_EQ(FormatIso8601(clock.Now()), c.Now);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Device clock"), c.Warned ? 1 : 0);
  }
}

// Every time the clock can give formats to a text that parses back to the same time.
TEST(DeviceClockTest, EveryKeptTimeRoundTripsThroughItsText) {
  std::mt19937_64 rng(9999);
  std::uniform_int_distribution<int64_t> anyMicros(Min, Max);
  std::uniform_int_distribution<int64_t> nearEnds(-2 * 86'400 * Second, 2 * 86'400 * Second);
  std::uniform_int_distribution<int32_t> anyOffset(std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max());
  constexpr int64_t First = -62135596800 * Second;  // 0001-01-01T00:00:00Z
  constexpr int64_t End = 253402300800 * Second;    // 10000-01-01T00:00:00Z
  for (int i = 0; i < 200'000; ++i) {
    DeviceTime t;
    switch (i % 3) {
      case 0: t = {anyMicros(rng), anyOffset(rng)}; break;
      case 1: t = {First + nearEnds(rng), anyOffset(rng) % 90'000}; break;
      default: t = {End + nearEnds(rng), anyOffset(rng) % 90'000}; break;
    }
    const DeviceTime kept = ClampToCalendar(t);
    const std::string text = FormatIso8601(kept);
    const std::optional<DeviceTime> back = ParseIso8601(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(back->UnixMicros, kept.UnixMicros) << text;
    ASSERT_EQ(back->UtcOffsetSeconds, kept.UtcOffsetSeconds) << text;
    ASSERT_EQ(ClampToCalendar(kept).UnixMicros, kept.UnixMicros) << text;  // already kept stays put
  }
}

}  // namespace
}  // namespace engine
