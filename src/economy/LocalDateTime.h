#pragma once
// A date and time as the save record keeps it: the UTC instant in 100 ns ticks and
// the local offset it was taken at. Its text is the local wall time with the offset,
//   YYYY-MM-DDTHH:MM:SS[.f]+hh:mm   e.g. "2024-03-05T21:07:33.5+08:00"
// with one to seven fraction digits, written only when the fraction is not zero and
// without trailing zeros.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/IsoTime.h"

namespace game {

struct LocalDateTime {
  static constexpr int64_t TicksPerSecond = 10'000'000;

  int64_t Ticks = 0;          // 100 ns ticks since 1970-01-01T00:00:00Z
  int32_t OffsetSeconds = 0;  // local wall time = UTC + this

  // Device time saturates at the tick range (about 29,000 years either side of 1970).
  static LocalDateTime FromDevice(const engine::DeviceTime& time);

  // The text above. The offset is written in whole minutes (toward zero, at most
  // 23:59 either way) and the wall time follows the written offset, so the text
  // names this instant. Only years 0001 to 9999 read back: an instant whose wall time
  // lies outside them is written as the nearest end of that range.
  std::string ToIso() const;
  // Reads the text above; the offset may also be "Z". An offset is required. Rejects
  // dates that do not exist, more than seven fraction digits and anything after the
  // offset. Every text ToIso writes reads back to the same text.
  static std::optional<LocalDateTime> ParseIso(std::string_view text);

  // Later by the given seconds, rounded to the nearest tick and kept within the tick
  // range; NaN changes nothing. The offset stays.
  LocalDateTime AddSeconds(double seconds) const;

  // Same instant and same offset (the same instant seen from two offsets differs).
  bool operator==(const LocalDateTime&) const = default;
};

// to - from in minutes, by the UTC instant (the offsets play no part).
double MinutesBetween(const LocalDateTime& from, const LocalDateTime& to);

}  // namespace game
