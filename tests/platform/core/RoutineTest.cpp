/*
 * Tests coroutine routines and timers run by the engine: when they resume, how they end and what
 * stops them. Small coroutines at the top report progress through pointers to the test's local
 * variables, and the tests step frames and compare the counts. Waits cover frames, game and real
 * time, conditions and fixed steps. The later tests check that exceptions, destroyed owners,
 * cancelling and Clear leave nothing running that should have stopped.
 */
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/core/EngineFixture.h"

using namespace engine;
using namespace engine_test;

namespace {

class RoutineTest : public EngineFixture {
 protected:
  // Steps up to `limit` frames and returns the number of the frame after which *flag
  // was set, or 0 if it never was.
  int FramesUntil(const bool* flag, int limit) {
    // Frames are numbered from 1, which leaves 0 free to mean that the limit was reached.
    for (int i = 1; i <= limit; ++i) {
      StepFrames(1);
      if (*flag) return i;
    }
    return 0;
  }
};

// Counts before it waits, so starting it already gives 1 and n further frames give n + 1.
Task<void> CountFrames(int* frames) {
  for (;;) {
    ++*frames;
    co_await NextFrame();
  }
}

Task<void> WaitThenSet(bool realTime, double seconds, bool* done) {
  if (realTime) {
    co_await RealSeconds(seconds);
  } else {
    co_await Seconds(seconds);
  }
  *done = true;
}

// The predicate is taken by value because it must live in the coroutine's own frame after the call
// that started the routine returns.
Task<void> WaitUntilThenSet(std::function<bool()> pred, bool* done) {
  co_await Until(std::move(pred));
  *done = true;
}

// Waits before counting, unlike CountFrames, so the count equals the number of fixed steps seen.
Task<void> CountPhysicsSteps(int* steps) {
  for (;;) {
    co_await EndOfPhysicsStep();
    ++*steps;
  }
}

Task<int> DoubledTwoFramesLater(int v) {
  co_await NextFrame();
  co_await NextFrame();
  co_return v * 2;
}

// The two awaits run one after the other, so this takes 2 + 2 frames and yields 3 * 2 + 4 * 2 =
// 14.
Task<void> SumOfTwo(int* out) {
  const int a = co_await DoubledTwoFramesLater(3);
  const int b = co_await DoubledTwoFramesLater(4);
  *out = a + b;
}

Task<int> FailsNextFrame() {
  co_await NextFrame();
  throw std::runtime_error("no luck");
}

// The exception is thrown in a later frame, yet it arrives at the co_await, inside this try block.
Task<void> CatchFailure(std::string* caught) {
  try {
    co_await FailsNextFrame();
  } catch (const std::exception& e) {
    *caught = e.what();
  }
}

Task<void> ThrowNextFrame() {
  co_await NextFrame();
  throw std::runtime_error("routine broke");
}

Task<void> ClearAllNextFrame() {
  co_await NextFrame();
  Engine::Current().Routines().Clear();
}

// Mirrors its own lifetime in a bool outside it, so a test can see when the coroutine frame
// holding it is destroyed.
struct Sentinel {
  explicit Sentinel(bool* a) : alive(a) { *alive = true; }
  ~Sentinel() { *alive = false; }
  bool* alive;
};

// The loop has no exit, so the sentinel can die only when the suspended frame itself is destroyed.
Task<void> HoldSentinel(bool* alive, int* frames) {
  Sentinel s(alive);
  for (;;) {
    co_await NextFrame();
    ++*frames;
  }
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOnceAFrame) {
  int frames = 0;
  const RoutineId id = StartRoutine(CountFrames(&frames));
  EXPECT_EQ(frames, 1);
  StepFrames(3);
  EXPECT_EQ(frames, 4);
  EXPECT_TRUE(engine.Routines().IsRunning(id));

  engine.Routines().Stop(id);
  // Stop must hold from the next frame on: the count stays at 4.
  StepFrames(1);
  EXPECT_EQ(frames, 4);
  EXPECT_FALSE(engine.Routines().IsRunning(id));
}

// Routines resume after Update within a frame, so one started there could run twice in its first
// frame. The count of 1 shows that it does not.
TEST_F(RoutineTest, StartedInUpdateResumesOnTheNextFrame) {
  int frames = 0;
  Recorder* r = MakeRecorded("r");
  r->On("Update", [&] {
    r->On("Update", nullptr);
    r->StartRoutine(CountFrames(&frames));
  });
  StepFrames(1);
  EXPECT_EQ(frames, 1);
  StepFrames(1);
  EXPECT_EQ(frames, 2);
}

// Routine that waits a second of game or real time; returns after how many frames.
struct TimeWaitCase {
  const char* name;
  bool realTime;
  float scale;
  int frames;  // 0: never within four seconds
};

class TimeWaitTest : public RoutineTest, public ::testing::WithParamInterface<TimeWaitCase> {};

TEST_P(TimeWaitTest, ResumesOnceTheTimeHasPassed) {
  Time::SetTimeScale(GetParam().scale);
  bool done = false;
  StartRoutine(WaitThenSet(GetParam().realTime, 1.0, &done));
  // 240 frames are four seconds. At half scale, one second of game time takes 120 frames, while a
  // real-time wait still takes 60.
  EXPECT_EQ(FramesUntil(&done, 240), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Waits, TimeWaitTest,
                         ::testing::Values(TimeWaitCase{"Game", false, 1.0f, 60},
                                           TimeWaitCase{"GameHalf", false, 0.5f, 120},
                                           TimeWaitCase{"GameStopped", false, 0.0f, 0},
                                           TimeWaitCase{"RealHalf", true, 0.5f, 60},
                                           TimeWaitCase{"RealStopped", true, 0.0f, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// One check at the start and one in each of three frames make 4. The fifth finds the condition
// true, and the count then stays at 5 because the routine has finished.
TEST_F(RoutineTest, UntilIsCheckedAtOnceThenOnceAFrame) {
  int checks = 0;
  bool open = false, done = false;
  StartRoutine(WaitUntilThenSet(
      [&] {
        ++checks;
        return open;
      },
      &done));
  EXPECT_EQ(checks, 1);
  StepFrames(3);
  EXPECT_EQ(checks, 4);
  open = true;
  StepFrames(1);
  EXPECT_TRUE(done);
  StepFrames(1);
  EXPECT_EQ(checks, 5);

  bool doneAtOnce = false;
  // StartRoutine returns 0 when nothing is left to run, so there is no id to stop or query.
  EXPECT_EQ(StartRoutine(WaitUntilThenSet([] { return true; }, &doneAtOnce)), 0u) << "finished in its first run";
  EXPECT_TRUE(doneAtOnce);
}

TEST_F(RoutineTest, UntilStartedInUpdateIsNotCheckedAgainThatFrame) {
  int checks = 0;
  bool done = false;
  Recorder* r = MakeRecorded("r");
  r->On("Update", [&] {
    r->On("Update", nullptr);
    r->StartRoutine(WaitUntilThenSet(
        [&] {
          ++checks;
          // True from the second check on, so an extra check in the starting frame would set done
          // too early.
          return checks > 1;
        },
        &done));
  });
  StepFrames(1);
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(done);
  StepFrames(1);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, EndOfPhysicsStepResumesAfterEveryFixedStep) {
  int steps = 0, physics = 0;
  engine.SetPhysicsStep([&](float) { ++physics; });
  StartRoutine(CountPhysicsSteps(&steps));
  engine.Step(3 * kFixedStepUs);
  EXPECT_EQ(physics, 3);
  EXPECT_EQ(steps, 3);
  // Half a step of time is too little to run physics, so a waiting routine must stay suspended.
  engine.Step(kFixedStepUs / 2);
  EXPECT_EQ(steps, 3) << "no fixed step in this frame";
  // With game time stopped, even two steps' worth of real time adds no fixed step.
  Time::SetTimeScale(0.0f);
  engine.Step(kFixedStepUs * 2);
  EXPECT_EQ(steps, 3);
}

TEST_F(RoutineTest, AwaitingATaskGivesItsValueOrItsException) {
  int sum = 0;
  StartRoutine(SumOfTwo(&sum));
  StepFrames(3);
  EXPECT_EQ(sum, 0);
  StepFrames(1);
  EXPECT_EQ(sum, 14);

  std::string caught;
  StartRoutine(CatchFailure(&caught));
  StepFrames(1);
  EXPECT_EQ(caught, "no luck");
  EXPECT_EQ(log.Count(LogLevel::Error, "no luck"), 0) << "handled inside the routine";
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

// The failing routine is started first, so the counter also shows that routines after it still run
// in the same frame. Its count is 1 + 3 = 4, and it is the one routine left.
TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
  ExpectErrors();
  int frames = 0;
  StartRoutine(ThrowNextFrame(), "breaker");
  StartRoutine(CountFrames(&frames));
  StepFrames(3);
  EXPECT_EQ(log.Count(LogLevel::Error, "routine broke"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "breaker"), 1);
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(engine.Routines().Count(), 1u);
}

// A component's routine goes with it: its frame (and what lives in it) is destroyed by
// the end of the frame in which the component is.
class OwnerDestroyedTest : public RoutineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OwnerDestroyedTest, RoutineFrameIsDestroyedWithTheOwner) {
  const bool destroyObject = GetParam();
  bool alive = false;
  int frames = 0;
  Recorder* owner = MakeRecorded("owner");
  owner->StartRoutine(HoldSentinel(&alive, &frames));
  StepFrames(2);
  ASSERT_TRUE(alive);

  // LateUpdate comes after routines have resumed, so the frame has already been counted when the
  // owner is destroyed.
  owner->On("LateUpdate", [owner, destroyObject] {
    if (destroyObject) {
      Destroy(&owner->gameObject());
    } else {
      Destroy(owner);
    }
  });
  StepFrames(1);
  EXPECT_FALSE(alive);
  // Taken after the destruction, so any later change would mean the routine had been resumed
  // again.
  const int framesAtDestroy = frames;
  StepFrames(2);
  EXPECT_EQ(frames, framesAtDestroy);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Owner, OwnerDestroyedTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ObjectDestroyed" : "ComponentDestroyed"; });

struct TimerCase {
  const char* name;
  bool realTime;
  float scale;
  int frames;  // 0: never within four seconds
};

class TimerTest : public RoutineTest, public ::testing::WithParamInterface<TimerCase> {};

// Half a second at 60 fps is 30 frames. The extra 10 frames at the end would reveal a timer that
// fires twice.
TEST_P(TimerTest, FiresOnceAfterItsTime) {
  Time::SetTimeScale(GetParam().scale);
  int fired = 0;
  bool firedFlag = false;
  engine.Routines().After(
      0.5,
      [&] {
        ++fired;
        firedFlag = true;
      },
      GetParam().realTime);
  EXPECT_EQ(FramesUntil(&firedFlag, 240), GetParam().frames);
  StepFrames(10);
  EXPECT_EQ(fired, GetParam().frames ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Timers, TimerTest,
                         ::testing::Values(TimerCase{"Game", false, 1.0f, 30}, TimerCase{"GameStopped", false, 0.0f, 0},
                                           TimerCase{"RealStopped", true, 0.0f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers an explicit cancel and both kinds of owner, a component and a plain object. The timers
// would be due after 6 frames and the test runs 30, then checks that no entry is left behind.
TEST_F(RoutineTest, CancelledTimerOrOneWhoseOwnerIsGoneNeverFires) {
  int fired = 0;
  const TimerId cancelled = engine.Routines().After(0.1, [&] { ++fired; });
  Recorder* owner = MakeRecorded("owner");
  engine.Routines().After(
      0.1, [&] { ++fired; }, false, owner);
  GameObject* plainOwner = GameObject::Create("plain");
  engine.Routines().After(
      0.1, [&] { ++fired; }, false, plainOwner);

  engine.Routines().CancelTimer(cancelled);
  Destroy(&owner->gameObject());
  Destroy(plainOwner);
  StepSeconds(0.5);

  EXPECT_EQ(fired, 0);
  EXPECT_EQ(engine.Routines().TimerCount(), 0u);
}

TEST_F(RoutineTest, ClearFromARoutineOrATimerStopsEverything) {
  for (const bool fromTimer : {false, true}) {
    SCOPED_TRACE(fromTimer ? "from a timer" : "from a routine");
    int frames = 0, fired = 0;
    if (fromTimer) {
      // Registered before the counting timer and due in the same frame, so Clear must also drop
      // timers that are already due.
      engine.Routines().After(0.0, [] { Engine::Current().Routines().Clear(); });
    } else {
      StartRoutine(ClearAllNextFrame());
    }
    StartRoutine(CountFrames(&frames));
    engine.Routines().After(0.0, [&] { ++fired; });
    StepFrames(3);
    // The counter reaches 1 on starting. It can reach 2 when a timer clears, since routines resume
    // before timers in a frame, but must not go further.
    EXPECT_LE(frames, 2);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(engine.Routines().Count(), 0u);
    EXPECT_EQ(engine.Routines().TimerCount(), 0u);
  }
}

}  // namespace
