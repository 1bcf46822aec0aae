/*
 * Checks the seeded random source for repeatable sequences and for the limits of its integer and
 * float ranges. Range limits are tested by drawing many values from fixed seeds, so a failure
 * repeats on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "platform/app/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

std::vector<uint64_t> Draw(RandomSource& r, int n) {
  std::vector<uint64_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.NextU64());
  return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  RandomSource a(42), b(42), c(43);
  const std::vector<uint64_t> first = Draw(a, 100);
  EXPECT_EQ(first, Draw(b, 100));
  EXPECT_NE(first, Draw(c, 100));

  a.Seed(42);
  EXPECT_EQ(Draw(a, 100), first) << "reseeding starts over";

  Log::SetConsole(false);
  {
    // The engine's seed must drive the static Random, so its draws match those of a separate
    // source with the same seed.
    Engine engine({.Seed = 42});
    RandomSource same(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), same.Range(0, 1000));
  }
  Log::SetConsole(true);
}

TEST(RandomTest, IntRangeExcludesItsMaximumAndReachesEverythingBelow) {
  const struct { int min, max; } cases[] = {{0, 2}, {-3, 4}, {10, 17}, {0, 1}};
  RandomSource r(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << ")");
    std::set<int> seen;
    // The widest case has 7 values, so 2000 draws are ample to reach each one.
    for (int i = 0; i < 2000; ++i) {
      const int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min));
  }
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its minimum";
  EXPECT_EQ(r.Range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range does not fit in an int, so computing max - min in int would
    // overflow.
    const int v = r.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  RandomSource r(11);
  float lowest = 1.0f, highest = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float v = r.Range(-2.5f, 4.0f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 4.0f);
    const float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  }
  // About 20 of 20000 even draws fall in the lowest thousandth, and as many in the highest.
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
