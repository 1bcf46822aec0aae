/*
 * Drives the engine clock with frames of known length and checks the times, deltas and fixed step
 * counts that come out. Frame lengths go in as whole microseconds, and the fixed step is 0.02 s.
 * The scale changes game time and with it the number of fixed steps, but neither real time nor the
 * number of frames.
 */
#include <cmath>
#include <limits>

#include "platform/core/EngineFixture.h"

using namespace engine;
using namespace engine_test;

namespace {

class TimeTest : public EngineFixture {};

TEST_F(TimeTest, FramesAddUpWithoutRoundingDrift) {
  // Adding 0.1 eleven times as a double gives slightly less than 1.1. Summing whole microseconds
  // to 1100000 and converting once gives exactly 1.1, which is why the checks can use EXPECT_EQ.
  for (int i = 0; i < 11; ++i) engine.Step(100000);
  EXPECT_EQ(engine.time().timeUs, 1100000);
  EXPECT_EQ(Time::timeAsDouble(), 1.1);
  EXPECT_EQ(Time::realtimeSinceStartup(), 1.1);
  EXPECT_EQ(Time::time(), 1.1f);
  EXPECT_EQ(Time::deltaTime(), 0.1f);
  EXPECT_EQ(Time::frameCount(), 11u);
}

TEST_F(TimeTest, LongFrameIsClampedToAQuarterSecond) {
  engine.Step(3000000);
  EXPECT_EQ(Time::deltaTime(), 0.25f);
  EXPECT_EQ(Time::unscaledDeltaTime(), 0.25f);
  EXPECT_EQ(Time::timeAsDouble(), 0.25);
  // 0.25 s holds twelve whole steps of 0.02 s, with 0.01 s left over; the unclamped 3 s would have
  // held 150.
  EXPECT_EQ(engine.time().fixedStepCount, 12u);
}

struct ScaleCase {
  float scale;
  // One second times the scale, divided by 0.02 s: at 0.5 that is 0.5 / 0.02 = 25.
  int steps;  // fixed steps over one second of 60 fps frames
};

class FixedStepTest : public EngineFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(FixedStepTest, StepsFollowTheTimeScale) {
  Time::SetTimeScale(GetParam().scale);
  Recorder* r = MakeRecorded("r");
  StepSeconds(1.0);
  EXPECT_EQ(r->Count("FixedUpdate"), GetParam().steps);
  EXPECT_EQ(engine.time().fixedStepCount, static_cast<uint64_t>(GetParam().steps));
  EXPECT_EQ(Time::timeAsDouble(), GetParam().scale);
  EXPECT_EQ(Time::realtimeSinceStartup(), 1.0);
  EXPECT_EQ(r->Count("Update"), 60);
}

INSTANTIATE_TEST_SUITE_P(Scales, FixedStepTest,
                         ::testing::Values(ScaleCase{1.0f, 50}, ScaleCase{0.5f, 25}, ScaleCase{0.0f, 0},
                                           ScaleCase{2.0f, 100}));

class TimeProbe : public Component {
 public:
  // No real delta or time is negative, so a -1 left in place means that the pass never ran.
  float fixedDelta = -1, fixedTime = -1, updateDelta = -1;

 protected:
  void FixedUpdate() override {
    fixedDelta = Time::deltaTime();
    fixedTime = Time::time();
  }
  void Update() override { updateDelta = Time::deltaTime(); }
};

TEST_F(TimeTest, DeltaTimeInsideFixedUpdateIsTheFixedStep) {
  TimeProbe* probe = GameObject::Create("probe")->AddComponent<TimeProbe>();
  StepFrames(3);  // 50 ms: two fixed steps
  EXPECT_EQ(probe->fixedDelta, 0.02f);
  // Inside a fixed step the time is that of the step, not of the frame: the second one stands at
  // 0.04 s although the frames have reached 0.05 s.
  EXPECT_EQ(probe->fixedTime, 0.04f);
  // A sixtieth of a second is not a whole number of microseconds, so the expected length of the
  // third frame comes from the fixture's helper.
  EXPECT_FLOAT_EQ(probe->updateDelta, static_cast<float>(SixtiethUs(2)) / 1e6f);
  EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(TimeTest, TimeScaleRejectsNegativeAndNonNumbers) {
  // A value other than the normal 1, so that a bad scale falling back to 1 would be caught as well
  // as one being accepted.
  Time::SetTimeScale(0.5f);
  for (const float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Time::SetTimeScale(bad);
    EXPECT_EQ(Time::timeScale(), 0.5f);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "Time scale"), 3);
}

}  // namespace
