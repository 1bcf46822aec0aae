// What the recorder makes of a run's input, frame by frame: the presses and releases a
// playback gives again, the take-off tap, and a run too long for its buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "replay/ReplayRecorder.h"
#include "run/DogControler.h"

namespace {

using game::eReplayInput;
using game::ReplayRecorder;

// A frame's input as the recorder reads it: the mouse button and the space key, each
// pressed ('v'), let go ('^'), or both in the frame ('t'), or left as they were ('.').
struct FrameInput {
  char mouse = '.';
  char space = '.';
};

class ReplayRecorderTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::ResetProcessState();
    dog_ = engine::GameObject::Create("Dog")->AddComponent<game::DogControler>();
  }
  void TearDown() override { engine::ResetProcessState(); }

  // The start tap, then the frames from the start tap's own (frame 0) on.
  void Play(const std::vector<FrameInput>& frames, int takeOffFrame = -1) {
    ReplayRecorder& recorder = ReplayRecorder::Instance();
    recorder.StartRun(*dog_);
    for (size_t f = 0; f < frames.size(); ++f) {
      engine::InputState& in = engine_.input();
      in.BeginFrame();
      Act(frames[f].mouse, [&](bool down) { in.SetMouseButton(0, down); });
      Act(frames[f].space, [&](bool down) { in.SetKey(engine::KeyCode::Space, down); });
      recorder.RecordFrame();
      if (static_cast<int>(f) == takeOffFrame) recorder.MarkTakeOff();
    }
  }
  template <class Set>
  static void Act(char what, Set set) {
    if (what == 'v' || what == 't') set(true);
    if (what == '^' || what == 't') set(false);
  }
  static std::string Inputs() {
    std::string out;
    constexpr const char* kNames[] = {"start", "takeoff", "press", "release"};
    for (const game::ReplayInput& input : ReplayRecorder::Instance().Run().Inputs)
      out += std::string(out.empty() ? "" : " ") + kNames[static_cast<int>(input.Kind)] + "@" + std::to_string(input.Frame);
    return out;
  }

  engine::Engine engine_;
  game::DogControler* dog_ = nullptr;
};

TEST_F(ReplayRecorderTest, PressesAndReleasesAreKeptAtTheirFrames) {
  const struct {
    const char* what;
    std::vector<FrameInput> frames;
    int takeOff;
    const char* inputs;
  } cases[] = {
      {"the start tap let go, nothing after", {{'^'}, {}, {}}, -1, "start@0"},
      {"a hold from frame 2 to 5", {{'^'}, {}, {'v'}, {}, {}, {'^'}}, -1, "start@0 press@2 release@5"},
      {"a tap within one frame", {{'^'}, {}, {'t'}, {}}, -1, "start@0 press@2 release@2"},
      {"a key held on past the start tap", {{'^', 'v'}, {}, {'.', '^'}}, -1, "start@0 press@0 release@2"},
      {"a second press while one is held", {{'^'}, {'v'}, {}, {'.', 'v'}, {'^'}, {'.', '^'}}, -1,
       "start@0 press@1 release@3 press@3 release@5"},
      {"the take-off tap, then the jetpack", {{'^'}, {}, {'v'}, {'^'}, {'v'}, {'^'}}, 2,
       "start@0 takeoff@2 release@3 press@4 release@5"},
  };
  for (const auto& c : cases) {
    Play(c.frames, c.takeOff);
    EXPECT_EQ(Inputs(), c.inputs) << c.what;
    EXPECT_EQ(ReplayRecorder::Instance().Run().FrameMicros.size(), c.frames.size()) << c.what;
  }
}

TEST_F(ReplayRecorderTest, ARunTooLongForTheBuffersIsNotKept) {
  int told = 0;
  ReplayRecorder& recorder = ReplayRecorder::Instance();
  recorder.OnRunEnded = [&told](const game::Replay&) { ++told; };
  Play({{'^'}});
  for (size_t f = 1; f <= ReplayRecorder::kMostFrames; ++f) recorder.RecordFrame();
  EXPECT_EQ(recorder.Run().FrameMicros.size(), ReplayRecorder::kMostFrames);
  engine::LogCapture log;
  recorder.EndRun(1234.5f, "");
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "the run of 1234.50m outlasted the recorder"));
  EXPECT_EQ(told, 0);
  // The next run fits again.
  Play({{'^'}, {}});
  recorder.EndRun(12.0f, "1");
  EXPECT_EQ(told, 1);
}

TEST_F(ReplayRecorderTest, AResetRunIsDroppedAndTheStartTapReseedsTheRandomSource) {
  ReplayRecorder& recorder = ReplayRecorder::Instance();
  recorder.ForceSeed(42);
  Play({{'^'}});
  EXPECT_EQ(recorder.Run().Seed, 42u);
  engine::RandomSource seeded(42);
  EXPECT_EQ(engine_.Rng().NextU64(), seeded.NextU64());
  int told = 0;
  recorder.OnRunEnded = [&told](const game::Replay&) { ++told; };
  recorder.CancelRun();
  EXPECT_FALSE(recorder.Recording());
  recorder.EndRun(50.0f, "");
  EXPECT_EQ(told, 0);
}

}  // namespace
