/*
 * Converts between date texts and DeviceTime in whole-number arithmetic, leaving the calendar to
 * DaysFromCivil and CivilFromDays. Parsing reads local wall time and subtracts the offset to get
 * the UTC instant; formatting adds the offset back and splits the sum into day and time of day.
 * Clamping also limits the local time rather than the UTC instant, since the local year is what
 * the text shows.
 */
#include "platform/app/IsoTime.h"

#include <algorithm>
#include <cstdio>

#include "platform/app/CivilDate.h"

namespace engine {

namespace {

constexpr int64_t MicrosPerSecond = 1'000'000;
constexpr int64_t SecondsPerDay = 86'400;
constexpr int64_t MicrosPerDay = SecondsPerDay * MicrosPerSecond;

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sequential reader over the input. A Read* that returns false may have
// consumed part of the input; callers give up on the whole text then.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  // Gives a NUL at the end of the text, so the digit and character tests fail there without bounds
  // checks of their own.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  std::string_view Rest() const { return text_.substr(pos_); }
  void Skip() { ++pos_; }

  bool ReadChar(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  // Reads exactly `count` decimal digits.
  bool ReadNumber(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (!IsDigit(Peek())) return false;
      value = value * 10 + (text_[pos_++] - '0');
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<DeviceTime> Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<DeviceTime> ParseIso8601(std::string_view text, std::string* error) {
  Reader in(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The chain stops at the first mismatch and the fields have fixed widths, so "2024-1-05" fails
  // at the second month digit.
  if (!(in.ReadNumber(4, year) && in.ReadChar('-') && in.ReadNumber(2, month) && in.ReadChar('-') &&
        in.ReadNumber(2, day) && in.ReadChar('T') && in.ReadNumber(2, hour) && in.ReadChar(':') &&
        in.ReadNumber(2, minute) && in.ReadChar(':') && in.ReadNumber(2, second)))
    return Fail(error, "expected YYYY-MM-DDTHH:MM:SS");

  if (year < 1) return Fail(error, "year must be 0001..9999");
  if (month < 1 || month > 12) return Fail(error, "month out of range");
  // The month has to be checked before this, as DaysInMonth is called with it.
  if (day < 1 || day > DaysInMonth(year, month)) return Fail(error, "day out of range for the month");
  if (hour > 23) return Fail(error, "hour out of range");
  if (minute > 59) return Fail(error, "minute out of range");
  if (second > 59) return Fail(error, "second out of range");

  int64_t micros = 0;
  if (in.ReadChar('.')) {
    int digits = 0;
    int roundingDigit = 0;
    while (IsDigit(in.Peek())) {
      const int digit = in.Peek() - '0';
      in.Skip();
      // Only six digits enter the value, so a long run of digits cannot overflow it. Later digits
      // are still read and counted, which lets the length check below refuse an eighth.
      if (++digits <= 6)
        micros = micros * 10 + digit;
      else
        roundingDigit = digit;
    }
    if (digits < 1 || digits > 7) return Fail(error, "fraction must have 1 to 7 digits");
    // Scales short fractions up to microseconds: ".5" reads as 5 and becomes 500000 after five
    // steps. ".1234567" needs no scaling: 123456 with rounding digit 7 gives 123457.
    for (int i = digits; i < 6; ++i) micros *= 10;
    // Half up; may carry into the next second, which the sum below absorbs.
    if (roundingDigit >= 5) ++micros;
  }

  int32_t offsetSeconds = 0;
  if (in.ReadChar('Z')) {
    // UTC
  } else if (in.Peek() == '+' || in.Peek() == '-') {
    const bool negative = in.Peek() == '-';
    in.Skip();
    int offsetHours = 0, offsetMinutes = 0;
    if (!in.ReadNumber(2, offsetHours)) return Fail(error, "expected a UTC offset of +HH:MM");
    // The result is ignored on purpose, because the colon is optional.
    in.ReadChar(':');  // both +HH:MM and +HHMM are accepted
    if (!in.ReadNumber(2, offsetMinutes)) return Fail(error, "expected a UTC offset of +HH:MM");
    if (offsetHours > 23 || offsetMinutes > 59) return Fail(error, "UTC offset out of range");
    offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60;
    if (negative) offsetSeconds = -offsetSeconds;
  }

  if (!in.AtEnd()) return Fail(error, "unexpected text \"" + std::string(in.Rest()) + "\" after the time");

  const int64_t localSeconds = DaysFromCivil(year, month, day) * SecondsPerDay + (hour * 60 + minute) * 60 + second;
  DeviceTime result;
  // The offset is subtracted because local time is UTC plus the offset: 1970-01-01T00:30:00+01:00
  // is 1800 - 3600 = -1800 s.
  result.UnixMicros = (localSeconds - offsetSeconds) * MicrosPerSecond + micros;
  result.UtcOffsetSeconds = offsetSeconds;
  return result;
}

std::string FormatIso8601(const DeviceTime& time) {
  const int64_t local = time.UnixMicros + int64_t{time.UtcOffsetSeconds} * MicrosPerSecond;
  // Floor division so instants before 1970 land on the right day.
  int64_t days = local / MicrosPerDay;
  int64_t microsOfDay = local % MicrosPerDay;
  // Division truncates toward zero, so -1 microsecond gives day 0 with remainder -1. The
  // correction turns that into day -1 at 23:59:59.999999, the last moment of 1969.
  if (microsOfDay < 0) {
    microsOfDay += MicrosPerDay;
    --days;
  }
  const CivilDate date = CivilFromDays(days);
  const int64_t secondsOfDay = microsOfDay / MicrosPerSecond;

  const int32_t offset = time.UtcOffsetSeconds;
  // The sign is printed on its own, so hours and minutes are split from the absolute value: -5400
  // s gives 90 minutes, written "-01:30".
  const int32_t offsetMinutes = (offset < 0 ? -offset : offset) / 60;

  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02d:%02d:%02d.%06lld%c%02d:%02d",
                static_cast<long long>(date.Year), date.Month, date.Day, static_cast<int>(secondsOfDay / 3600),
                static_cast<int>(secondsOfDay / 60 % 60), static_cast<int>(secondsOfDay % 60),
                static_cast<long long>(microsOfDay % MicrosPerSecond), offset < 0 ? '-' : '+',
                static_cast<int>(offsetMinutes / 60), static_cast<int>(offsetMinutes % 60));
  return buffer;
}

DeviceTime ClampToCalendar(const DeviceTime& time) {
  constexpr int32_t MaxOffsetMinutes = 23 * 60 + 59;
  constexpr int64_t MinLocal = DaysFromCivil(1, 1, 1) * MicrosPerDay;
  // The last microsecond before year 10000, as std::clamp includes both bounds.
  constexpr int64_t MaxLocal = DaysFromCivil(10000, 1, 1) * MicrosPerDay - 1;
  DeviceTime result;
  // Dividing first drops odd seconds toward zero: 3630 s becomes 60 minutes, so 3600 s.
  result.UtcOffsetSeconds = std::clamp(time.UtcOffsetSeconds / 60, -MaxOffsetMinutes, MaxOffsetMinutes) * 60;
  // The bounds of the UTC instant for this offset; both lie far inside the 64-bit range.
  const int64_t offsetMicros = int64_t{result.UtcOffsetSeconds} * MicrosPerSecond;
  // The limits are local times, so they are shifted by the offset: at +01:00 the range of UTC
  // instants starts and ends one hour earlier.
  result.UnixMicros = std::clamp(time.UnixMicros, MinLocal - offsetMicros, MaxLocal - offsetMicros);
  return result;
}

}  // namespace engine
