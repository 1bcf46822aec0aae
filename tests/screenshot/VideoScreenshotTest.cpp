// The house video over the real game scene, drawn headless: the earn popup's x2 choice
// brings up the card over everything (the sky, the dog flying past on its jetpack, the
// countdown in its ring, the localized labels, the close button); watched to its end
// and closed, the popup pays the doubled earning and the home screen counts it into the
// balance. The PNGs stay in the build folder.
#include <gtest/gtest.h>

#include <string>

#include "GameSceneShot.h"
#include "economy/PopupEarn.h"
#include "economy/ValueSystem.h"
#include "flow/GameSystem.h"
#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/services/HouseVideo.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdsSystem.h"
#include "ui/MainGroup.h"
#include "ui/TopGroup.h"
#include "ui/CanvasMain.h"
#include "ui/UIStation.h"

using namespace screenshot_test;

namespace {

struct Case {
  game::eLanguage language;
  const char* name;
  const char* rewardIn;  // the label over the countdown
};

class VideoScreenshotTest : public GameSceneShot, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    OpenGame(GetParam().language, std::string("video_shot_") + GetParam().name);
    engine::RewardedVideo::SetService(engine::MakeHouseVideoService());
  }
  void TearDown() override {
    game::AdsSystem::ResetInstance();  // its video object goes before the service
    engine::RewardedVideo::SetService(nullptr);
    GameSceneShot::TearDown();
  }

  static engine::GameObject* Card() { return engine::GameObject::Find("VideoCard"); }
  static engine::Transform& Part(const char* path) {
    engine::Transform* t = Card()->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }
  static const engine::RectTransform& Rect(const char* path) {
    return *Part(path).gameObject().GetComponent<engine::RectTransform>();
  }
  bool FramesUntil(const std::function<bool()>& done, int most) {
    for (int i = 0; i < most && !done(); ++i) Frames(1);
    return done();
  }
};

TEST_P(VideoScreenshotTest, TheCardPlaysOverEverythingAndTheWatchedVideoDoublesTheEarning) {
  const Case& c = GetParam();
  engine::StartRoutine(CacheScaleCurve());
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(60);  // the street, the dog and the HUD
  game::UIStation* station = game::UIStation::Current();
  ASSERT_NE(station, nullptr) << "the game scene did not load";
  game::AdsSystem::Instance().Initialize();
  game::ValueSystem::Instance().SetMoney(game::BigNumber(static_cast<int64_t>(2480)));
  Frames(70);  // the first video has loaded
  station->AddToLine(game::eUI::Earn, &game::PopupEarn::PopShow, game::UIArguments{125.4f, std::string()});
  Frames(120);
  auto* popup = dynamic_cast<game::PopupEarn*>(game::UIStation::collection->at(game::eUI::Earn).Get());
  ASSERT_TRUE(popup && popup->IsOpen());
  popup->ButtonDouble->Click();
  ASSERT_TRUE(FramesUntil([] { return Card() != nullptr; }, 10)) << "no video card";
  // Mid-play: the countdown at 2, the dog crossing the middle of the sky.
  auto* number = Part("Countdown/Number").gameObject().GetComponent<engine::Text>();
  ASSERT_TRUE(FramesUntil([&] { return number->text() == "2"; }, 300));
  Frames(40);
  const Image card = Shoot(std::string("video_card_") + c.name + ".png");

  EXPECT_EQ(Part("Waiting/RewardIn").gameObject().GetComponent<engine::Text>()->text(), c.rewardIn);
  // The sky over the whole top of the screen, the grass at the bottom.
  EXPECT_GT(CountNear(card, {0, 0, kWidth, kHeight / 3}, {0.53f, 0.8f, 0.98f}, 0.05f), kWidth * kHeight / 6);
  EXPECT_GT(CountNear(card, {0, kHeight - 60, kWidth, 50}, {0.47f, 0.77f, 0.36f}, 0.05f), kWidth * 40);
  // The dog in its coat, crossing the middle.
  const Box dog = ScreenBox(Rect("Dog"), kHeight);
  EXPECT_GT(dog.x, 0);
  EXPECT_LT(dog.x + dog.w, kWidth);
  EXPECT_GT(CountNear(card, dog, {0.85f, 0.63f, 0.4f}, 0.1f), dog.w * dog.h / 10) << "no dog";
  // The countdown's orange digit in its ring, the red close button in the corner.
  EXPECT_GT(CountNear(card, ScreenBox(Rect("Countdown/Number"), kHeight), {0.86f, 0.39f, 0.04f}, 0.15f), 300);
  const Box close = ScreenBox(Rect("ButtonClose"), kHeight, 6);
  EXPECT_GT(close.x, kWidth * 3 / 4);
  EXPECT_GT(CountNear(card, close, {0.86f, 0.2f, 0.22f}, 0.2f), close.w * close.h / 6) << "no close button";
  // It covers the popup: the popup's choices take no touch.
  glm::vec2 point;
  std::string why;
  EXPECT_FALSE(engine::EventSystem::ResolveClick("PopupEarn/PopupGroup/ButtonDouble", point, why));
  EXPECT_EQ(why, "covered by \"VideoCard\"");
  EXPECT_TRUE(engine::EventSystem::ResolveClick("VideoCard/ButtonClose", point, why)) << why;

  // Watched to its end and closed: the popup pays twice the earning and goes.
  ASSERT_TRUE(FramesUntil([] { return Part("Earned").gameObject().activeInHierarchy(); }, 200));
  Part("ButtonClose").gameObject().GetComponent<engine::Button>()->Click();
  Frames(90);  // the close, the grant a frame later, the balance's roll
  EXPECT_EQ(Card(), nullptr);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(game::ValueSystem::Instance().Money(), game::BigNumber(static_cast<int64_t>(2730)));
  game::TopGroup* top = engine::FindObjectOfType<game::GameSystem>()->canvasMain->mainGroup->topGroup.Get();
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(FramesUntil([top] { return top->TextMoney->text() == "2730"; }, 120));
  const Image after = Shoot(std::string("earn_after_reward_") + c.name + ".png");
  // The home screen is back: no sky card, the street under the HUD.
  EXPECT_LT(CountNear(after, {0, kHeight / 2, kWidth, kHeight / 4}, {0.53f, 0.8f, 0.98f}, 0.05f),
            kWidth * kHeight / 40);
  EXPECT_GT(CountFar(after, ScreenBox(*top->TextMoney, kHeight), after.At(1, 1), 0.2f), 50) << "no balance shown";
}

INSTANTIATE_TEST_SUITE_P(Languages, VideoScreenshotTest,
                         ::testing::Values(Case{game::eLanguage::EN, "EN", "Reward in"},
                                           Case{game::eLanguage::JA, "JA", "ごほうびまで あと"},
                                           Case{game::eLanguage::ZH_TW, "ZH_TW", "獎勵倒數"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
