/*
 * Converts between a UTC tick count with its offset and the ISO text kept in saves, and does the
 * time arithmetic on the ticks. Ticks are the instant itself; the offset matters only where wall
 * time is written or read, so ToIso adds it and ParseIso takes it off again. The arithmetic
 * saturates or splits its numbers instead of overflowing, and the parser answers nullopt for text
 * that breaks the format.
 */
#include "economy/LocalDateTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/app/CivilDate.h"

namespace game {

namespace {

constexpr int64_t TicksPerSecond = LocalDateTime::TicksPerSecond;
constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
constexpr int64_t MaxTicks = std::numeric_limits<int64_t>::max();
constexpr int64_t MinTicks = std::numeric_limits<int64_t>::min();
constexpr int MaxOffsetMinutes = 23 * 60 + 59;
// Local wall times from 0001-01-01T00:00:00 to 9999-12-31T23:59:59.9999999.
constexpr int64_t MinLocalTicks = engine::DaysFromCivil(1, 1, 1) * TicksPerDay;
constexpr int64_t MaxLocalTicks = engine::DaysFromCivil(10000, 1, 1) * TicksPerDay - 1;

using engine::CivilDate;
using engine::CivilFromDays;
using engine::DaysFromCivil;
using engine::DaysInMonth;
using engine::IsLeapYear;

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text. At the end Peek gives '\0', which is neither a digit nor a separator the
// parser asks for, so a text cut short fails like any other mismatch.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void Skip() { ++pos_; }

  // A mismatch leaves the cursor where it was, which lets ParseIso probe for the optional '.' and
  // for 'Z' and then go on reading from the same place.
  bool ReadChar(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  // Exactly `count` digits.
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

// Compares with the limit before adding, since signed overflow is undefined. Each test runs for
// one sign of b, so its own subtraction cannot overflow either.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  if (b > 0 && a > MaxTicks - b) return MaxTicks;
  if (b < 0 && a < MinTicks - b) return MinTicks;
  return a + b;
}

}  // namespace

LocalDateTime LocalDateTime::FromDevice(const engine::DeviceTime& time) {
  constexpr int64_t TicksPerMicro = TicksPerSecond / 1'000'000;
  LocalDateTime result;
  // A microsecond is 10 ticks, so the range is checked by division before the multiplication could
  // overflow.
  if (time.UnixMicros > MaxTicks / TicksPerMicro)
    result.Ticks = MaxTicks;
  else if (time.UnixMicros < MinTicks / TicksPerMicro)
    result.Ticks = MinTicks;
  else
    result.Ticks = time.UnixMicros * TicksPerMicro;
  result.OffsetSeconds = time.UtcOffsetSeconds;
  return result;
}

std::string LocalDateTime::ToIso() const {
  const int offsetMinutes = std::clamp(OffsetSeconds / 60, -MaxOffsetMinutes, MaxOffsetMinutes);

  // Only the years 0001 to 9999 read back: an instant past them is written as the
  // nearest end of that range, so the text is always one that ParseIso reads. The game's
  // clock never gets there; this keeps any other date from making a save unreadable.
  const int64_t offsetTicks = offsetMinutes * TicksPerMinute;
  // The limits are wall times and Ticks is UTC, so the offset comes off the limits: at +08:00 the
  // earliest instant is 8 hours before 0001-01-01T00:00:00Z.
  const int64_t ticks = std::clamp(Ticks, MinLocalTicks - offsetTicks, MaxLocalTicks - offsetTicks);

  // Split the UTC instant first so that shifting by the offset cannot overflow.
  int64_t days = ticks / TicksPerDay;
  int64_t ticksOfDay = ticks % TicksPerDay;
  // Division truncates toward zero, so instants before 1970 leave a negative remainder. Tick -1
  // gives day 0 and remainder -1; borrowing a day makes it the last tick of day -1.
  if (ticksOfDay < 0) {
    ticksOfDay += TicksPerDay;
    --days;
  }
  ticksOfDay += offsetTicks;
  if (ticksOfDay < 0) {
    ticksOfDay += TicksPerDay;
    --days;
  } else if (ticksOfDay >= TicksPerDay) {
    ticksOfDay -= TicksPerDay;
    ++days;
  }

  const CivilDate date = CivilFromDays(days);
  const int64_t secondsOfDay = ticksOfDay / TicksPerSecond;
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", date.Year, date.Month, date.Day,
                                 secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
  if (const int64_t fraction = ticksOfDay % TicksPerSecond; fraction != 0) {
    // Padding keeps the place value: 500 ticks become "0000500", then "00005". The fraction is not
    // zero here, so a digit always remains.
    std::string digits = fmt::format("{:07}", fraction);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += '.';
    text += digits;
  }
  // The sign is written on its own because the hours can be 0: -30 minutes must read "-00:30".
  const int absMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  text += fmt::format("{}{:02}:{:02}", offsetMinutes < 0 ? '-' : '+', absMinutes / 60, absMinutes % 60);
  return text;
}

std::optional<LocalDateTime> LocalDateTime::ParseIso(std::string_view text) {
  Reader in(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!(in.ReadNumber(4, year) && in.ReadChar('-') && in.ReadNumber(2, month) && in.ReadChar('-') &&
        in.ReadNumber(2, day) && in.ReadChar('T') && in.ReadNumber(2, hour) && in.ReadChar(':') &&
        in.ReadNumber(2, minute) && in.ReadChar(':') && in.ReadNumber(2, second)))
    return std::nullopt;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;

  int64_t fraction = 0;
  if (in.ReadChar('.')) {
    int digits = 0;
    while (IsDigit(in.Peek())) {
      if (++digits > 7) return std::nullopt;
      fraction = fraction * 10 + (in.Peek() - '0');
      in.Skip();
    }
    if (digits == 0) return std::nullopt;
    // Scales to ticks whatever the digit count: ".5" reads as 5 and becomes 5,000,000.
    for (; digits < 7; ++digits) fraction *= 10;
  }

  int offsetMinutes = 0;
  if (!in.ReadChar('Z')) {
    const char sign = in.Peek();
    if (sign != '+' && sign != '-') return std::nullopt;
    in.Skip();
    int hours = 0, minutes = 0;
    if (!(in.ReadNumber(2, hours) && in.ReadChar(':') && in.ReadNumber(2, minutes))) return std::nullopt;
    if (hours > 23 || minutes > 59) return std::nullopt;
    offsetMinutes = (hours * 60 + minutes) * (sign == '-' ? -1 : 1);
  }
  if (!in.AtEnd()) return std::nullopt;

  const int64_t localSeconds = DaysFromCivil(year, month, day) * 86'400 + (hour * 60 + minute) * 60 + second;
  LocalDateTime result;
  // Wall time minus offset is UTC: 21:07:33 at +08:00 is stored as 13:07:33.
  result.Ticks = (localSeconds - offsetMinutes * 60) * TicksPerSecond + fraction;
  result.OffsetSeconds = offsetMinutes * 60;
  return result;
}

LocalDateTime LocalDateTime::AddSeconds(double seconds) const {
  // NaN compares false with both limits below and would reach llround, so it is turned away first.
  if (std::isnan(seconds)) return *this;
  const double ticks = seconds * static_cast<double>(TicksPerSecond);
  LocalDateTime result = *this;
  // 2^63 is exactly representable; anything at or past it saturates.
  constexpr double Limit = 9223372036854775808.0;
  if (ticks >= Limit)
    result.Ticks = MaxTicks;
  else if (ticks <= -Limit)
    result.Ticks = MinTicks;
  else
    result.Ticks = SaturatingAdd(Ticks, std::llround(ticks));
  return result;
}

double MinutesBetween(const LocalDateTime& from, const LocalDateTime& to) {
  // Whole seconds and the rest apart, so neither difference can overflow.
  const int64_t seconds = to.Ticks / TicksPerSecond - from.Ticks / TicksPerSecond;
  // Remainders carry the sign of their tick count, so the two parts still add up across 1970: from
  // -5,000,000 to 10,000,000 ticks is 1 s plus 5,000,000 ticks, 1.5 s.
  const int64_t ticks = to.Ticks % TicksPerSecond - from.Ticks % TicksPerSecond;
  return (static_cast<double>(seconds) + static_cast<double>(ticks) / TicksPerSecond) / 60.0;
}

}  // namespace game
