// A run recorded in the real game scene (physics on) plays back to the same distance,
// prize and path, from what it started with whatever the save holds by then; a
// recording that does not match what the game plays is reported as differing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "economy/GachaSystem.h"
#include "economy/PopupEarn.h"
#include "economy/ValueSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "popups/TutorialSystem.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "run/DogStates.h"
#include "ui/HudSceneFixture.h"

namespace {

using game::eDogStateNow;
using game::Replay;

struct RunCase {
  const char* name;
  int jump, jetpack;
  float best;          // the best record when the run starts (10 or more: prizes can be won)
  int holdFrames;      // the jetpack held this many frames, a second into the flight
  int saveJump;        // the Jump level the save holds when the run is played back
  bool wantPrize;
  float tamper = 0.0f;  // metres added to the recorded distance
};

class ReplayRunTest : public hud_test::HudSceneFixture, public testing::WithParamInterface<RunCase> {
 protected:
  void SetUp() override {
    HudSceneFixture::SetUp();
    physics_.Install(engine);
    // A tip would stop the recorded run until closed.
    game::TutorialSystem::Instance().Initialize(game::eFeatureTip{3});
  }

  // A frame of the next length of a window's uneven frames; the screen centre pressed
  // or let go when asked.
  void Frame(std::optional<bool> down = std::nullopt) {
    static constexpr int64_t kLengths[] = {16667, 9000, 23000, 16667, 31000, 12500};
    const int64_t us = kLengths[frame_++ % std::size(kLengths)];
    engine.Step(us, [&] {
      if (!down) return;
      engine.input().SetMousePosition({engine.ScreenWidth() * 0.5f, engine.ScreenHeight() * 0.5f});
      engine.input().SetMouseButton(0, *down);
    });
  }
  void Tap() {
    Frame(true);
    Frame(false);
  }
  game::DogControler* Dog() const { return Controler()->DogControler.Get(); }
  float ToMark() const { return Dog()->ActorPosition().z - Dog()->TransformJumpPoint->position().z; }

  // The home screen, a run played at the case's levels, its scoring: the recording.
  void Record(const RunCase& c, Replay& recorded) {
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    game::GachaSystem::Instance().Init();
    ASSERT_TRUE(StepUntil([this] { return Dog()->CurrentState() && Dog()->CloneDog && game::GachaSystem::Instance().RewardTable; }, 60));
    game::ValueSystem::Instance().SetJumpLevel(c.jump);
    game::ValueSystem::Instance().SetJetpackLevel(c.jetpack);
    game::PlayerDataSystem::Instance().SetBestRecord(c.best);
    StepFrames(70);  // the home screen's tap prompt comes after a second
    Tap();
    ASSERT_EQ(Dog()->DogStateNow, eDogStateNow::Opening);
    for (int n = 0; n < 1000 && ToMark() < -0.4f; ++n) Frame();
    Tap();
    ASSERT_EQ(Dog()->DogStateNow, eDogStateNow::Flying);
    for (int n = 0; n < 70; ++n) Frame();
    Frame(true);
    for (int n = 0; n < c.holdFrames; ++n) Frame();
    Frame(false);
    game::ReplayRecorder& recorder = game::ReplayRecorder::Instance();
    for (int n = 0; n < 5000 && recorder.Recording(); ++n) Frame();
    ASSERT_FALSE(recorder.Recording());
    ASSERT_EQ(Dog()->DogStateNow, eDogStateNow::Earning);
    recorded = recorder.Run();
  }

  // The earn popup taken, then the recording played as the game loop plays it.
  void PlayBack(const Replay& recording, game::ReplayPlayer& player) {
    StepFrames(30);
    if (auto* earn = engine::FindObjectOfType<game::PopupEarn>()) earn->DoGet();
    for (int n = 0; n < 20000 && !player.Finished(); ++n) {
      const int64_t us = player.FrameMicros(engine, 16667);
      const int64_t now = engine.time().unscaledTimeUs + us;
      engine.Step(us, [&] { player.Apply(engine, now); });
    }
    ASSERT_TRUE(player.Finished()) << "the playback of " << recording.FrameMicros.size() << " frames never ended";
  }

  engine::PhysicsWorld physics_;
  size_t frame_ = 0;
};

TEST_P(ReplayRunTest, ARecordedRunPlaysBackToItsDistancePrizeAndPath) {
  const RunCase& c = GetParam();
  Replay recorded;
  ASSERT_NO_FATAL_FAILURE(Record(c, recorded));
  EXPECT_EQ(recorded.JumpLevel, c.jump);
  EXPECT_EQ(!recorded.Prize.empty(), c.wantPrize) << "prize \"" << recorded.Prize << "\"";
  ASSERT_FALSE(recorded.Path.positions.empty());
  EXPECT_EQ(recorded.Path.positions.size(), recorded.Path.rotations.size());

  // By the playback the save holds other levels, a lower best and no prizes.
  game::ValueSystem::Instance().SetJumpLevel(c.saveJump);
  game::ValueSystem::Instance().SetJetpackLevel(1);
  game::PlayerDataSystem::Instance().SetBestRecord(0.0f);
  game::PlayerDataSystem::Instance().GetHaveItem().clear();

  Replay recording = recorded;
  recording.Distance += c.tamper;
  game::ReplayPlayer player(recording, "test.replay", "");
  ASSERT_NO_FATAL_FAILURE(PlayBack(recording, player));
  const Replay& played = game::ReplayRecorder::Instance().Run();
  EXPECT_EQ(played.JumpLevel, c.jump);
  EXPECT_EQ(game::ValueSystem::Instance().JumpLevel(), c.jump);
  EXPECT_EQ(played.Prize, recorded.Prize);
  EXPECT_EQ(game::DistanceText(played.Distance), game::DistanceText(recorded.Distance));
  EXPECT_EQ(played.FrameMicros, recorded.FrameMicros);
  ASSERT_EQ(played.Path.positions.size(), recorded.Path.positions.size());
  for (size_t i = 0; i < played.Path.positions.size(); i += 25)
    ASSERT_EQ(played.Path.positions[i], recorded.Path.positions[i]) << "step " << i;

  if (c.tamper == 0.0f) {
    EXPECT_TRUE(player.Matched());
    EXPECT_EQ(player.ExitCode(), 0);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Replay matches: " + game::DistanceText(recorded.Distance) + "m"));
  } else {
    EXPECT_EQ(player.ExitCode(), 1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Replay differs: recorded " + game::DistanceText(recording.Distance) +
                                                     " m, played " + game::DistanceText(played.Distance) + " m"));
    log.Clear();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReplayRunTest,
    testing::Values(RunCase{"JumpLevel5", 5, 2, 0.0f, 40, 1, false}, RunCase{"Prize", 1, 3, 20.0f, 60, 7, true},
                    RunCase{"TamperedDistance", 2, 1, 0.0f, 10, 2, false, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
