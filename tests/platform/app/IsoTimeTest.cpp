/*
 * Checks ParseIso8601 and FormatIso8601, which turn a date text into a DeviceTime and back. A
 * DeviceTime holds the instant in microseconds from the start of 1970 UTC, and beside it an offset
 * in seconds that moves the written wall time but not the instant. Tables pin single texts,
 * refusals and formatted times to fixed results; the last test sends many times through both
 * functions to catch a disagreement between them.
 */
#include <gtest/gtest.h>

#include "platform/app/IsoTime.h"

namespace engine {
namespace {

constexpr int64_t Second = 1'000'000;
constexpr int64_t Day = 86'400 * Second;

TEST(IsoTimeTest, ParsesInstantsAndOffsets) {
  // The offset is subtracted to get the instant: 09:30 at +09:30 is midnight UTC, day 19723. A
  // text with no zone counts as UTC. Fractions run forward in time even before 1970, so 23:59:59.5
  // is -1 s plus 0.5 s, or -500,000. Rounding can carry: 59.9999995 becomes 60 whole seconds.
  const struct {
    const char* Text;
    int64_t UnixMicros;
    int32_t Offset;
  } cases[] = {
      {"1970-01-01T00:00:00", 0, 0},
      {"1970-01-01T00:00:00Z", 0, 0},
      {"1969-12-31T23:59:59Z", -Second, 0},
      {"2000-03-01T00:00:00Z", 11017 * Day, 0},
      {"2024-02-29T12:00:00Z", 19782 * Day + 12 * 3600 * Second, 0},
      {"0001-01-01T00:00:00Z", -62135596800 * Second, 0},
      {"9999-12-31T23:59:59Z", 253402300799 * Second, 0},
      // Same instant written in three zones.
      {"2024-01-01T09:30:00+09:30", 19723 * Day, 9 * 3600 + 1800},
      {"2023-12-31T19:00:00-0500", 19723 * Day, -5 * 3600},
      {"2024-01-01T00:00:00+00:00", 19723 * Day, 0},
      // Fractions of 1 to 7 digits, the 7th rounding half up.
      {"1970-01-01T00:00:00.5Z", 500'000, 0},
      {"1970-01-01T00:00:00.12Z", 120'000, 0},
      {"1970-01-01T00:00:00.123Z", 123'000, 0},
      {"1970-01-01T00:00:00.1234Z", 123'400, 0},
      {"1970-01-01T00:00:00.12345Z", 123'450, 0},
      {"1970-01-01T00:00:00.123456Z", 123'456, 0},
      {"1970-01-01T00:00:00.1234564Z", 123'456, 0},
      {"1970-01-01T00:00:00.1234565Z", 123'457, 0},
      {"1970-01-01T00:00:59.9999995Z", 60 * Second, 0},
      {"1969-12-31T23:59:59.5Z", -500'000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    std::string error;
    const auto time = ParseIso8601(c.Text, &error);
    ASSERT_TRUE(time.has_value()) << error;
    EXPECT_EQ(time->UnixMicros, c.UnixMicros);
    EXPECT_EQ(time->UtcOffsetSeconds, c.Offset);
  }
}

TEST(IsoTimeTest, RejectsMalformedOrOutOfRangeWithReason) {
  // Only a fragment of the reason is fixed, enough to show which field was blamed. 1900 has no 29
  // February, being a century year that 400 does not divide.
  const struct {
    const char* Text;
    const char* ReasonContains;
  } cases[] = {
      {"", "expected YYYY"},
      {"2024-01-01", "expected YYYY"},
      {"2024-01-01 00:00:00", "expected YYYY"},
      {"24-01-01T00:00:00", "expected YYYY"},
      {"0000-01-01T00:00:00", "year"},
      {"10000-01-01T00:00:00", "expected YYYY"},
      {"2024-13-01T00:00:00", "month"},
      {"2024-00-10T00:00:00", "month"},
      {"2024-04-31T00:00:00", "day"},
      {"2023-02-29T00:00:00", "day"},
      {"1900-02-29T00:00:00", "day"},
      {"2024-01-00T00:00:00", "day"},
      {"2024-01-01T24:00:00", "hour"},
      {"2024-01-01T00:60:00", "minute"},
      {"2024-01-01T00:00:60", "second"},
      {"2024-01-01T00:00:00.", "fraction"},
      {"2024-01-01T00:00:00.12345678", "fraction"},
      {"2024-01-01T00:00:00+5:00", "offset"},
      {"2024-01-01T00:00:00+05:", "offset"},
      {"2024-01-01T00:00:00+24:00", "offset"},
      {"2024-01-01T00:00:00+05:60", "offset"},
      {"2024-01-01T00:00:00Zjunk", "junk"},
      {"2024-01-01T00:00:00 ", "unexpected"},
      {"2024-01-01T00:00:00+05:00:00", "unexpected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    std::string error;
    EXPECT_FALSE(ParseIso8601(c.Text, &error).has_value());
    EXPECT_NE(error.find(c.ReasonContains), std::string::npos) << error;
  }
  EXPECT_FALSE(ParseIso8601("garbage").has_value());  // error output is optional
}

TEST(IsoTimeTest, FormatsLocalWallTime) {
  // The offset is added before the date is split into fields, and the split rounds down: -1
  // microsecond is the last one of 1969. The final row lands in year 0000, which ParseIso8601
  // refuses, so not every formatted text can be read back.
  const struct {
    DeviceTime Time;
    const char* Text;
  } cases[] = {
      {{0, 0}, "1970-01-01T00:00:00.000000+00:00"},
      {{-1, 0}, "1969-12-31T23:59:59.999999+00:00"},
      {{19723 * Day, -5 * 3600}, "2023-12-31T19:00:00.000000-05:00"},
      {{19723 * Day + 123'456, 5 * 3600 + 45 * 60}, "2024-01-01T05:45:00.123456+05:45"},
      {{-62135596800 * Second, 0}, "0001-01-01T00:00:00.000000+00:00"},
      {{-62135596800 * Second, -1800}, "0000-12-31T23:30:00.000000-00:30"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatIso8601(c.Time), c.Text);
}

TEST(IsoTimeTest, FormatThenParseRoundTrips) {
  // Walk across leap days, century years and both sides of the epoch.
  for (int64_t micros = -70 * 366 * Day; micros < 400 * 366 * Day; micros += 37 * Day + 3'601'000'123) {
    // Each step adds 37 days, 1 hour, 1 second and 123 microseconds, so the time of day and the
    // fraction change along with the date. The offsets are +00:00, +05:30, -10:00 and +14:00.
    for (const int32_t offset : {0, 19800, -36000, 50400}) {
      const DeviceTime time{micros, offset};
      const std::string text = FormatIso8601(time);
      const auto parsed = ParseIso8601(text);
      ASSERT_TRUE(parsed.has_value()) << text;
      EXPECT_EQ(parsed->UnixMicros, micros) << text;
      EXPECT_EQ(parsed->UtcOffsetSeconds, offset) << text;
    }
  }
}

}  // namespace
}  // namespace engine
