/*
 * Checks the easing functions against worked values and at their ends, then checks keyframe curves
 * on, between and outside their keys. The value tests are tables: each row gives an input and its
 * result, and a scoped trace names the row that failed. The curve tests also cover keys given or
 * added out of time order and a curve with no keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Easing.h"

using namespace engine;

namespace {

// InOut eases split at t = 0.5. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and at 0.75 it mirrors
// that as 1 - 0.125 = 0.875. The Back and Elastic rows leave the range 0 to 1 on purpose, so
// results must not be clamped.
TEST(EasingTest, KnownValues) {
  const struct {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f},  // pulls back below 0 first
      {Ease::OutBack, 0.8f, 1.0464506f},  // overshoots above 1
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << EaseName(c.ease) << " at " << c.t);
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(EasingTest, EveryEaseRunsFromZeroToOneAndHoldsOutside) {
  // Walks the enum by value, so a new ease is covered here only if its value lies between 0 and
  // OutElastic.
  for (int i = 0; i <= static_cast<int>(Ease::OutElastic); ++i) {
    const auto ease = static_cast<Ease>(i);
    SCOPED_TRACE(EaseName(ease));
    EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-6f);
    // Outside 0 to 1 the result must equal the end value exactly, while the ends themselves may
    // carry a little rounding.
    EXPECT_EQ(Evaluate(ease, -0.5f), Evaluate(ease, 0.0f));
    EXPECT_EQ(Evaluate(ease, 1.5f), Evaluate(ease, 1.0f));
  }
}

TEST(AnimationCurveTest, InterpolatesBetweenKeysAndHoldsOutside) {
  const AnimationCurve flatKeys({{1.0f, 1.1f}, {0.6f, 1.2f}, {0.0f, 0.0f}});  // given out of order
  const AnimationCurve linear = AnimationCurve::Linear(0.0f, 2.0f, 2.0f, 4.0f);
  const AnimationCurve easeInOut = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  // The fourth number is the tangent leaving the key. At 0.5 the Hermite terms give 6 * 0.125 + 1
  // * 0.5 = 1.25, above both keys.
  const AnimationCurve steep({{0.0f, 0.0f, 0.0f, 6.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  const AnimationCurve step({{0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity()}, {1.0f, 1.0f}});
  const struct {
    const char* name;
    const AnimationCurve& curve;
    float time, expected;
  } cases[] = {
      {"flat keys, on a key", flatKeys, 0.6f, 1.2f},
      {"flat keys, between", flatKeys, 0.3f, 0.6f},
      {"flat keys, before", flatKeys, -1.0f, 0.0f},
      {"flat keys, after", flatKeys, 3.0f, 1.1f},
      {"linear", linear, 0.5f, 2.5f},
      {"ease in-out, middle", easeInOut, 0.5f, 0.5f},
      {"ease in-out, quarter", easeInOut, 0.25f, 0.15625f},
      {"steep start overshoots", steep, 0.5f, 1.25f},
      {"steep start overshoots", steep, 0.75f, 1.125f},
      {"infinite tangent steps", step, 0.9f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
  }
  // A curve without keys evaluates to 0.
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurveTest, AddKeyKeepsKeysInTimeOrder) {
  AnimationCurve curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  curve.AddKey({0.5f, 2.0f});
  curve.AddKey({-1.0f, 5.0f});
  ASSERT_EQ(curve.keys().size(), 4u);
  for (size_t i = 1; i < curve.keys().size(); ++i) EXPECT_LT(curve.keys()[i - 1].time, curve.keys()[i].time);
  EXPECT_EQ(curve.Evaluate(0.5f), 2.0f);
  // Time -2 lies before the key added at -1, so that key's value is held.
  EXPECT_EQ(curve.Evaluate(-2.0f), 5.0f);
}

}  // namespace
