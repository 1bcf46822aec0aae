#pragma once
// The longest time that input may ask for: a run's --seconds, a screenshot's time, a
// script action's time or duration, and all of a script's background time together.
//
// 10^9 s (about 31.7 years) is far beyond any real run and leaves every clock downstream
// far from its end: in microseconds it is 10^15 (a double still counts single
// microseconds up to 9 * 10^15, an int64 ends at 9.2 * 10^18), in nanoseconds 10^18;
// a run's end plus a script's background time, from a device clock started in the year
// 9999 (2.5 * 10^17 us), stays under 10^18 us. A run of --frames is held to as many
// frames as 60 a second make in that time, 6 * 10^10, which times 10^6 (the headless
// host's sum of 1/60 s frames) is 6 * 10^16, well inside a uint64.
#include <cstdint>

namespace engine {

constexpr int64_t kLongestSeconds = 1'000'000'000;
constexpr int64_t kMostFrames = kLongestSeconds * 60;

}  // namespace engine
