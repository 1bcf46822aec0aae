// The offline popup over the real game scene, drawn headless after ten hours away: the
// title ribbon, the night picture, the caption, the amount in large warm digits, the
// video button over the foot of the card and the plain choice below it. In English and
// Japanese on the default portrait screen, then through the real program, coming back
// from the background, on a tall phone and on a tablet. The PNGs stay in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GameSceneShot.h"
#include "economy/OfflineSystem.h"
#include "economy/PopupOffline.h"
#include "economy/Usefull.h"
#include "flow/GameSystem.h"
#include "platform/core/FindObjects.h"
#include "platform/ui/Image.h"

using namespace screenshot_test;

namespace {

// The popup's colours: the card's cream, the amount's orange, the caption's ink, the
// picture's night sky, the plain choice's blue.
const glm::vec3 kCream{1.0f, 0.957f, 0.875f};
const glm::vec3 kOrange{0.93f, 0.5f, 0.08f};
const glm::vec3 kInk{0.36f, 0.29f, 0.25f};
const glm::vec3 kNight{0.25f, 0.25f, 0.65f};
const glm::vec3 kBlue{0.3f, 0.6f, 0.95f};

struct Case {
  game::eLanguage language;
  const char* name;
};

class OfflineScreenshotTest : public GameSceneShot, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { OpenGame(GetParam().language, "offline_shot_" + std::string(GetParam().name)); }
};

TEST_P(OfflineScreenshotTest, TenHoursAwayOfferTheCappedEarningsOnOneCard) {
  const Case& c = GetParam();
  engine::StartRoutine(CacheScaleCurve());
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(60);  // the street, the dog and the HUD
  auto* system = engine::FindObjectOfType<game::GameSystem>();
  ASSERT_NE(system, nullptr) << "the game scene did not load";
  game::ValueSystem::Instance().SetMoney(game::BigNumber(2480));
  game::PlayerDataSystem::Instance().SetLeaveStageTime(game::Usefull::Now().AddSeconds(-10 * 3600.0));
  system->OfflineSystem->MathOffline();
  Frames(150);  // the popup, its fonts, the pop-in and the plain choice

  const auto it = game::UIStation::collection->find(game::eUI::Offline);
  ASSERT_NE(it, game::UIStation::collection->end());
  auto* popup = dynamic_cast<game::PopupOffline*>(it->second.Get());
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->TextProfit->text(), "$600");
  const Image shot = Shoot(std::string("offline_popup_") + c.name + ".png");

  const engine::Transform& root = popup->transform();
  const auto box = [&](const char* path, int margin = 0) {
    const engine::Transform* t = root.Find(path);
    EXPECT_NE(t, nullptr) << path;
    return ScreenBox(*t->gameObject().GetComponent<engine::RectTransform>(), kHeight, margin);
  };
  // The amount in its warm orange, the caption in dark ink, on the cream card.
  EXPECT_GT(CountNear(shot, ScreenBox(*popup->TextProfit, kHeight), kOrange, 0.1f), 400);
  const Box caption = box("PopupGroup/TextOffline");
  EXPECT_GT(CountNear(shot, caption, kInk, 0.12f), 300);
  EXPECT_GT(CountNear(shot, caption, kCream, 0.05f), caption.w * caption.h / 2);
  // The title: white letters on the orange ribbon.
  const Box title = box("PopupGroup/Panel/Title/Label");
  EXPECT_GT(CountNear(shot, title, {1.0f, 1.0f, 1.0f}, 0.08f), 300);
  // The picture: a night sky over much of its box.
  const Box picture = box("PopupGroup/PictureBack/ImageOffline");
  EXPECT_GT(CountNear(shot, picture, kNight, 0.2f), picture.w * picture.h / 5) << "no night sky in the picture";
  // One video button, over the card's foot, and the plain choice below the card.
  engine::Button* video = popup->IsTriple ? popup->ButtonTriple.Get() : popup->ButtonDouble.Get();
  ASSERT_TRUE(video->gameObject().activeInHierarchy());
  const Box videoBox = ScreenBox(*video, kHeight, 12);
  const glm::vec3 videoColour = popup->IsTriple ? glm::vec3{1.0f, 0.65f, 0.15f} : glm::vec3{0.4f, 0.8f, 0.3f};
  EXPECT_GT(CountNear(shot, videoBox, videoColour, 0.2f), videoBox.w * videoBox.h / 4);
  const Box panel = box("PopupGroup/Panel");
  EXPECT_GT(videoBox.y, ScreenBox(*popup->TextProfit, kHeight).y + ScreenBox(*popup->TextProfit, kHeight).h);
  EXPECT_LT(videoBox.y + videoBox.h, panel.y + panel.h);
  ASSERT_TRUE(popup->ButtonGet->gameObject().activeInHierarchy());
  const Box get = ScreenBox(*popup->ButtonGet, kHeight, 12);
  EXPECT_GT(get.y, panel.y + panel.h);
  EXPECT_GT(CountNear(shot, get, kBlue, 0.25f), get.w * get.h / 4);
}

INSTANTIATE_TEST_SUITE_P(Languages, OfflineScreenshotTest,
                         ::testing::Values(Case{game::eLanguage::EN, "EN"}, Case{game::eLanguage::JA, "JA"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The whole path in the real program: going to the background for ten hours and coming
// back brings the popup up; drawn on a tall phone and on a tablet.
TEST(OfflineProgramScreenshotTest, ComingBackAfterTenHoursShowsThePopupOnOtherScreens) {
  const std::string script = ArtefactPath("offline_background.script");
  std::ofstream(script) << "1 background 36000\n";
  for (const char* size : {"1080x2340", "768x1024"}) {
    SCOPED_TRACE(size);
    const std::string file = ArtefactPath(std::string("offline_popup_EN_") + size + ".png");
    const std::string data = ArtefactPath(std::string("offline_data_") + size);
    std::filesystem::remove(file);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::string output;
    const int status = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DOGJUMP_EXE) +
                                      " --headless --size " + size + " --locale en --clock 2026-01-01T09:00:00+08:00" +
                                      " --script " + script + " --seconds 4 --screenshot 3.5:" + file +
                                      " --data-dir " + data,
                                  output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Screenshot written: " + file + " (" + size + ")"), std::string::npos) << output;
    EXPECT_EQ(output.find("[error]"), std::string::npos) << output;

    Image shot;
    ASSERT_TRUE(LoadPng(file, shot));
    // The card fills the middle fifth of the width: cream, with the picture's night sky
    // in the upper half and the blue plain choice in the lower.
    const int w = shot.width, h = shot.height;
    int samples = 0, cream = 0, night = 0, blue = 0;
    for (int y = 0; y < h; y += 2) {
      for (int x = w * 2 / 5; x < w * 3 / 5; x += 2) {
        const glm::vec3 p = shot.At(x, y);
        ++samples;
        cream += Near(p, kCream, 0.05f) ? 1 : 0;
        night += Near(p, kNight, 0.2f) && y < h / 2 ? 1 : 0;
        blue += Near(p, kBlue, 0.25f) && y > h / 2 ? 1 : 0;
      }
    }
    EXPECT_GT(cream, samples / 8) << "no card";
    EXPECT_GT(night, samples / 40) << "no night picture";
    EXPECT_GT(blue, samples / 60) << "no plain choice";
  }
}

}  // namespace
