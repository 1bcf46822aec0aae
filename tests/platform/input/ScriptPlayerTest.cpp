// The input script as the game sees it: what each action does to the input state, the
// lifecycle and the device clock, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/HeadlessHost.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptPlayer.h"

using namespace engine;

namespace {

// Records the application callbacks it receives.
class LifecycleRecorder : public Component {
 public:
  std::vector<std::string> calls;

 protected:
  // Pause and focus calls go into one list, so a test can check their order against each other and
  // not just their number.
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
};

// What the input looked like in one frame.
struct FrameInput {
  double time;
  bool down, held, up;
  glm::vec2 mouse;
  bool escapeDown, escapeHeld;
  int touches;
};

class ScriptPlayerTest : public ::testing::Test {
 protected:
  ScriptPlayerTest() {
    EngineConfig config;
    // A fixed starting time makes each run the same, whatever the clock of the machine says.
    config.ClockStart = DeviceTime{1'700'000'000'000'000, 0};
    config.ClockFollowsFrames = true;
    engine_ = std::make_unique<Engine>(config);
  }

  // A script that does not parse fails the test here and is replaced by an empty one, so the
  // caller still gets a player it can run.
  ScriptPlayer Load(std::string_view text) {
    std::string error;
    auto script = ParseInputScript(text, "test.script", error);
    EXPECT_TRUE(script) << error;
    return ScriptPlayer(script ? *script : InputScript{});
  }

  // Runs frames until the given unscaled time, recording the input of each.
  std::vector<FrameInput> Run(ScriptPlayer& player, double seconds) {
    std::vector<FrameInput> frames;
    // The time is checked before each frame, so the last frame is the first to reach the given
    // time. Time and frame_ carry on between calls: a second Run continues where the first ended,
    // and seconds counts from the start of the engine.
    while (engine_->time().unscaledTimeUs < static_cast<int64_t>(seconds * 1e6)) {
      const int64_t dt = HeadlessHost::FrameMicros(frame_++);
      // The player is given the time at the end of this frame, which is the time the engine shows
      // once the step is done.
      const int64_t now = engine_->time().unscaledTimeUs + dt;
      engine_->Step(dt, [&] { player.Apply(*engine_, now); });
      const InputState& in = engine_->input();
      // The values are matched by position, so they must stay in the order of the fields of
      // FrameInput.
      frames.push_back({Time::realtimeSinceStartup(), in.GetMouseButtonDown(0), in.GetMouseButton(0),
                        in.GetMouseButtonUp(0), in.mousePosition(), in.GetKeyDown(KeyCode::Escape),
                        in.GetKey(KeyCode::Escape), in.touchCount()});
      // Checked after recording, so the frame that asked to quit is the last one in the list.
      if (engine_->QuitRequested()) break;
    }
    return frames;
  }

  std::unique_ptr<Engine> engine_;
  uint64_t frame_ = 0;
};

// The flag is a pointer to a member, so one function counts any of the bool fields.
int CountIf(const std::vector<FrameInput>& f, bool FrameInput::*flag) {
  int n = 0;
  for (const FrameInput& x : f) n += (x.*flag) ? 1 : 0;
  return n;
}

TEST_F(ScriptPlayerTest, TapPressesForOneFrameAtThePoint) {
  ScriptPlayer player = Load("0.5 tap\n1.0 tap 0.25 0.75\n");
  const auto frames = Run(player, 2.0);
  ASSERT_EQ(CountIf(frames, &FrameInput::down), 2);
  ASSERT_EQ(CountIf(frames, &FrameInput::up), 2);
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].down) continue;
    // Released on the very next frame.
    ASSERT_LT(i + 1, frames.size());
    EXPECT_TRUE(frames[i + 1].up);
    EXPECT_FALSE(frames[i + 1].held);
  }
  const auto first = std::find_if(frames.begin(), frames.end(), [](const FrameInput& f) { return f.down; });
  // The press comes in the first frame that reaches the time: at most one frame late and, as the
  // next check says, never early. The 1e-9 allows for rounding only.
  EXPECT_NEAR(first->time, 0.5, 1.0 / 60);
  EXPECT_GE(first->time, 0.5 - 1e-9);
  // A tap without a point lands in the middle. Both points fit a screen of 540 by 960: the second
  // is 0.25 * 540 = 135 across and (1 - 0.75) * 960 = 240 up.
  EXPECT_EQ(first->mouse, glm::vec2(270, 480));
  const auto second = std::find_if(first + 1, frames.end(), [](const FrameInput& f) { return f.down; });
  // A quarter from the left and three quarters down: y counts up from the bottom.
  EXPECT_EQ(second->mouse, glm::vec2(135, 240));
  EXPECT_TRUE(player.Done());
}

TEST_F(ScriptPlayerTest, HoldKeepsTheTouchForItsSeconds) {
  ScriptPlayer player = Load("1.0 hold 2.5\n");
  const auto frames = Run(player, 4.0);
  // -1 means not seen, and is far enough from 1.0 to fail the checks below if no press arrives.
  double from = -1, to = -1;
  for (const FrameInput& f : frames) {
    if (f.down) from = f.time;
    if (f.up) to = f.time;
  }
  EXPECT_NEAR(from, 1.0, 1.0 / 60);
  EXPECT_NEAR(to - from, 2.5, 1.0 / 60);
  // The press frame counts as held and the release frame does not, which makes exactly 2.5 * 60
  // frames.
  EXPECT_EQ(CountIf(frames, &FrameInput::held), 150);  // 2.5 s of 1/60 s frames
}

TEST_F(ScriptPlayerTest, KeyIsDownForOneFrame) {
  ScriptPlayer player = Load("0.3 key escape\n");
  const auto frames = Run(player, 1.0);
  EXPECT_EQ(CountIf(frames, &FrameInput::escapeDown), 1);
  EXPECT_EQ(CountIf(frames, &FrameInput::escapeHeld), 1);
}

TEST_F(ScriptPlayerTest, DragMovesTheTouchFromTo) {
  ScriptPlayer player = Load("0.5 drag 0.5 0.5 0.8 0.5 0.4\n");
  const auto frames = Run(player, 1.5);
  std::vector<float> xs;
  for (const FrameInput& f : frames) {
    // The release frame is included because the touch reaches its target there; without it the
    // last x would fall short of 432, which is 0.8 * 540. The drag starts at 0.5 * 540 = 270.
    if (f.held || f.up) xs.push_back(f.mouse.x);
  }
  // 0.4 s is about 24 frames, so 20 leaves some room.
  ASSERT_GE(xs.size(), 20u);
  EXPECT_FLOAT_EQ(xs.front(), 270.0f);
  EXPECT_FLOAT_EQ(xs.back(), 432.0f);
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

TEST_F(ScriptPlayerTest, BackgroundPausesMovesTheClockAndResumes) {
  auto* recorder = GameObject::Create("Recorder")->AddComponent<LifecycleRecorder>();
  ScriptPlayer player = Load("0.5 background 180\n");
  const int64_t before = engine_->Clock().NowUnixMicros();
  // The 180 seconds move the device clock but not the unscaled time that Run waits on. If they did
  // move it, the run would stop right after the background and the clock would show less than 181
  // seconds.
  Run(player, 1.0);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  // One second of frames plus three minutes away.
  EXPECT_EQ(engine_->Clock().NowUnixMicros() - before, 181'000'000);
}

TEST_F(ScriptPlayerTest, ClickWithoutUiIsAnErrorAndQuitEndsTheRun) {
  LogCapture log;
  // No click resolver is set, so the click cannot find its object. That is logged with file and
  // line and counted, but the script goes on to the quit, and the tap at 2.0 is never reached.
  ScriptPlayer player = Load("0.2 click PopupEarn/ButtonGet\n0.5 quit\n2.0 tap\n");
  const auto frames = Run(player, 3.0);
  EXPECT_EQ(player.ErrorCount(), 1);
  EXPECT_TRUE(log.Has(LogLevel::Error, "test.script:1: click failed"));
  EXPECT_TRUE(engine_->QuitRequested());
  EXPECT_NEAR(frames.back().time, 0.5, 1.0 / 60);
  // Neither the failed click nor the tap after the quit may press anything.
  EXPECT_EQ(CountIf(frames, &FrameInput::down), 0);
}

TEST_F(ScriptPlayerTest, ClickGoesToTheResolvedPoint) {
  ScriptPlayer player = Load("0.2 click Hud/Start\n");
  std::string asked;
  // The resolver turns the path into a point on the screen. The point is used as it is, in the
  // units of mousePosition and counted from the bottom, not as fractions like those of a tap.
  player.SetClickResolver([&](const std::string& path, glm::vec2& p, std::string&) {
    asked = path;
    p = {100, 200};
    return true;
  });
  const auto frames = Run(player, 0.6);
  EXPECT_EQ(asked, "Hud/Start");
  ASSERT_EQ(CountIf(frames, &FrameInput::down), 1);
  const auto press = std::find_if(frames.begin(), frames.end(), [](const FrameInput& f) { return f.down; });
  EXPECT_EQ(press->mouse, glm::vec2(100, 200));
}

}  // namespace
