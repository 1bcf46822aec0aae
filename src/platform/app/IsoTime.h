#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A moment on the device clock: the UTC instant plus the device's UTC offset,
// which is what the game needs to work out "local midnight" for daily rewards.
struct DeviceTime {
  int64_t UnixMicros = 0;        // microseconds since 1970-01-01T00:00:00Z
  int32_t UtcOffsetSeconds = 0;  // local wall time = UTC + this
};

// Parses "YYYY-MM-DDTHH:MM:SS[.f{1,7}][Z|+HH:MM|-HH:MM|+HHMM|-HHMM]".
// A missing offset means UTC. Fractions are rounded to microseconds (a 7th
// digit of 5 or more rounds up). On failure returns nullopt and, when error
// is given, stores a short reason in it.
std::optional<DeviceTime> ParseIso8601(std::string_view text, std::string* error = nullptr);

// Formats as "YYYY-MM-DDTHH:MM:SS.ffffff+HH:MM" in local wall time.
std::string FormatIso8601(const DeviceTime& time);

// The moment kept within what a date text holds: the offset in whole minutes, at most
// 23:59 either way (toward zero), and the local wall time within the years 0001 to 9999
// (the nearest end of that range otherwise). Every result formats to a text that parses
// back to it.
DeviceTime ClampToCalendar(const DeviceTime& time);

}  // namespace engine
