// The earn popup over the real game scene, drawn headless: the amount in large warm
// digits, the prize's 3D icon drawn by the icon camera into the popup's picture (a dog
// for a prize in English, the gold coin without one in Traditional Chinese), the
// caption, the new-best badge, the video button and the plain choice below the panel;
// then the loading blocker over it once the video is asked for. The PNGs stay in the
// build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GameSceneShot.h"
#include "content/AtlasStation.h"
#include "content/ResourceStation.h"
#include "economy/GachaSystem.h"
#include "economy/PopupEarn.h"
#include "economy/ValueSystem.h"
#include "flow/BuildScenes.h"
#include "flow/GameComponents.h"
#include "flow/GameSystem.h"
#include "flow/PreLoadSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/FindObjects.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/TutorialSystem.h"
#include "services/AdsSystem.h"
#include "services/MusicSystem.h"
#include "ui/DpiSystem.h"
#include "ui/UIStation.h"

using namespace screenshot_test;
namespace fs = std::filesystem;

namespace {

struct Case {
  game::eLanguage language;
  const char* name;
  float score;
  const char* rewardKey;  // "3" is the corgi
  float best;             // the stored best record
  const char* money;
  const char* caption;
  bool newBest;
};

class EarnScreenshotTest : public GameSceneShot, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { OpenGame(GetParam().language, "earn_shot_" + std::string(GetParam().name)); }
};

TEST_P(EarnScreenshotTest, ThePopupShowsTheEarningItsIconAndItsChoices) {
  const Case& c = GetParam();
  game::PlayerDataSystem::Instance().SetBestRecord(c.best);
  engine::StartRoutine(CacheScaleCurve());
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(60);  // the street, the dog and the HUD
  game::UIStation* station = game::UIStation::Current();
  ASSERT_NE(station, nullptr) << "the game scene did not load";
  // A player with some money.
  game::ValueSystem::Instance().SetMoney(game::BigNumber(static_cast<int64_t>(2480)));
  station->AddToLine(game::eUI::Earn, &game::PopupEarn::PopShow, game::UIArguments{c.score, std::string(c.rewardKey)});
  Frames(120);  // the popup, its icon and fonts, the pop-in and the plain choice

  const auto it = game::UIStation::collection->find(game::eUI::Earn);
  ASSERT_NE(it, game::UIStation::collection->end());
  auto* popup = dynamic_cast<game::PopupEarn*>(it->second.Get());
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->TextMoney->text(), c.money);
  EXPECT_EQ(popup->TextItemEarned->text(), c.caption);
  ASSERT_TRUE(popup->IconModel);
  const Image shot = Shoot(std::string("earn_popup_") + c.name + ".png");

  // The amount in its warm orange.
  EXPECT_GT(CountNear(shot, ScreenBox(*popup->TextMoney, kHeight), {0.93f, 0.5f, 0.08f}, 0.1f), 400);
  // The caption in dark ink.
  EXPECT_GT(CountNear(shot, ScreenBox(*popup->TextItemEarned, kHeight), {0.36f, 0.29f, 0.25f}, 0.12f), 150);
  // The icon: the camera's picture covers much of its frame with something that is not
  // the frame's cream; the coin is gold.
  const Box icon = ScreenBox(*popup->IconImage, kHeight, 4);
  const glm::vec3 cream = shot.At(icon.x + 2, icon.y + 2);
  EXPECT_GT(CountFar(shot, icon, cream, 0.15f), icon.w * icon.h / 8) << "no icon in the picture";
  if (std::string(c.rewardKey).empty()) {
    EXPECT_GT(CountNear(shot, icon, {1.0f, 0.78f, 0.24f}, 0.2f), icon.w * icon.h / 10) << "no gold coin";
  }
  // The badge's red ribbon, only for a new best.
  const int red = CountNear(shot, ScreenBox(*popup->ImageNewBest, kHeight, 10), {0.82f, 0.15f, 0.22f}, 0.15f);
  if (c.newBest) {
    EXPECT_GT(red, 300);
  } else {
    EXPECT_LT(red, 20);
  }
  // The first popup of a launch offers the green ×2 video; the plain choice is up.
  ASSERT_TRUE(popup->ButtonDouble->gameObject().activeInHierarchy());
  EXPECT_FALSE(popup->ButtonTriple->gameObject().activeInHierarchy());
  const Box video = ScreenBox(*popup->ButtonDouble, kHeight, 12);
  EXPECT_GT(CountNear(shot, video, {0.4f, 0.8f, 0.3f}, 0.2f), video.w * video.h / 4);
  ASSERT_TRUE(popup->ButtonGet->gameObject().activeInHierarchy());
  const Box get = ScreenBox(*popup->ButtonGet, kHeight, 12);
  EXPECT_GT(CountNear(shot, get, {0.3f, 0.6f, 0.95f}, 0.25f), get.w * get.h / 4);

  // The video asked for: the loading blocker dims everything under its turning paw
  // (the advertising service of --ads none never has a video, so it stays a while).
  popup->ButtonDouble->Click();
  Frames(20);
  ASSERT_TRUE(game::UIStation::IsOpen(game::eUI::Loading));
  const Image loading = Shoot(std::string("earn_loading_") + c.name + ".png");
  const glm::vec3 before = shot.Mean(get.x, get.y, get.w, get.h);
  const glm::vec3 dimmed = loading.Mean(get.x, get.y, get.w, get.h);
  EXPECT_TRUE(Near(dimmed, before * 0.5f, 0.08f)) << "the plain button is not dimmed by half";
  const glm::vec3 paw = loading.Mean(kWidth / 2 - 15, kHeight / 2 - 45, 30, 30);
  EXPECT_GT(paw.r, dimmed.r + 0.3f) << "no paw at the centre";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, EarnScreenshotTest,
    ::testing::Values(Case{game::eLanguage::EN, "EN_prize", 125.4f, "3", 125.4f, "$225", "New dog unlocked!", true},
                      Case{game::eLanguage::ZH_TW, "ZH_TW_coin", 48.7f, "", 87.3f, "$48", "獲得金幣", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
