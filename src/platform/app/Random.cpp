/*
 * Expands one 64-bit seed into four words of state and steps them once for each raw draw; integers
 * and floats are both cut from the high bits of that one stream. An extra, missing or reordered
 * draw therefore shifts the results that follow it for the same seed. The free functions draw from
 * the current engine's source.
 */
#include "platform/app/Random.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (uint64_t& s : s_) s = SplitMix(x);
}

uint64_t RandomSource::NextU64() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
  // An empty range uses up no draw, so the stream stays where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, as the span can pass INT_MAX: from -2147483648 to 2147483647 it is
  // 4294967295, which still fits in 32 bits.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift with rejection: unbiased.
  uint64_t x = NextU64() >> 32;
  uint64_t m = x * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span. For span 6 it is 4, so a low half under 4 is drawn again.
    const uint32_t threshold = static_cast<uint32_t>((0x100000000ULL - span) % span);
    while (low < threshold) {
      x = NextU64() >> 32;
      m = x * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float RandomSource::Value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float RandomSource::Range(float min, float max) {
  // Rounding can carry min + (max - min) * 1 past max; keep the result inside.
  const float v = min + (max - min) * Value();
  return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
}

namespace Random {
int Range(int minInclusive, int maxExclusive) { return Engine::Current().Rng().Range(minInclusive, maxExclusive); }
float Value() { return Engine::Current().Rng().Value(); }
}  // namespace Random

}  // namespace engine
