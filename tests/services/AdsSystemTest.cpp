// Rewarded videos on the real popup layer with a scripted advertising service: a ready
// video shows at once, a missing one holds the loading blocker for 51 waits of 0.1 s and
// calls nothing back, a close calls back a frame later only when the reward was earned
// and asks for the next video, a newer request takes the callbacks over, failed loads
// are retried every five game seconds and a failed show asks for nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "popups/PopupLoading.h"
#include "services/AdsSystem.h"
#include "services/data/ScriptedRewardedVideo.h"
#include "ui/UIStation.h"
#include "ui/data/UIGameFixture.h"

namespace game_test {
namespace {

using game::AdsRewardVideoCallBack;
using game::AdsSystem;
using game::eUI;
using game::UIStation;
using services_test::ScriptedRewardedVideo;

// What a request's callbacks heard.
struct Heard {
  int Load = 0, FailToLoad = 0, Open = 0, FailToShow = 0, Reward = 0, Close = 0;
};

std::shared_ptr<AdsRewardVideoCallBack> Listening(const std::shared_ptr<Heard>& heard) {
  auto callback = std::make_shared<AdsRewardVideoCallBack>();
  callback->LoadEvent = [heard] { ++heard->Load; };
  callback->FailToLoadEvent = [heard] { ++heard->FailToLoad; };
  callback->OpenEvent = [heard] { ++heard->Open; };
  callback->FailToShowEvent = [heard] { ++heard->FailToShow; };
  callback->RewardEvent = [heard] { ++heard->Reward; };
  callback->CloseEvent = [heard] { ++heard->Close; };
  return callback;
}

class AdsSystemTest : public UIGameFixture {
 protected:
  void SetUp() override {
    UIGameFixture::SetUp();
    AdsSystem::ResetInstance();
    videos = ScriptedRewardedVideo::Install();
    station = OpenLayer();
    ASSERT_NE(station, nullptr);
  }
  void TearDown() override {
    AdsSystem::ResetInstance();  // drops its video object before the service goes
    ScriptedRewardedVideo::Uninstall();
    UIGameFixture::TearDown();
  }

  static AdsSystem& Ads() { return AdsSystem::Instance(); }
  static bool BlockerUp() { return UIStation::IsOpen(eUI::Loading); }
  // A request whose blocker is up (its template loads on the first one).
  std::shared_ptr<Heard> Request() {
    auto heard = std::make_shared<Heard>();
    Ads().ShowRewardVideo(Listening(heard));
    EXPECT_TRUE(StepUntil([] { return BlockerUp() || !AdsSystem::Instance().IsWaitingForVideo(); }, 10));
    return heard;
  }

  ScriptedRewardedVideo* videos = nullptr;
  UIStation* station = nullptr;
};

TEST_F(AdsSystemTest, InitializeBringsTheServiceUpAndAsksForTheFirstVideo) {
  Ads().Initialize();
  EXPECT_TRUE(Ads().IsInitialized());
  EXPECT_EQ(videos->Initializes, 1);
  EXPECT_EQ(videos->ApplicationId, Ads().ApplicationId);
  ASSERT_EQ(videos->Ads.size(), 1u);
  EXPECT_EQ(videos->Latest().UnitId, Ads().RewardVideoUnitId);
  EXPECT_EQ(videos->Latest().Loads, 1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Init Ads"));
}

TEST_F(AdsSystemTest, AVideoReadyWhenAskedShowsWithinTheRequestAfterNoWait) {
  Ads().Initialize();
  videos->FinishLoad();
  // The blocker made once already (as after an earlier request), and hidden.
  game::PopupLoading* loading = MakePopup<game::PopupLoading>();
  ASSERT_NE(loading, nullptr);
  loading->Hide();

  auto heard = std::make_shared<Heard>();
  Ads().ShowRewardVideo(Listening(heard));
  EXPECT_EQ(videos->Latest().Shows, 1);
  EXPECT_FALSE(BlockerUp());
  EXPECT_FALSE(Ads().IsWaitingForVideo());
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "RewardVideo Load ad Time:0"));
  EXPECT_EQ(heard->Close, 0);  // nothing until the video closes
}

TEST_F(AdsSystemTest, AVideoThatNeverLoadsHoldsTheBlockerForFiftyOneWaitsAndCallsNothing) {
  Ads().Initialize();
  const std::shared_ptr<Heard> heard = Request();
  ASSERT_TRUE(BlockerUp());
  const float up = engine::Time::unscaledTime();
  StepSeconds(2.0);
  // The back key cannot take the blocker away.
  EXPECT_TRUE(station->EscapeDo());
  EXPECT_TRUE(BlockerUp());
  ASSERT_TRUE(StepUntil([] { return !BlockerUp(); }, 600));
  EXPECT_NEAR(engine::Time::unscaledTime() - up, 5.1, 0.02);
  EXPECT_FALSE(Ads().IsWaitingForVideo());
  EXPECT_EQ(videos->Latest().Shows, 0);
  // A video that loads after the request gave up is not shown.
  videos->FinishLoad();
  StepFrames(30);
  EXPECT_EQ(videos->Latest().Shows, 0);
  EXPECT_EQ(heard->Load, 1);  // the callbacks stay the current ones
  EXPECT_EQ(heard->Open + heard->Reward + heard->Close + heard->FailToLoad + heard->FailToShow, 0);
}

TEST_F(AdsSystemTest, AClosedVideoCallsBackAFrameLaterOnlyWhenRewardedAndAsksForTheNext) {
  const struct {
    const char* name;
    std::vector<std::string> events;  // played in one frame
    int closes;
  } cases[] = {
      {"watched", {"open", "reward", "close"}, 1},
      {"closed early", {"open", "close"}, 0},
      {"reward reported just after the close", {"open", "close", "reward"}, 1},
  };
  Ads().Initialize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    videos->FinishLoad();
    const std::shared_ptr<Heard> heard = Request();
    ASSERT_EQ(videos->Latest().Shows, 1);
    const size_t made = videos->Ads.size();
    for (const std::string& e : c.events) {
      if (e == "open") videos->Open();
      if (e == "reward") videos->Reward();
      if (e == "close") videos->Close();
    }
    EXPECT_EQ(heard->Close, 0) << "not before the next frame";
    StepFrames(1);
    EXPECT_EQ(heard->Close, c.closes);
    ASSERT_EQ(videos->Ads.size(), made + 1) << "the next video is asked for";
    EXPECT_EQ(videos->Latest().Loads, 1);
    EXPECT_FALSE(videos->Ads[made - 1]->Alive);
    StepFrames(10);
    EXPECT_EQ(heard->Close, c.closes);
    EXPECT_EQ(heard->Open, 1);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RewardVideo_OnOpen"), 3);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RewardVideo_OnReward"), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RewardVideo_OnClose"), 3);
}

TEST_F(AdsSystemTest, ASecondRequestTakesTheCallbacksSoOnlyItIsRewarded) {
  Ads().Initialize();
  videos->FinishLoad();
  const std::shared_ptr<Heard> first = Request();
  ASSERT_EQ(videos->Latest().Shows, 1);
  // Before the first video closes, another screen asks: no video is ready for it.
  const std::shared_ptr<Heard> second = Request();
  EXPECT_TRUE(BlockerUp());
  videos->WatchToTheEnd();
  StepFrames(1);
  EXPECT_EQ(first->Open + first->Reward + first->Close, 0);
  EXPECT_EQ(second->Open, 1);
  EXPECT_EQ(second->Reward, 1);
  EXPECT_EQ(second->Close, 1);
  // The second request's wait ends as any wait without a video does.
  ASSERT_TRUE(StepUntil([] { return !BlockerUp(); }, 400));
  EXPECT_EQ(second->Close, 1);
}

TEST_F(AdsSystemTest, AFailedLoadIsLoggedAndAskedForAgainEveryFiveGameSeconds) {
  AllowError("No fill.");
  Ads().Initialize();
  videos->FailLoad("No fill.");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RewardVideo_OnFailToLoad"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No fill."), 1);
  StepSeconds(4.9);
  EXPECT_EQ(videos->Ads.size(), 1u);
  StepSeconds(0.2);
  ASSERT_EQ(videos->Ads.size(), 2u);
  EXPECT_EQ(videos->Latest().Loads, 1);

  // The wait is game time: it stands still while the game is paused.
  videos->FailLoad("No fill.");
  engine.SetTimeScale(0.0f);
  StepSeconds(8.0);
  EXPECT_EQ(videos->Ads.size(), 2u);
  engine.SetTimeScale(1.0f);
  StepSeconds(5.1);
  EXPECT_EQ(videos->Ads.size(), 3u);
}

TEST_F(AdsSystemTest, AFailedShowTellsTheRequestAndAsksForNothing) {
  AllowError("the video cannot be shown");
  videos->FailShows = true;
  Ads().Initialize();
  videos->FinishLoad();
  const std::shared_ptr<Heard> heard = Request();
  EXPECT_EQ(heard->FailToShow, 1);
  EXPECT_FALSE(BlockerUp());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "RewardVideo_OnFailToShow"), 1);
  StepSeconds(6.0);
  EXPECT_EQ(videos->Ads.size(), 1u);
  EXPECT_EQ(heard->Close, 0);
}

}  // namespace
}  // namespace game_test
