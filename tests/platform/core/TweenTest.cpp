/*
 * Runs tweens over stepped frames and checks the values they write, when they start and finish,
 * and how often they report completion. A tween is made through a factory call, set up by chained
 * calls, and begins on the next frame, when it also reads its start value unless one was given. It
 * then writes through a setter or to a target until it reaches the end, is killed, or loses its
 * target. Many expected numbers rest on the default easing, which gives 0.75 at half time.
 */
#include <algorithm>
#include <map>
#include <string>

#include "platform/core/EngineFixture.h"
#include "platform/core/Tween.h"

using namespace engine;
using namespace engine_test;

namespace {

class TweenTest : public EngineFixture {
 protected:
  // 0 to 1 over a second into `value`.
  Tween ValueTween() {
    return Tweens::To([this](float v) { value = v; }, 0.0f, 1.0f, 1.0f).OnComplete([this] { ++completions; });
  }
  // Outside the range from 0 to 1, so it shows that the setter has not been called yet.
  float value = -1.0f;
  int completions = 0;
};

// Gives the fade an alpha to read and write; an object with nothing of this kind is refused.
class Sprite : public Component, public IColorAlpha {
 public:
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
  float alpha = 1.0f;
};

TEST_F(TweenTest, StartsOnTheFrameAfterItIsMade) {
  struct Made {
    // 0 can stand for "not run yet" because a tween's first run comes at frame 1 at the earliest.
    uint64_t at = 0, firstRun = 0;
  };
  // The setters keep references to the entries while more are added. A map leaves its elements in
  // place, where a growing vector would move them.
  std::map<std::string, Made> made;
  auto make = [&made](const std::string& where) {
    Made& m = made[where];
    m.at = Time::frameCount();
    Tweens::To([&m](float) { m.firstRun = m.firstRun ? m.firstRun : Time::frameCount(); }, 0.0f, 1.0f, 1.0f);
  };
  make("before any frame");
  Recorder* r = MakeRecorded("r");
  for (const char* pass : {"FixedUpdate", "Update", "LateUpdate"}) {
    r->On(pass, [r, pass, make] {
      // The hook removes itself so that each pass makes a single tween. Otherwise a later frame
      // would overwrite `at` while `firstRun` kept its first value.
      r->On(pass, nullptr);
      make(pass);
    });
  }
  for (int i = 0; i < 3; ++i) StepFixedFrame();

  for (const auto& [where, m] : made) {
    SCOPED_TRACE(where);
    EXPECT_EQ(m.firstRun, m.at + 1);
  }
}

// The default is 1 - (1 - t)^2: at 0.5 that is 1 - 0.25 = 0.75, and at 0.25 it is 1 - 0.5625 =
// 0.4375. InOutSine is (1 - cos(pi * t)) / 2, so 0.25 gives (1 - 0.7071068) / 2 = 0.1464466.
TEST_F(TweenTest, EasesOutQuadraticallyUnlessSetOtherwise) {
  const struct {
    const char* name;
    // When false, `ease` is ignored and the tween keeps its default; the Linear in those rows is
    // just a filler.
    bool setEase;
    Ease ease;
    double seconds;
    float expected;
  } cases[] = {
      {"default", false, Ease::Linear, 0.5, 0.75f},
      {"default", false, Ease::Linear, 0.25, 0.4375f},
      {"InOutSine", true, Ease::InOutSine, 0.25, 0.1464466f},
      {"Linear", true, Ease::Linear, 0.5, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " at " << c.seconds);
    Tween t = ValueTween();
    if (c.setEase) t.SetEase(c.ease);
    StepSeconds(c.seconds);
    EXPECT_NEAR(value, c.expected, 1e-4f);
    // Stops this case's tween from writing to the shared `value` during the next one.
    t.Kill();
  }
}

TEST_F(TweenTest, CompletesOnceAtTheEnd) {
  Tween t = ValueTween();
  StepSeconds(0.9);
  EXPECT_FALSE(t.IsFinished());
  EXPECT_EQ(completions, 0);
  // Goes on well past the end, to 1.9 s in all, so a completion repeated on later frames would be
  // counted.
  StepSeconds(1.0);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(t.IsFinished());
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillStopsAndKillCompleteJumpsToTheEnd) {
  const struct {
    bool complete;
    double afterSeconds;
    float value;
    int completions;
  } cases[] = {
      {false, 0.5, 0.75f, 0}, {true, 0.5, 1.0f, 1}, {true, 0.0, 1.0f, 1},  // before it has started
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "complete " << c.complete << " after " << c.afterSeconds);
    value = -1.0f;
    completions = 0;
    Tween t = ValueTween();
    StepSeconds(c.afterSeconds);
    t.Kill(c.complete);
    EXPECT_TRUE(t.IsFinished());
    // Kept so that the check after another second can be exact; the expected value itself is
    // matched only within a tolerance.
    const float atKill = value;
    StepSeconds(1.0);
    EXPECT_EQ(value, atKill) << "nothing moves after the kill";
    EXPECT_NEAR(value, c.value, 1e-4f);
    EXPECT_EQ(completions, c.completions);
    t.Kill(true);
    EXPECT_EQ(completions, c.completions) << "a finished tween stays finished";
  }
}

TEST_F(TweenTest, TweenMadeRightAfterAKillRunsAtItsOwnPace) {
  Tween first = ValueTween();
  first.Kill();
  const Tween second = ValueTween();  // likely in the slot just freed
  StepSeconds(0.5);
  // 0.75 is the value half a second into a fresh tween. Time or easing carried over from the
  // killed one would give another number.
  EXPECT_NEAR(value, 0.75f, 1e-4f);
  EXPECT_FALSE(second.IsFinished());
  EXPECT_EQ(engine.Tweens().ActiveCount(), 1u);
}

TEST_F(TweenTest, TweenOnADestroyedTargetDiesQuietly) {
  GameObject* target = GameObject::Create("target");
  int completions = 0;
  Tween moving = Tweens::LocalMove(target->transform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  // Its delay is far longer than the test, so this one covers a target lost before the tween has
  // started, and `moving` one lost midway.
  Tween waiting = Tweens::Scale(target->transform(), {2, 2, 2}, 1.0f).SetDelay(5.0f).OnComplete([&] { ++completions; });
  StepSeconds(0.25);

  // Destroyed late in a frame, after the tweens have run in it.
  Recorder* killer = MakeRecorded("killer");
  killer->On("LateUpdate", [killer, target] {
    killer->On("LateUpdate", nullptr);
    Destroy(target);
  });
  StepFrames(1);

  // The tweens end without completing: both handles read finished, yet the completion count stays
  // 0.
  EXPECT_TRUE(moving.IsFinished());
  EXPECT_TRUE(waiting.IsFinished());
  waiting.Kill(true);  // must not reach for the target
  StepSeconds(1.0);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << (log.Lines().empty() ? "" : log.Lines().back().Text);
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, TransformAndFadeTweensStartFromTheValueWhenTheyStart) {
  GameObject* go = GameObject::Create("go");
  Transform& t = go->transform();
  Sprite* sprite = go->AddComponent<Sprite>();
  Tweens::LocalMove(t, {4, 0, 0}, 0.5f).SetEase(Ease::Linear);
  Tweens::Scale(t, {3, 3, 3}, 0.5f).SetEase(Ease::Linear);
  Tweens::LocalRotate(t, {0, 90, 0}, 0.5f);
  Tweens::Fade(*sprite, 0.0f, 0.5f).SetEase(Ease::Linear);
  float volume = 0.0f;
  Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  // Changed after the tweens were made but before they start.
  t.SetLocalPosition({2, 0, 0});
  sprite->alpha = 0.5f;
  volume = 0.5f;

  StepSeconds(0.25);
  // Halfway from 2, the position at the start, to 4. Had the start been read when the tween was
  // made, it would be halfway from 0 to 4, which is 2. In the same way volume goes from 0.5 to 1
  // and alpha from 0.5 to 0.
  EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-3f);
  EXPECT_NEAR(volume, 0.75f, 1e-3f);
  EXPECT_NEAR(t.localScale().y, 2.0f, 1e-3f);
  EXPECT_NEAR(sprite->alpha, 0.25f, 1e-3f);

  StepSeconds(0.5);
  // Compared exactly, because the last write must be the end value itself and not a sum of small
  // steps that comes close.
  EXPECT_EQ(t.localPosition(), glm::vec3(4, 0, 0));
  EXPECT_EQ(t.localScale(), glm::vec3(3, 3, 3));
  EXPECT_NEAR(t.forward().x, 1.0f, 1e-5f);
  EXPECT_EQ(sprite->alpha, 0.0f);
  EXPECT_EQ(volume, 1.0f);
}

TEST_F(TweenTest, FadeNeedsSomethingWithAlpha) {
  ExpectErrors();
  GameObject* go = GameObject::Create("plain");
  Tween t = Tweens::Fade(*go, 0.0f, 1.0f);
  // The caller still gets a handle it can use, one that is already finished, and the logged error
  // names the object.
  EXPECT_TRUE(t.IsFinished());
  EXPECT_TRUE(log.Has(LogLevel::Error, "plain"));
}

TEST_F(TweenTest, CurveEasingMayOvershoot) {
  Transform& t = GameObject::Create("popup")->transform();
  const AnimationCurve popIn({{0.0f, 0.0f}, {0.5f, 1.2f}, {1.0f, 1.0f}});
  Tweens::Scale(t, {2, 2, 2}, 1.0f).SetEase(popIn);
  float largest = 0.0f;
  for (int i = 0; i < 70; ++i) {
    StepFrames(1);
    largest = std::max(largest, t.localScale().x);
  }
  // The scale runs from 1 to 2, so the curve's peak of 1.2 gives 1 + 1.2 * 1 = 2.2. Limiting the
  // eased value to 1 would cap it at 2.
  EXPECT_NEAR(largest, 2.2f, 1e-3f);
  EXPECT_EQ(t.localScale().x, 2.0f);
}

TEST_F(TweenTest, DelayedCallFiresAfterItsDelay) {
  int calls = 0;
  const Tween t = Tweens::DelayedCall(0.5f, [&] { ++calls; });
  // The two steps stop at 0.45 s and 0.55 s, on either side of the delay, so rounding of frame
  // lengths cannot decide the result.
  StepSeconds(0.45);
  EXPECT_EQ(calls, 0);
  StepSeconds(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(t.IsFinished());
}

TEST_F(TweenTest, UnscaledTweenMovesWhileTimeStandsStill) {
  Time::SetTimeScale(0.0f);
  float scaled = 0.0f, unscaled = 0.0f;
  Tweens::To([&](float v) { scaled = v; }, 0.0f, 1.0f, 0.5f);
  // SetUpdate(true) makes the tween follow unscaled time, so it finishes even at a scale of 0.
  Tweens::To([&](float v) { unscaled = v; }, 0.0f, 1.0f, 0.5f).SetUpdate(true);
  StepSeconds(1.0);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 1.0f);
}

}  // namespace
