// The earn popup on the real game scene, queued as the earning state queues it, with a
// scripted advertising service: the amount, the icon and its caption for each kind of
// run, the plain and the video choices and what they pay, the ×2/×3 turns, the timing
// of the plain choice, the new-best badge, a video that never comes, the development
// host, and what closing the popup does to the run.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/PopupEarn.h"
#include "economy/data/VideoPopupFixture.h"
#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "popups/PopupRateUs.h"
#include "run/DogStates.h"
#include "services/AdsSystem.h"
#include "services/AnalyticsSystem.h"

namespace hud_test {
namespace {

using game::eUI;
using game::PopupEarn;
using game::UIStation;
using ::testing::ElementsAre;

// Objects of the subtree that are not on the layer.
int CountOffLayer(const engine::Transform& root, int layer) {
  int off = root.gameObject().layer == layer ? 0 : 1;
  for (const engine::Transform* child : root.Children()) off += CountOffLayer(*child, layer);
  return off;
}

class PopupEarnTest : public VideoPopupFixture {
 protected:
  static int64_t Balance() { return std::stoll(game::ValueSystem::Instance().Money().ToIntString()); }
  engine::Camera* IconCamera() const { return System()->CameraIcon3D.Get(); }

  // Queues the earning of a run as the earning state does; the popup once it is up
  // with its icon and caption (null when it does not come up).
  PopupEarn* Earn(float distance, const std::string& rewardKey) {
    Station()->AddToLine(eUI::Earn, &PopupEarn::PopShow, game::UIArguments{distance, rewardKey});
    PopupEarn* popup = nullptr;
    const bool up = StepUntil(
        [&] {
          const auto it = UIStation::collection->find(eUI::Earn);
          popup = it == UIStation::collection->end() ? nullptr : dynamic_cast<PopupEarn*>(it->second.Get());
          return popup && popup->IsOpen() && popup->IconModel && !popup->TextItemEarned->text().empty();
        },
        60);
    EXPECT_TRUE(up) << "the earn popup did not come up with its icon";
    return up ? popup : nullptr;
  }
  // The plain choice, to the end.
  void TakePlain(PopupEarn& popup) {
    popup.DoGet();
    StepSeconds(0.35);
  }
  // The offered video button, watched to the end.
  void TakeVideo(PopupEarn& popup) {
    engine::Button* button = popup.IsTriple ? popup.ButtonTriple.Get() : popup.ButtonDouble.Get();
    ASSERT_TRUE(Shown(button));
    button->Click();
    ASSERT_TRUE(StepUntil([&] { return videos->Latest().Shows == 1; }, 10)) << "the video did not start";
    videos->WatchToTheEnd();
    StepFrames(2);
  }
};

TEST_F(PopupEarnTest, ShowsTheEarningWithItsIconAndCaptionAndThePlainChoicePaysIt) {
  const struct {
    float distance;
    const char* rewardKey;
    const char* money;
    const char* icon;
    const char* caption;
    int64_t paid;
  } cases[] = {
      {0.6f, "", "$0", "Coin", "Coins earned", 0},
      {25.5f, "1", "$125", "iHead_PartyHat", "New outfit unlocked!", 125},  // a decoration
      {25.5f, "3", "$125", "i1001_corgi_run", "New dog unlocked!", 125},    // a dog
  };
  const int iconLayer = engine::LayerMask::NameToLayer(PopupEarn::Layer_Icon3D);
  ASSERT_GE(iconLayer, 0);
  engine::Handle<engine::GameObject> previous;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icon);
    PopupEarn* popup = Earn(c.distance, c.rewardKey);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->TextMoney->text(), c.money);
    EXPECT_EQ(popup->TextItemEarned->text(), c.caption);

    // The icon under the icon camera's parent, on the layer only that camera draws.
    engine::GameObject* icon = popup->IconModel.Get();
    EXPECT_EQ(icon->name, c.icon);
    EXPECT_EQ(icon->transform().parent()->gameObject().name, PopupEarn::kIconParentName);
    EXPECT_EQ(CountOffLayer(icon->transform(), iconLayer), 0);
    ASSERT_TRUE(IconCamera());
    EXPECT_TRUE(IconCamera()->enabled());
    EXPECT_TRUE(IconCamera()->DrawsLayer(iconLayer));
    EXPECT_FALSE(IconCamera()->DrawsLayer(0));
    ASSERT_TRUE(IconCamera()->targetTexture);
    EXPECT_EQ(popup->IconImage->renderTexture(), IconCamera()->targetTexture);
    // The icon of the run before went back to the pool.
    if (previous) {
      EXPECT_FALSE(previous->activeSelf());
    }
    previous = popup->IconModel;
    EXPECT_TRUE(System()->GameProgress.HavePlayedOnce);

    const int64_t before = Balance();
    TakePlain(*popup);
    EXPECT_EQ(Balance(), before + c.paid);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(System()->GameProgress.HaveDoubleEarn);
    EXPECT_FALSE(IconCamera()->enabled());
  }
}

TEST_F(PopupEarnTest, TheQueueActionShowsWhatItsArgumentsGive) {
  using game::eJumpEffect;
  const struct {
    std::optional<game::UIArguments> arguments;
    const char* money;
    const char* caption;
    const char* title;  // after the take-off grade
  } cases[] = {
      {std::nullopt, "$0", "Coins earned", "Nice Jump!"},
      {game::UIArguments{7.9f}, "$7", "Coins earned", "Nice Jump!"},
      {game::UIArguments{7.9f, std::string("3")}, "$107", "New dog unlocked!", "Nice Jump!"},
      {game::UIArguments{12.0f, std::string(""), eJumpEffect::Fail}, "$12", "Coins earned", "Missed the Jump"},
      {game::UIArguments{30.0f, std::string(""), eJumpEffect::OK}, "$30", "Coins earned", "Not Bad!"},
      {game::UIArguments{40.0f, std::string(""), eJumpEffect::Good}, "$40", "Coins earned", "Nice Jump!"},
      {game::UIArguments{50.0f, std::string(""), eJumpEffect::Super}, "$50", "Coins earned", "Super Jump!"},
      // After a graded run, one without a grade is titled plainly again.
      {game::UIArguments{5.0f, std::string("")}, "$5", "Coins earned", "Nice Jump!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    Station()->AddToLine(eUI::Earn, &PopupEarn::PopShow, c.arguments);
    ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Earn); }, 10));
    auto* popup = dynamic_cast<PopupEarn*>(UIStation::collection->at(eUI::Earn).Get());
    ASSERT_NE(popup, nullptr);
    StepFrames(5);  // the icon and its caption
    EXPECT_EQ(popup->TextMoney->text(), c.money);
    EXPECT_EQ(popup->TextItemEarned->text(), c.caption);
    ASSERT_NE(popup->TextTitle.Get(), nullptr);
    EXPECT_EQ(popup->TextTitle->text(), c.title);
    TakePlain(*popup);
  }
}

TEST_F(PopupEarnTest, TheVideoOfferTurnsFromX2ToX3WhicheverChoiceAndPaysItsMultiple) {
  // First popup of the launch: ×2; taken plain.
  PopupEarn* popup = Earn(25.5f, "3");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown(popup->ButtonDouble.Get()));
  EXPECT_FALSE(Shown(popup->ButtonTriple.Get()));
  int64_t before = Balance();
  TakePlain(*popup);
  EXPECT_EQ(Balance(), before + 125);

  // Second: ×3, watched.
  popup = Earn(25.5f, "3");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->ButtonDouble.Get()));
  EXPECT_TRUE(Shown(popup->ButtonTriple.Get()));
  before = Balance();
  ASSERT_NO_FATAL_FAILURE(TakeVideo(*popup));
  EXPECT_EQ(Balance(), before + 375);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_TRUE(System()->GameProgress.HaveDoubleEarn);
  EXPECT_EQ(game::MusicSystem::LastSound(), game::SoundName::EarnX2);

  // Third: ×2 again, watched.
  popup = Earn(25.5f, "3");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown(popup->ButtonDouble.Get()));
  before = Balance();
  ASSERT_NO_FATAL_FAILURE(TakeVideo(*popup));
  EXPECT_EQ(Balance(), before + 250);

  EXPECT_THAT(game::AnalyticsSystem::Events(),
              ElementsAre("WatchAds_Earn3X", "FinishAds_Earn3X", "WatchAds_Earn2X", "FinishAds_Earn2X"));
  // One video each, and no second payment when the next video object loads.
  StepSeconds(1.0);
  EXPECT_EQ(Balance(), before + 250);
}

TEST_F(PopupEarnTest, ThePlainChoiceComesAfterOneAndAHalfSecondsAndPaysThreeTenthsAfterTheTap) {
  Station()->AddToLine(eUI::Earn, &PopupEarn::PopShow, game::UIArguments{10.2f, std::string()});
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Earn); }, 10));
  const float opened = engine::Time::time();
  auto* popup = dynamic_cast<PopupEarn*>(UIStation::collection->at(eUI::Earn).Get());
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->ButtonGet.Get()));
  StepSeconds(1.0);
  // The back key before the plain choice is offered keeps the popup (nothing is paid).
  EXPECT_TRUE(Station()->EscapeDo());
  EXPECT_TRUE(popup->IsOpen());
  ASSERT_TRUE(StepUntil([&] { return Shown(popup->ButtonGet.Get()); }, 60));
  EXPECT_NEAR(engine::Time::time() - opened, PopupEarn::kGetDelay, 1.5 / 60.0);

  // A finger on it, found as an input script names it.
  const int64_t before = Balance();
  glm::vec2 point;
  std::string why;
  ASSERT_TRUE(engine::EventSystem::ResolveClick("PopupEarn/ButtonGet", point, why)) << why;
  Tap(point);
  const float tapped = engine::Time::time();
  EXPECT_EQ(game::MusicSystem::LastSound(), game::SoundName::EarnNormal);
  EXPECT_FALSE(popup->ButtonGet->interactable);
  EXPECT_FALSE(popup->ButtonDouble->interactable);
  ASSERT_TRUE(StepUntil([&] { return Balance() != before; }, 60));
  EXPECT_NEAR(engine::Time::time() - tapped, PopupEarn::kGetPayDelay, 1.5 / 60.0);
  EXPECT_EQ(Balance(), before + 10);
  EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PopupEarnTest, TheNewBestBadgeShowsForARunAtOrPastTheBestRecord) {
  const struct {
    float distance;
    float best;
    bool badge;
  } cases[] = {{87.34f, 87.34f, true}, {87.33f, 87.34f, false}, {120.0f, 87.34f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    game::PlayerDataSystem::Instance().SetBestRecord(c.best);
    PopupEarn* popup = Earn(c.distance, "");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ImageNewBest->color.a, c.badge ? 1.0f : 0.0f);
    TakePlain(*popup);
  }
}

TEST_F(PopupEarnTest, AVideoThatNeverComesLeavesThePopupOpenAndItsChoicesUsable) {
  UseShippedVideoService();
  PopupEarn* popup = Earn(25.5f, "3");
  ASSERT_NE(popup, nullptr);
  StepSeconds(1.6);
  const int64_t before = Balance();
  popup->ButtonDouble->Click();
  ASSERT_TRUE(StepUntil([] { return UIStation::IsOpen(eUI::Loading); }, 10));
  ASSERT_TRUE(StepUntil([] { return !UIStation::IsOpen(eUI::Loading); }, 400));
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(Balance(), before);
  EXPECT_TRUE(popup->ButtonDouble->interactable);
  EXPECT_TRUE(popup->ButtonGet->interactable);
  EXPECT_THAT(game::AnalyticsSystem::Events(), ElementsAre("WatchAds_Earn2X"));

  popup->ButtonGet->Click();
  StepSeconds(0.35);
  EXPECT_EQ(Balance(), before + 125);
  EXPECT_FALSE(popup->IsOpen());
}

TEST_F(PopupEarnTest, TheDevelopmentHostGrantsTheVideoAtOnce) {
  engine::AppInfo editor = engine::Application::Info();
  editor.IsEditor = true;
  engine::Application::SetInfo(editor);
  PopupEarn* popup = Earn(25.5f, "3");
  ASSERT_NE(popup, nullptr);
  const int64_t before = Balance();
  popup->ButtonDouble->Click();
  EXPECT_EQ(Balance(), before + 250);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(UIStation::IsOpen(eUI::Loading));
  for (const auto& ad : videos->Ads) EXPECT_EQ(ad->Shows, 0);
}

TEST_F(PopupEarnTest, ClosingCountsTheRunLetsTheNextPopupUpAndSendsTheDogAndTheGameHome) {
  // As the earning state leaves them: a run under way, the dog down the street.
  const glm::vec3 start = Dog()->transform().localPosition();
  Controler()->SetState(game::eGameStateNow::Playing);
  Dog()->DogStateNow = game::eDogStateNow::Earning;
  Dog()->transform().SetLocalPosition(start + glm::vec3(0.0f, 0.0f, 31.0f));
  const int playTimes = game::PlayerPrefsSystem::PlayTimes();
  PopupEarn* popup = Earn(31.0f, "");
  ASSERT_NE(popup, nullptr);
  // The rating prompt waits behind it.
  game::PlayerPrefsSystem::SetShowRateUsTimes(0);
  Station()->AddToLine(eUI::RateUs, &game::PopupRateUs::PopShow);
  StepFrames(2);
  EXPECT_EQ(game::PlayerPrefsSystem::ShowRateUsTimes(), 0);

  TakePlain(*popup);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(Station()->IsLiningUp(eUI::Earn));
  EXPECT_EQ(game::PlayerPrefsSystem::PlayTimes(), playTimes + 1);
  EXPECT_EQ(Dog()->DogStateNow, game::eDogStateNow::Idle);
  EXPECT_EQ(Dog()->transform().localPosition(), start);
  EXPECT_EQ(State(), game::eGameStateNow::Idle);
  EXPECT_FALSE(IconCamera()->enabled());
  // Then the prompt has its turn, counts itself and leaves the queue.
  EXPECT_TRUE(StepUntil([] { return game::PlayerPrefsSystem::ShowRateUsTimes() == 1; }, 30));
  EXPECT_FALSE(Station()->IsLiningUp(eUI::RateUs));
}

}  // namespace
}  // namespace hud_test
