// The rating prompt on the real popup layer over a scripted store review: each turn
// counts, whatever the review answers (a failed step is logged by its error code's name
// and ends the review), puts nothing on screen and lets the next queued popup up at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/BigNumber.h"
#include "economy/PopupOffline.h"
#include "persistence/PlayerPrefsSystem.h"
#include "popups/PopupRateUs.h"
#include "services/data/ScriptedInAppReview.h"
#include "ui/HudSceneFixture.h"

namespace hud_test {
namespace {

using engine::ReviewErrorCode;
using game::eUI;
using game::PlayerPrefsSystem;
using game::UIStation;
using services_test::ScriptedInAppReview;

class PopupRateUsTest : public HudSceneFixture {
 protected:
  void SetUp() override {
    HudSceneFixture::SetUp();
    review = ScriptedInAppReview::Install();
    ASSERT_NO_FATAL_FAILURE(LoadGame());
  }
  void TearDown() override {
    ScriptedInAppReview::Uninstall();
    HudSceneFixture::TearDown();
  }
  static UIStation* Station() { return UIStation::Current(); }
  static void QueuePrompt() { Station()->AddToLine(eUI::RateUs, &game::PopupRateUs::PopShow); }

  ScriptedInAppReview* review = nullptr;
};

TEST_F(PopupRateUsTest, EveryTurnCountsWhateverTheReviewAnswersAndAFailedStepSaysWhy) {
  const struct {
    const char* what;
    ReviewErrorCode request, launch;
    std::vector<std::string> calls;
    const char* warning;  // "" for none
  } cases[] = {
      {"no store", ReviewErrorCode::NotAvailable, ReviewErrorCode::NoError, {"request"},
       "not available on this platform"},
      {"the flow fails", ReviewErrorCode::NoError, ReviewErrorCode::NetworkError, {"request", "launch"},
       "network error"},
      {"the store takes it", ReviewErrorCode::NoError, ReviewErrorCode::NoError, {"request", "launch"}, ""},
  };
  int counted = PlayerPrefsSystem::ShowRateUsTimes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    review->Calls.clear();
    review->RequestError = c.request;
    review->LaunchError = c.launch;
    QueuePrompt();
    ASSERT_TRUE(StepUntil([&] { return PlayerPrefsSystem::ShowRateUsTimes() == counted + 1; }, 10));
    ++counted;
    EXPECT_FALSE(UIStation::IsOpen(eUI::RateUs));
    StepFrames(4);  // both steps answer within a frame each
    EXPECT_EQ(review->Calls, c.calls);
    std::vector<std::string> warnings;
    for (const engine::LogLine& line : log.Lines()) {
      if (line.Level == engine::LogLevel::Warning) warnings.push_back(line.Text);
    }
    if (*c.warning) {
      EXPECT_THAT(warnings, ::testing::ElementsAre(c.warning));
    } else {
      EXPECT_THAT(warnings, ::testing::IsEmpty());
    }
    EXPECT_EQ(PlayerPrefsSystem::ShowRateUsTimes(), counted) << "nothing is retried or taken back";
  }
}

TEST_F(PopupRateUsTest, TheNextQueuedPopupComesUpAsSoonAsWithoutThePromptAhead) {
  // Frames until the offline popup is up, with or without the prompt queued with it
  // (asked for together, the prompt's lower id goes first).
  const auto framesToOffline = [this](bool prompt) {
    Station()->AddToLine(eUI::Offline, &game::PopupOffline::PopShow, game::UIArguments{game::BigNumber(600)});
    if (prompt) QueuePrompt();
    int frames = 0;
    for (; !UIStation::IsOpen(eUI::Offline) && frames < 30; ++frames) StepFrames(1);
    EXPECT_TRUE(UIStation::IsOpen(eUI::Offline));
    EXPECT_FALSE(Station()->IsLiningUp(eUI::RateUs));
    UIStation::Hide(eUI::Offline);
    StepFrames(2);
    return frames;
  };
  PlayerPrefsSystem::SetShowRateUsTimes(0);
  (void)framesToOffline(true);  // both popups are made on their first turn
  const int alone = framesToOffline(false);
  const int behindThePrompt = framesToOffline(true);
  EXPECT_EQ(PlayerPrefsSystem::ShowRateUsTimes(), 2);
  EXPECT_EQ(behindThePrompt, alone);
}

}  // namespace
}  // namespace hud_test
