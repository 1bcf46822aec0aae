// The tips, the pause popup, the quit question and the loading blocker over the real
// game scene, and the developer readouts during a flight, drawn headless: each title in
// white on its ribbon, each text in dark ink in its language's font with every glyph,
// the hint pictures on their inner cards, the readouts in white on their dark plate.
// The PNGs stay in the build folder.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "GameSceneShot.h"
#include "devtools/Cheater.h"
#include "flow/GameSystem.h"
#include "platform/app/Application.h"
#include "platform/core/FindObjects.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Text.h"
#include "popups/PopupLoading.h"
#include "popups/PopupPause.h"
#include "popups/PopupQuit.h"
#include "popups/PopupTutorial.h"
#include "ui/TextLocalization.h"

using namespace screenshot_test;

namespace {

// Runs the game scene for a fixed number of frames, puts a popup or the developer panel on it,
// takes a shot, then checks both the live objects and the pixels under them. In the popup tests
// one table row supplies the language, the way to open the popup and the paths to look up. The
// object tree says where a label or picture should be, and the shot says whether its colour is
// really there. The order matters: language first, then scene, popup, waiting frames and shot.
// Both fixtures get their engine, frame stepping and shooting from GameSceneShot.
const glm::vec3 kWhite{1.0f, 1.0f, 1.0f};
const glm::vec3 kInk{0.36f, 0.29f, 0.25f};

// Selects how the test body opens the popup, so a new value needs its own branch in the switch
// there. Loading also turns on the rotation check.
enum class Shown { TapTip, HoldTip, Pause, Quit, Loading };

// One row of the table. The three paths are resolved from the popup's root, not from the station,
// and an empty one skips its check.
struct Case {
  Shown shown;
  game::eLanguage language;
  // Used three times: as the PNG's name, as part of the name given to OpenGame and, cut at the
  // dot, as the test's name. It must therefore be unique in the table.
  const char* file;
  const char* popup;      // the popup's root under the station
  const char* title;      // a label in white, under the root ("" for none)
  const char* body;       // a label in dark ink ("" for none)
  const char* picture;    // an image that must show ("" for none)
};

// Walks the label's UTF-8 text one code point at a time and asks the label's atlas for each.
// Spaces and line breaks are skipped, as they have no ink to miss. A label without an atlas fails,
// while an empty text passes, so the caller checks for emptiness itself. The text must be
// well-formed UTF-8, because the lead byte alone decides how many bytes are read.
bool AllGlyphs(const engine::Text& label) {
  engine::GlyphAtlas* atlas = label.atlas();
  if (!atlas) return false;
  const std::string& s = label.text();
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: 5 bits for two bytes, 4 for three, 3 for four. For
    // E3 81 82 the lead gives 3, the next byte makes it 0xC1 and the last 0x3042, the kana あ.
    char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<size_t>(n);
    if (cp != U' ' && cp != U'\n' && atlas->Get(cp).missing) return false;
  }
  return true;
}

class TipsScreenshotTest : public GameSceneShot, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { OpenGame(GetParam().language, std::string("tips_shot_") + GetParam().file); }

  // The load only advances while frames run, hence the 60 steps before the search. Returns null
  // when no GameSystem turned up, which the caller asserts on.
  game::GameSystem* LoadGame() {
    engine::StartRoutine(CacheScaleCurve());
    (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
    Frames(60);
    return engine::FindObjectOfType<game::GameSystem>();
  }
};

TEST_P(TipsScreenshotTest, ThePopupReadsInItsLanguage) {
  const Case& c = GetParam();
  ASSERT_NE(LoadGame(), nullptr) << "the game scene did not load";
  game::UIStation* station = game::UIStation::Current();
  ASSERT_NE(station, nullptr);
  switch (c.shown) {
    case Shown::TapTip:
      game::PopupTutorial::RequestTip(game::eFeatureTip::TapToJump);
      break;
    case Shown::HoldTip:
      game::PopupTutorial::RequestTip(game::eFeatureTip::HoldToBoost);
      break;
    case Shown::Pause:
      station->AddToLine(game::eUI::Pause, &game::PopupPause::PopShow);
      break;
    case Shown::Quit:
      game::UIStation::Show<game::PopupQuit>();
      break;
    case Shown::Loading:
      game::UIStation::Show<game::PopupLoading>();
      break;
  }
  Frames(170);  // the popup, its fonts, the pop-in, the tip's close button
  const engine::Transform* root = station->transform().Find(c.popup);
  ASSERT_NE(root, nullptr) << c.popup;
  // Shot before the label checks, so a failing label still leaves its PNG to look at.
  const Image shot = Shoot(c.file);

  // Uses EXPECT rather than ASSERT because a lambda that returns a pointer cannot hold ASSERT's
  // bare return. A missing object or component gives null, and the callers then skip the pixel
  // count.
  const auto label = [&](const char* path) {
    const engine::Transform* t = root->Find(path);
    EXPECT_NE(t, nullptr) << path;
    auto* text = t ? t->gameObject().GetComponent<game::TextLocalization>() : nullptr;
    EXPECT_NE(text, nullptr) << path;
    if (text) {
      EXPECT_FALSE(text->text().empty()) << path;
      EXPECT_TRUE(AllGlyphs(*text)) << path << ": a glyph is missing from " << text->text();
    }
    return text;
  };
  if (*c.title) {
    if (auto* title = label(c.title)) {
      EXPECT_GT(CountNear(shot, ScreenBox(*title, kHeight, 2), kWhite, 0.1f), 120);
    }
  }
  if (*c.body) {
    if (auto* body = label(c.body)) {
      EXPECT_GT(CountNear(shot, ScreenBox(*body, kHeight), kInk, 0.12f), 250);
    }
  }
  if (c.shown == Shown::Loading) {
    // The loading picture turns.
    const engine::Transform* picture = root->Find("BlockImage/ImageLoading");
    ASSERT_NE(picture, nullptr);
    // A copy, so that the turn made in the next ten frames shows up in the comparison.
    const glm::quat before = picture->localRotation();
    Frames(10);
    EXPECT_NE(picture->localRotation(), before);
  }
  if (*c.picture) {
    const engine::Transform* t = root->Find(c.picture);
    ASSERT_NE(t, nullptr) << c.picture;
    EXPECT_TRUE(t->gameObject().activeInHierarchy()) << c.picture;
    const Box box = ScreenBox(*t->gameObject().GetComponent<engine::RectTransform>(), kHeight);
    // Not the inner card's plain colour all over: the picture is drawn on it.
    const glm::vec3 card = shot.At(box.x + 2, box.y + 2);
    // A 200 by 100 box has 20000 pixels, so fewer than 15000 may match the colour sampled just
    // inside its corner.
    EXPECT_LT(CountNear(shot, box, card, 0.04f), box.w * box.h * 3 / 4) << "the picture is blank";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Popups, TipsScreenshotTest,
    ::testing::Values(
        Case{Shown::TapTip, game::eLanguage::EN, "tip_tap_EN.png", "PopupTutorial", "PopupGroup/Panel/Title/Label",
             "PopupGroup/PromptTapToStart/Text", "PopupGroup/PromptTapToStart/PictureBack/Picture"},
        Case{Shown::TapTip, game::eLanguage::ZH_TW, "tip_tap_ZH_TW.png", "PopupTutorial",
             "PopupGroup/Panel/Title/Label", "PopupGroup/PromptTapToStart/Text",
             "PopupGroup/PromptTapToStart/PictureBack/Picture"},
        Case{Shown::HoldTip, game::eLanguage::ZH_CH, "tip_hold_ZH_CH.png", "PopupTutorial",
             "PopupGroup/Panel/Title/Label", "PopupGroup/PromptHoldToBoost/Text",
             "PopupGroup/PromptHoldToBoost/PictureBack/Picture"},
        Case{Shown::HoldTip, game::eLanguage::JA, "tip_hold_JA.png", "PopupTutorial", "PopupGroup/Panel/Title/Label",
             "PopupGroup/PromptHoldToBoost/Text", "PopupGroup/PromptHoldToBoost/PictureBack/Picture"},
        Case{Shown::Pause, game::eLanguage::EN, "popup_pause_EN.png", "PopupPause", "PopupGroup/Panel/Title/Label",
             "", "PopupGroup/Picture"},
        Case{Shown::Pause, game::eLanguage::JA, "popup_pause_JA.png", "PopupPause", "PopupGroup/Panel/Title/Label",
             "", "PopupGroup/Picture"},
        Case{Shown::Quit, game::eLanguage::EN, "popup_quit_EN.png", "PopupQuit", "PopupGroup/Panel/Title/Label",
             "PopupGroup/Text", ""},
        Case{Shown::Quit, game::eLanguage::ZH_TW, "popup_quit_ZH_TW.png", "PopupQuit", "PopupGroup/Panel/Title/Label",
             "PopupGroup/Text", ""},
        Case{Shown::Loading, game::eLanguage::ZH_CH, "popup_loading_ZH_CH.png", "PopupLoading", "BlockImage/Label",
             "", ""}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // "tip_tap_EN.png" becomes "tip_tap_EN". GoogleTest accepts only letters, digits and
      // underscores in these names, so the part before the dot must keep to them.
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      return name;
    });

// The readouts in developer mode, toggled on as the options popup's hidden image does,
// filled with a flight's reports.
class DevReadoutsScreenshotTest : public GameSceneShot {
 protected:
  void SetUp() override {
    OpenGame(game::eLanguage::EN, "dev_readouts_shot");
    // Changes a copy of the current info and sets it back, so the other fields keep their values.
    // This happens before the scene loads.
    engine::AppInfo info = engine::Application::Info();
    info.DeveloperMode = true;
    engine::Application::SetInfo(info);
  }
};

TEST_F(DevReadoutsScreenshotTest, TheReadoutsShowTheFlightsReports) {
  engine::StartRoutine(CacheScaleCurve());
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(60);
  game::Cheater* panel = game::Cheater::Current();
  ASSERT_NE(panel, nullptr);
  game::Cheater::ToggleForce();
  game::Cheater::UpdateNowAngle(-18.5f);
  game::Cheater::UpdateNowHeight({0.0f, 7.42f, 63.5f});
  game::Cheater::UpdateNowVelocity({0.0f, 2.75f, 14.1f});
  // Gives the panel a few frames with the new reports before the shot.
  Frames(3);
  const Image shot = Shoot("dev_readouts_EN.png");
  for (engine::Text* label : {panel->NowHeight.Get(), panel->NowVelocityY.Get(), panel->NowVelocityZ.Get(),
                              panel->NowVelocity.Get(), panel->NowAngle.Get(), panel->NowFPS.Get()}) {
    ASSERT_NE(label, nullptr);
    // Names the label by its text in any failure below, since the loop runs the same checks on all
    // six.
    SCOPED_TRACE(label->text());
    EXPECT_TRUE(label->gameObject().activeInHierarchy());
    EXPECT_TRUE(AllGlyphs(*label));
    // The frame rate is the one readout expected in yellow.
    const glm::vec3 colour = label == panel->NowFPS.Get() ? glm::vec3(1.0f, 0.93f, 0.3f) : kWhite;
    EXPECT_GT(CountNear(shot, ScreenBox(*label, kHeight), colour, 0.15f), 40);
  }
}

}  // namespace
