// The offline popup on the real game scene, queued as the offline earnings queue it,
// with a scripted advertising service: a profit of nothing, the amount and the timing of
// the plain choice, the ×2 and ×3 videos and their analytics, the development host, a
// video that never comes and one that closes too late, and the queue entry on closing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy/PopupOffline.h"
#include "economy/data/VideoPopupFixture.h"
#include "platform/app/Application.h"
#include "platform/ui/EventSystem.h"
#include "popups/PopupRateUs.h"
#include "services/AdsSystem.h"
#include "services/AnalyticsSystem.h"

namespace hud_test {
namespace {

using game::BigNumber;
using game::eUI;
using game::PopupOffline;
using game::UIStation;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PopupOfflineTest : public VideoPopupFixture {
 protected:
  static BigNumber Balance() { return game::ValueSystem::Instance().Money(); }
  static PopupOffline* Held() {
    const auto it = UIStation::collection->find(eUI::Offline);
    return it == UIStation::collection->end() ? nullptr : dynamic_cast<PopupOffline*>(it->second.Get());
  }

  // Queues the profit as the offline earnings do; the popup once it is up.
  PopupOffline* Offer(int64_t profit) {
    Station()->AddToLine(eUI::Offline, &PopupOffline::PopShow, game::UIArguments{BigNumber(profit)});
    const bool up = StepUntil([] { return Held() && Held()->IsOpen(); }, 30);
    EXPECT_TRUE(up) << "the offline popup did not come up";
    StepFrames(1);  // its first frame binds the buttons
    return up ? Held() : nullptr;
  }
  static engine::Button* VideoButton(PopupOffline& popup) {
    return popup.IsTriple ? popup.ButtonTriple.Get() : popup.ButtonDouble.Get();
  }
};

TEST_F(PopupOfflineTest, AProfitOfNothingClosesAtOnceAndTheNextQueuedPopupRuns) {
  const struct {
    const char* what;
    std::optional<game::UIArguments> arguments;
    bool error;
  } cases[] = {
      {"no arguments", std::nullopt, false},
      {"zero", game::UIArguments{BigNumber(0)}, false},
      {"a negative amount", game::UIArguments{BigNumber(-5)}, false},
      {"not a BigNumber", game::UIArguments{600.0f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rating prompt asks once the queue has started the offline popup (asked at
    // the same time, the prompt's lower id would go first).
    bool started = false;
    Station()->AddToLine(
        eUI::Offline,
        [&started](const std::optional<game::UIArguments>& arguments) {
          started = true;
          PopupOffline::PopShow(arguments);
        },
        c.arguments);
    ASSERT_TRUE(StepUntil([&] { return started; }, 10));
    game::PlayerPrefsSystem::SetShowRateUsTimes(0);
    Station()->AddToLine(eUI::RateUs, &game::PopupRateUs::PopShow);
    // The prompt has its turn: it counts itself and leaves the queue.
    ASSERT_TRUE(StepUntil([] { return game::PlayerPrefsSystem::ShowRateUsTimes() == 1; }, 30));
    EXPECT_FALSE(Station()->IsLiningUp(eUI::RateUs));
    ASSERT_NE(Held(), nullptr);
    EXPECT_FALSE(Held()->IsOpen());
    EXPECT_FALSE(Station()->IsLiningUp(eUI::Offline));
    EXPECT_EQ(Balance(), BigNumber(1000));
    EXPECT_EQ(log.Has(engine::LogLevel::Error, "the profit argument is a"), c.error);
    log.Clear();
    StepFrames(2);
  }
}

TEST_F(PopupOfflineTest, ThePlainChoiceComesAfterOneAndAHalfSecondsAndPaysTheAmount) {
  PopupOffline* popup = Offer(600);
  ASSERT_NE(popup, nullptr);
  const float opened = engine::Time::time();
  EXPECT_EQ(popup->TextProfit->text(), "$600");
  EXPECT_NE(Shown(popup->ButtonDouble.Get()), Shown(popup->ButtonTriple.Get()));
  EXPECT_FALSE(Shown(popup->ButtonGet.Get()));
  StepSeconds(1.0);
  // The back key before the plain choice is offered keeps the popup (nothing is paid).
  EXPECT_TRUE(Station()->EscapeDo());
  EXPECT_TRUE(popup->IsOpen());
  ASSERT_TRUE(StepUntil([&] { return Shown(popup->ButtonGet.Get()); }, 60));
  EXPECT_NEAR(engine::Time::time() - opened, PopupOffline::kGetDelay, 1.5 / 60.0);

  // Every choice is where an input script names it; a finger on the plain one.
  glm::vec2 point;
  std::string why;
  const std::string video = popup->IsTriple ? "PopupOffline/ButtonTriple" : "PopupOffline/ButtonDouble";
  EXPECT_TRUE(engine::EventSystem::ResolveClick(video, point, why)) << why;
  ASSERT_TRUE(engine::EventSystem::ResolveClick("PopupOffline/ButtonGet", point, why)) << why;
  Tap(point);
  EXPECT_EQ(game::MusicSystem::LastSound(), game::SoundName::EarnNormal);
  EXPECT_EQ(Balance(), BigNumber(1600));
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(Station()->IsLiningUp(eUI::Offline));
  EXPECT_THAT(game::AnalyticsSystem::Events(), IsEmpty());
}

TEST_F(PopupOfflineTest, TheBackKeyTakesThePlainAmountOnceItIsOffered) {
  PopupOffline* popup = Offer(45);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Shown(popup->ButtonGet.Get()); }, 120));
  EXPECT_TRUE(Station()->EscapeDo());
  EXPECT_EQ(Balance(), BigNumber(1045));
  EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PopupOfflineTest, EachShowingDrawsX2OrX3AndAWatchedVideoPaysThatMultiple) {
  const struct {
    bool triple;
    int64_t multiple;
    const char* watch;
    const char* finish;
  } offers[] = {{false, 2, "WatchAds_Offline2X", "FinishAds_Offline2X"},
                {true, 3, "WatchAds_Offline3X", "FinishAds_Offline3X"}};
  bool seen[2] = {false, false};
  for (int showing = 0; showing < 20 && !(seen[0] && seen[1]); ++showing) {
    PopupOffline* popup = Offer(600);
    ASSERT_NE(popup, nullptr);
    const auto& offer = offers[popup->IsTriple ? 1 : 0];
    seen[popup->IsTriple ? 1 : 0] = true;
    SCOPED_TRACE(offer.watch);
    EXPECT_EQ(Shown(popup->ButtonTriple.Get()), offer.triple);
    EXPECT_EQ(Shown(popup->ButtonDouble.Get()), !offer.triple);
    const size_t sent = game::AnalyticsSystem::Events().size();
    const BigNumber before = Balance();
    VideoButton(*popup)->Click();
    ASSERT_TRUE(StepUntil([&] { return videos->Latest().Shows == 1; }, 10)) << "the video did not start";
    videos->WatchToTheEnd();
    StepFrames(2);
    EXPECT_EQ(Balance(), before + BigNumber(600 * offer.multiple));
    EXPECT_EQ(game::MusicSystem::LastSound(), game::SoundName::EarnX2);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(Station()->IsLiningUp(eUI::Offline));
    const std::vector<std::string>& events = game::AnalyticsSystem::Events();
    EXPECT_THAT(std::vector<std::string>(events.begin() + static_cast<std::ptrdiff_t>(sent), events.end()),
                ElementsAre(offer.watch, offer.finish));
  }
  EXPECT_TRUE(seen[0] && seen[1]) << "twenty showings offered only one multiple";
}

TEST_F(PopupOfflineTest, AVideoThatClosesAfterThePlainChoicePaysNothingMore) {
  PopupOffline* popup = Offer(600);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(StepUntil([&] { return Shown(popup->ButtonGet.Get()); }, 120));
  VideoButton(*popup)->Click();
  ASSERT_TRUE(StepUntil([&] { return videos->Latest().Shows == 1; }, 10));
  popup->DoGet();
  EXPECT_EQ(Balance(), BigNumber(1600));
  // The next showing is up when the old video closes: it pays neither.
  popup = Offer(30);
  ASSERT_NE(popup, nullptr);
  videos->WatchToTheEnd();
  StepFrames(2);
  EXPECT_EQ(Balance(), BigNumber(1600));
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "a video closed after its offline earnings were closed"));
}

TEST_F(PopupOfflineTest, TheDevelopmentHostGrantsTheVideoAtOnce) {
  engine::AppInfo editor = engine::Application::Info();
  editor.IsEditor = true;
  engine::Application::SetInfo(editor);
  PopupOffline* popup = Offer(600);
  ASSERT_NE(popup, nullptr);
  const int64_t multiple = popup->IsTriple ? 3 : 2;
  VideoButton(*popup)->Click();
  EXPECT_EQ(Balance(), BigNumber(1000 + 600 * multiple));
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(UIStation::IsOpen(eUI::Loading));
  for (const auto& ad : videos->Ads) EXPECT_EQ(ad->Shows, 0);
}

TEST_F(PopupOfflineTest, AVideoThatNeverComesLeavesThePopupOpenAndItsChoicesUsable) {
  UseShippedVideoService();
  PopupOffline* popup = Offer(600);
  ASSERT_NE(popup, nullptr);
  StepSeconds(1.6);
  engine::Button* video = VideoButton(*popup);
  video->Click();
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Loading); }, 10));
  ASSERT_TRUE(StepUntil([] { return !UIStation::IsOpen(eUI::Loading); }, 400));
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(Balance(), BigNumber(1000));
  EXPECT_TRUE(video->interactable);
  EXPECT_TRUE(popup->ButtonGet->interactable);
  EXPECT_EQ(game::AnalyticsSystem::Events().size(), 1u);

  popup->ButtonGet->Click();
  EXPECT_EQ(Balance(), BigNumber(1600));
  EXPECT_FALSE(popup->IsOpen());
}

}  // namespace
}  // namespace hud_test
