/*
 * Checks the conversions and arithmetic of a time kept as a tick count from 1970-01-01T00:00:00Z
 * plus an offset in seconds. Fixed tables pin what ParseIso reads, what ToIso writes and what is
 * refused, and then seeded random times are sent through both to show that written text reads
 * back. The last tests cover times built from the device clock, adding seconds and the minutes
 * between two times, with inputs at the ends of the 64-bit range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

#include "economy/LocalDateTime.h"

namespace game {
namespace {

// A tick is 100 nanoseconds: the text fraction .0000001 reads as 1.
constexpr int64_t Second = LocalDateTime::TicksPerSecond;
constexpr int64_t MaxTicks = std::numeric_limits<int64_t>::max();
constexpr int64_t MinTicks = std::numeric_limits<int64_t>::min();

// The ticks count the UTC instant, so the offset is subtracted from the written clock time:
// 00:00:00.5 at -01:00 is 3600.5 seconds after the epoch, or 36005000000 ticks. The offset is kept
// beside it and does not alter the instant.
TEST(LocalDateTimeIso, ReadsTheInstantAndOffset) {
  const struct {
    const char* Text;
    int64_t Ticks;
    int32_t Offset;
  } cases[] = {
      {"1970-01-01T00:00:00Z", 0, 0},
      {"1970-01-01T00:00:00+00:00", 0, 0},
      {"1970-01-01T08:00:00+08:00", 0, 8 * 3600},
      {"1970-01-01T00:00:00.5-01:00", 3600 * Second + Second / 2, -3600},
      {"1970-01-01T00:00:00.0000001Z", 1, 0},
      {"1969-12-31T23:59:59.9999999Z", -1, 0},
      {"2024-03-05T21:07:33.5+08:00", 17096440535000000, 8 * 3600},
      {"2024-03-05T21:07:33.1234567-05:30", 17096926531234567, -(5 * 3600 + 30 * 60)},
      {"2024-03-05T21:07:33.500Z", 17096728535000000, 0},
      {"0001-01-01T00:00:00Z", -621355968000000000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::optional<LocalDateTime> parsed = LocalDateTime::ParseIso(c.Text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Ticks, c.Ticks);
    EXPECT_EQ(parsed->OffsetSeconds, c.Offset);
  }
}

// These are in the form ToIso writes: a zero offset as +00:00 rather than Z, and a fraction
// without trailing zeros. In -00:01 the hour is zero, so the sign has to come from the whole
// offset.
TEST(LocalDateTimeIso, WrittenTextReadsBackToItself) {
  for (const char* text : {
           "2024-03-05T21:07:33.5+08:00",
           "2024-03-05T21:07:33+08:00",
           "2024-03-05T21:07:33.1234567-05:30",
           "2024-03-05T21:07:33.0000001+00:00",
           "2024-03-05T21:07:33.12-00:01",
           "1970-01-01T00:00:00+00:00",
           "1969-12-31T23:59:59.9999999+00:00",
           "0001-01-01T00:00:00+00:00",
           "9999-12-31T23:59:59.9999999+23:59",
           "2024-02-29T00:00:00-23:59",
           "2000-02-29T12:00:00+14:00",
       }) {
    SCOPED_TRACE(text);
    const std::optional<LocalDateTime> parsed = LocalDateTime::ParseIso(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->ToIso(), text);
  }
}

// A fraction has one to seven digits, an offset needs its colon and two-digit fields, and nothing
// may follow it. Dates obey the Gregorian leap rule, so 29 February is refused in 1900 but read in
// 2000.
TEST(LocalDateTimeIso, RejectsMalformedTextAndMissingDates) {
  for (const char* text : {
           "",
           "2024-03-05T21:07:33",
           "2024-03-05 21:07:33Z",
           "2024-3-05T21:07:33Z",
           "2024-02-30T00:00:00Z",
           "2023-02-29T00:00:00Z",
           "1900-02-29T00:00:00Z",
           "2024-13-01T00:00:00Z",
           "2024-00-01T00:00:00Z",
           "2024-04-31T00:00:00Z",
           "0000-01-01T00:00:00Z",
           "2024-03-05T24:00:00Z",
           "2024-03-05T21:60:00Z",
           "2024-03-05T21:07:60Z",
           "2024-03-05T21:07:33.Z",
           "2024-03-05T21:07:33.12345678Z",
           "2024-03-05T21:07:33+0800",
           "2024-03-05T21:07:33+8:00",
           "2024-03-05T21:07:33+24:00",
           "2024-03-05T21:07:33+08:60",
           "2024-03-05T21:07:33Z ",
           "2024-03-05T21:07:33+08:00Z",
           "2024-03-05T21:07:33zz",
       }) {
    EXPECT_FALSE(LocalDateTime::ParseIso(text).has_value()) << text;
  }
}

// The text holds whole minutes up to 23:59, so the offset is cut toward zero and clamped, and the
// clock time is worked out from that written offset. With -90 seconds it becomes -00:01 and the
// clock shows 23:59:00, which still reads back as tick 0.
TEST(LocalDateTimeIso, OddOffsetsAreWrittenSoTheInstantSurvives) {
  const struct {
    LocalDateTime Time;
    const char* Text;
  } cases[] = {
      {{0, 30}, "1970-01-01T00:00:00+00:00"},
      {{0, -90}, "1969-12-31T23:59:00-00:01"},
      {{0, 100000}, "1970-01-01T23:59:00+23:59"},
      {{0, -100000}, "1969-12-31T00:01:00-23:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(c.Time.ToIso(), c.Text);
    EXPECT_EQ(LocalDateTime::ParseIso(c.Text)->Ticks, c.Time.Ticks);
  }
  // The ends of the tick range, shifted by the widest offset, are written without
  // overflowing, as the ends of the years that read back.
  EXPECT_EQ((LocalDateTime{MaxTicks, 86399}).ToIso(), "9999-12-31T23:59:59.9999999+23:59");
  EXPECT_EQ((LocalDateTime{MinTicks, -86399}).ToIso(), "0001-01-01T00:00:00-23:59");
}

// Whatever the instant and the offset, the text written reads back, to a time that writes
// the same text; inside the years 0001 to 9999 with an offset of whole minutes up to
// 23:59 (all the game's clock gives) it reads back to the very same time.
TEST(LocalDateTimeIso, EveryWrittenTextReadsBack) {
  constexpr int64_t First = -621355968000000000;  // 0001-01-01T00:00:00Z
  constexpr int64_t End = 2534023008000000000;    // 10000-01-01T00:00:00Z
  // A fixed seed repeats the same times on each run with the same standard library.
  std::mt19937_64 rng(20261225);
  std::uniform_int_distribution<int64_t> anyTicks(MinTicks, MaxTicks);
  // One day beyond either end, so that an offset can carry a time across the edge of the calendar.
  std::uniform_int_distribution<int64_t> calendarTicks(First - 86'400 * Second, End + 86'400 * Second);
  std::uniform_int_distribution<int32_t> anyOffset(std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max());
  std::uniform_int_distribution<int32_t> minutes(-(23 * 60 + 59), 23 * 60 + 59);
  for (int i = 0; i < 200'000; ++i) {
    LocalDateTime t;
    switch (i % 4) {
      case 0: t = {anyTicks(rng), anyOffset(rng)}; break;
      case 1: t = {calendarTicks(rng), anyOffset(rng)}; break;
      case 2: t = {calendarTicks(rng), minutes(rng) * 60}; break;
      default:  // the edges, a tick either side
        // Here i % 8 is 3 or 7, so the two ends take turns.
        t = {(i % 8 < 4 ? First : End) + static_cast<int64_t>(rng() % 5) - 2 - minutes(rng) * 60 * Second,
             minutes(rng) * 60};
    }
    const std::string text = t.ToIso();
    const std::optional<LocalDateTime> back = LocalDateTime::ParseIso(text);
    ASSERT_TRUE(back.has_value()) << text << " from " << t.Ticks << " at " << t.OffsetSeconds;
    ASSERT_EQ(back->ToIso(), text);
    // Checked before the offset is added, because the sum could overflow near the ends of the tick
    // range. Two days of margin lose no valid case, since an offset of at most 23:59 cannot bring
    // a more distant instant inside the calendar.
    const bool bounded = t.Ticks > First - 2 * 86'400 * Second && t.Ticks < End + 2 * 86'400 * Second;
    const int64_t local = bounded ? t.Ticks + int64_t{t.OffsetSeconds} * Second : 0;
    // The whole-minute test must come before std::abs, which is undefined for the smallest
    // int32_t; that value leaves -8 modulo 60, so the evaluation stops first.
    const bool inCalendar = bounded && t.OffsetSeconds % 60 == 0 && std::abs(t.OffsetSeconds) <= 1439 * 60 &&
                            local >= First && local < End;
    if (inCalendar) {
      ASSERT_EQ(*back, t) << text;
    }
  }
}

TEST(LocalDateTime, FromDeviceKeepsInstantAndOffset) {
  // The device gives microseconds, ten ticks each, so the trailing 1 becomes 10 ticks. Its extreme
  // values would overflow when multiplied and stop at the ends of the range instead.
  const LocalDateTime t = LocalDateTime::FromDevice({1709644053500001, 8 * 3600});
  EXPECT_EQ(t, (LocalDateTime{17096440535000010, 8 * 3600}));
  EXPECT_EQ(t.ToIso(), "2024-03-05T21:07:33.500001+08:00");
  EXPECT_EQ(LocalDateTime::FromDevice({std::numeric_limits<int64_t>::max(), 0}).Ticks, MaxTicks);
  EXPECT_EQ(LocalDateTime::FromDevice({std::numeric_limits<int64_t>::min(), 0}).Ticks, MinTicks);
}

// NaN leaves the time as it was. The 9.22e11 case is 9.22e18 ticks, which fits by itself and
// passes the maximum only once the start is added, so the sum has to saturate as well as the
// product.
TEST(LocalDateTime, AddSecondsRoundsToTicksAndSaturates) {
  const LocalDateTime start{17096440535000000, -3600};
  const struct {
    double Seconds;
    int64_t Ticks;
  } cases[] = {
      {0.5, start.Ticks + Second / 2},
      {-1.25, start.Ticks - Second - Second / 4},
      {1e-7, start.Ticks + 1},
      {3600.0 * 24 * 365, start.Ticks + 3600 * 24 * 365 * Second},
      {std::numeric_limits<double>::quiet_NaN(), start.Ticks},
      {1e300, MaxTicks},
      {-1e300, MinTicks},
      {9.22e11, MaxTicks},
  };
  for (const auto& c : cases) {
    const LocalDateTime later = start.AddSeconds(c.Seconds);
    EXPECT_EQ(later.Ticks, c.Ticks) << c.Seconds;
    EXPECT_EQ(later.OffsetSeconds, start.OffsetSeconds);
  }
}

// Equal instants at different offsets are 0 minutes apart, and an earlier second time gives a
// negative result: 0.6 seconds before noon is -0.01.
TEST(LocalDateTime, MinutesBetweenUsesTheInstant) {
  const LocalDateTime noon = *LocalDateTime::ParseIso("2024-03-05T12:00:00+00:00");
  const struct {
    const char* To;
    double Minutes;
  } cases[] = {
      {"2024-03-05T20:00:00+08:00", 0.0},
      {"2024-03-05T12:01:30Z", 1.5},
      {"2024-03-05T11:59:59.4+00:00", -0.01},
      {"2024-03-06T12:00:00.0000006Z", 1440.0 + 1e-8},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(MinutesBetween(noon, *LocalDateTime::ParseIso(c.To)), c.Minutes) << c.To;

  // The difference of these ends does not fit in int64_t, so the expected value doubles one half
  // of the span in floating point.
  EXPECT_DOUBLE_EQ(MinutesBetween({MinTicks, 0}, {MaxTicks, 0}), static_cast<double>(MaxTicks) / (60.0 * Second) * 2.0);
}

}  // namespace
}  // namespace game
