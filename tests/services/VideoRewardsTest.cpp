// Every video choice of the game over the house video, on the real game scene and its
// real card, with touches on the script paths: the earn popup's x2, the offline popup's
// x2/x3 and the free upgrade. A video watched to its end pays once, a frame after the
// card's close button; one closed early pays nothing and leaves the choice as it was
// (the popups' plain button then pays as usual).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "economy/BigNumber.h"
#include "economy/PopupEarn.h"
#include "economy/PopupOffline.h"
#include "economy/ValueSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/services/HouseVideo.h"
#include "platform/ui/EventSystem.h"
#include "services/AdsSystem.h"
#include "services/AnalyticsSystem.h"
#include "services/data/HouseVideoSceneFixture.h"
#include "ui/BottomGroup.h"

namespace hud_test {
namespace {

using game::BigNumber;
using game::eUI;
using game::UIStation;
using ::testing::ElementsAre;

class VideoRewardsTest : public HouseVideoSceneFixture {
 public:
  static int64_t Balance() { return std::stoll(game::ValueSystem::Instance().Money().ToIntString()); }
  static int64_t JumpLevel() { return game::ValueSystem::Instance().JumpLevel(); }
  static bool CardUp() { return engine::GameObject::Find("VideoCard") != nullptr; }
  template <class T>
  static T* Popup(eUI id) {
    const auto it = UIStation::collection->find(id);
    return it == UIStation::collection->end() ? nullptr : dynamic_cast<T*>(it->second.Get());
  }

  // The screens, each put up with its video choice on offer.
  void OfferEarning() {
    UIStation::Current()->AddToLine(eUI::Earn, &game::PopupEarn::PopShow, game::UIArguments{25.5f, std::string("1")});
    ASSERT_TRUE(StepUntil([] { return Popup<game::PopupEarn>(eUI::Earn) && Popup<game::PopupEarn>(eUI::Earn)->IsOpen(); }, 60));
    StepSeconds(2.0);  // the plain choice joins it
  }
  void OfferOfflineEarnings() {
    UIStation::Current()->AddToLine(eUI::Offline, &game::PopupOffline::PopShow, game::UIArguments{BigNumber(600)});
    ASSERT_TRUE(StepUntil([] { return Popup<game::PopupOffline>(eUI::Offline) && Popup<game::PopupOffline>(eUI::Offline)->IsOpen(); }, 60));
    StepSeconds(2.0);
  }
  void OfferFreeJump() {
    game::ValueSystem::Instance().SetMoney(BigNumber(100));
    game::PlayerPrefsSystem::SetPlayTimes(5);
    engine.Rng().Seed(1);
    System()->GameProgress.HavePlayedOnce = true;
    System()->GameProgress.HaveDoubleEarn = false;
    Main()->bottomGroup->ResetWatchAd();
    StepFrames(25);
    ASSERT_EQ(Main()->bottomGroup->ActiveFreeNow, game::BottomGroup::eActiveFree::ActiveJump);
  }

  struct Screen {
    const char* name;
    void (VideoRewardsTest::*offer)();
    std::function<std::string()> videoChoice;  // its script path
    std::function<int64_t()> value;            // what the video adds to
    std::function<int64_t()> gain;             // what a watched video adds
    const char* watchEvent;
    const char* plainChoice;  // "" for none
    int64_t plainGain;
  };
  static const Screen kScreens[3];
};

const VideoRewardsTest::Screen VideoRewardsTest::kScreens[3] = {
    {"earn popup", &VideoRewardsTest::OfferEarning, [] { return std::string("PopupEarn/PopupGroup/ButtonDouble"); },
     Balance, [] { return int64_t{250}; }, "WatchAds_Earn2X", "PopupEarn/ButtonGet", 125},
    {"offline popup", &VideoRewardsTest::OfferOfflineEarnings,
     [] {
       return std::string(Popup<game::PopupOffline>(eUI::Offline)->IsTriple ? "PopupOffline/ButtonTriple"
                                                                              : "PopupOffline/ButtonDouble");
     },
     Balance, [] { return Popup<game::PopupOffline>(eUI::Offline)->IsTriple ? int64_t{1800} : int64_t{1200}; },
     "WatchAds_Offline", "PopupOffline/ButtonGet", 600},
    {"free upgrade", &VideoRewardsTest::OfferFreeJump, [] { return std::string("MainGroup/BottomGroup/Jump"); },
     JumpLevel, [] { return int64_t{1}; }, "WatchAds_FreeUpgrade_ActiveJump", "", 0},
};

TEST_F(VideoRewardsTest, AVideoWatchedToItsEndPaysOnceAFrameAfterTheCardCloses) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    ASSERT_NO_FATAL_FAILURE((this->*s.offer)());
    const int64_t before = s.value();
    const int64_t gain = s.gain();
    ASSERT_NO_FATAL_FAILURE(Press(s.videoChoice()));
    ASSERT_TRUE(StepUntil(CardUp, 10)) << "no video card";
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "RewardVideo_OnOpen"));
    StepSeconds(5.1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "RewardVideo_OnReward"));
    EXPECT_EQ(s.value(), before) << "nothing before the close";
    ASSERT_NO_FATAL_FAILURE(Press("VideoCard/ButtonClose"));
    EXPECT_EQ(s.value(), before) << "the grant waits a frame after the close";
    StepFrames(1);
    EXPECT_EQ(s.value(), before + gain);
    StepSeconds(1.0);
    EXPECT_EQ(s.value(), before + gain) << "paid once";
    EXPECT_FALSE(CardUp());
    EXPECT_THAT(game::AnalyticsSystem::Events().back(), ::testing::StartsWith("FinishAds_"));
    StepSeconds(1.1);  // the next video loads
    log.Clear();
  }
}

TEST_F(VideoRewardsTest, AVideoClosedEarlyPaysNothingAndThePlainChoiceStillPays) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    ASSERT_NO_FATAL_FAILURE((this->*s.offer)());
    const int64_t before = s.value();
    ASSERT_NO_FATAL_FAILURE(Press(s.videoChoice()));
    ASSERT_TRUE(StepUntil(CardUp, 10)) << "no video card";
    StepSeconds(2.0);
    ASSERT_NO_FATAL_FAILURE(Press("VideoCard/ButtonClose"));
    StepSeconds(1.0);
    EXPECT_FALSE(CardUp());
    EXPECT_EQ(s.value(), before);
    EXPECT_FALSE(log.Has(engine::LogLevel::Warning, "RewardVideo_OnReward"));
    EXPECT_THAT(game::AnalyticsSystem::Events().back(), ::testing::StartsWith(s.watchEvent));
    if (*s.plainChoice) {
      ASSERT_NO_FATAL_FAILURE(Press(s.plainChoice));
      StepSeconds(0.5);
      EXPECT_EQ(s.value(), before + s.plainGain);
    } else {
      EXPECT_EQ(Main()->bottomGroup->ActiveFreeNow, game::BottomGroup::eActiveFree::ActiveJump) << "still offered";
    }
    StepSeconds(1.1);  // the next video loads
    log.Clear();
  }
}

}  // namespace
}  // namespace hud_test
