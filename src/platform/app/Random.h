#pragma once
// The game's random source: xoshiro256** seeded through splitmix64, with its own
// range mapping, so that a seed gives the same numbers on every platform and
// standard library.
#include <cstdint>

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);

  uint64_t NextU64();
  // Integer in [minInclusive, maxExclusive); min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [min, max] (both ends reachable).
  float Range(float min, float max);
  // Float in [0, 1].
  float Value();

 private:
  uint64_t s_[4]{};
};

// The current engine's random source, read through a free function so that game code
// needs no engine reference: Range(min, max) excludes max; Value() is in [0, 1].
namespace Random {
int Range(int minInclusive, int maxExclusive);
float Value();
}  // namespace Random

}  // namespace engine
