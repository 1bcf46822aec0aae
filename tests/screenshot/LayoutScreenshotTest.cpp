// The home screen's layout on screens of every aspect class, drawn headless: the top
// bar's corner pieces keep the same small margin to the screen's sides whatever the
// screen's shape (the margins are found in the pixels, where the sky ends along the
// bar's middle row, not in the layout's numbers), and the collection counter carries
// its caption.
#include <gtest/gtest.h>

#include <string>

#include "GameSceneShot.h"
#include "flow/GameSystem.h"
#include "platform/core/FindObjects.h"
#include "ui/CanvasMain.h"
#include "ui/MainGroup.h"
#include "ui/TextLocalization.h"
#include "ui/TopGroup.h"

using namespace screenshot_test;

namespace {

struct Screen {
  int Width, Height;
  game::eDPI Class;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.Width << "x" << s.Height; }

class LayoutScreenshotTest : public GameSceneShot, public ::testing::WithParamInterface<Screen> {
 protected:
  LayoutScreenshotTest() : GameSceneShot(GetParam().Width, GetParam().Height) {}
  void SetUp() override { OpenGame(game::eLanguage::EN, "layout_shot"); }

  // The columns from a side of the image to the first pixel of the row that differs
  // from the side's own pixel (the sky): the margin of whatever stands there.
  static int Margin(const Image& shot, int row, bool fromLeft) {
    const int edge = fromLeft ? 0 : shot.width - 1;
    const glm::vec3 sky = shot.At(edge, row);
    for (int i = 0; i < shot.width; ++i) {
      const int x = fromLeft ? i : shot.width - 1 - i;
      const glm::vec3 d = glm::abs(shot.At(x, row) - sky);
      if (d.x + d.y + d.z > 0.3f) return i;
    }
    return shot.width;
  }
};

TEST_P(LayoutScreenshotTest, TheTopBarKeepsToTheScreenSides) {
  const Screen screen = GetParam();
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(2);
  game::GameSystem* system = engine::FindObjectOfType<game::GameSystem>();
  ASSERT_NE(system, nullptr) << "the game scene did not load";
  Frames(60);
  ASSERT_EQ(game::DpiSystem::Instance().NowDPI(), screen.Class);
  game::TopGroup* top = system->canvasMain->mainGroup->topGroup.Get();
  ASSERT_NE(top, nullptr);
  const std::string file = "layout_" + std::to_string(screen.Width) + "x" + std::to_string(screen.Height) + ".png";
  const Image shot = Shoot(file);

  // The money bar from the left, the option button from the right, each along its
  // middle row: on a 540x960 screen both sit 20 pixels (3.7 %) in.
  const Box money = ScreenBox(*top->ImageMoney, height_);
  const Box option = ScreenBox(*top->ButtonOption, height_);
  const float left = static_cast<float>(Margin(shot, money.y + money.h / 2, true)) / static_cast<float>(width_);
  const float right = static_cast<float>(Margin(shot, option.y + option.h / 2, false)) / static_cast<float>(width_);
  EXPECT_GT(left, 0.01f) << "the money bar touches the side";
  EXPECT_LT(left, 0.06f) << "the money bar stands " << left * 100 << " % in from the left";
  EXPECT_GT(right, 0.01f) << "the option button touches the side";
  EXPECT_LT(right, 0.06f) << "the option button stands " << right * 100 << " % in from the right";
  // And both bars on the screen's top, above the street's houses.
  EXPECT_LT(money.y + money.h, height_ / 6);

  // The collection counter says what it counts: its caption's yellow words beside the
  // numbers, clear of the upgrade tile's level below.
  const auto rectAt = [&](const std::string& path) {
    const engine::Transform* t = system->canvasMain->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  };
  const engine::RectTransform* caption = rectAt("SwitchGroup/Left/Count/Caption");
  const engine::RectTransform* count = rectAt("SwitchGroup/Left/Count");
  const engine::RectTransform* level = rectAt("MainGroup/BottomGroup/Jump/LevelBack");
  ASSERT_TRUE(caption && count && level);
  EXPECT_EQ(caption->gameObject().GetComponent<game::TextLocalization>()->text(), "Collection");
  const Box words = ScreenBox(*caption, height_);
  const int yellow = CountNear(shot, words, {1.0f, 0.85f, 0.4f}, 0.25f);
  EXPECT_GT(yellow, words.w * words.h / 25) << "no caption drawn: " << yellow << " yellow pixels in " << words.w
                                            << "x" << words.h;
  const Box pill = ScreenBox(*count, height_);
  EXPECT_GE(pill.x, 0);
  EXPECT_LT(pill.y + pill.h, ScreenBox(*level, height_).y) << "the counter runs into the tile's level";
}

INSTANTIATE_TEST_SUITE_P(AspectClasses, LayoutScreenshotTest,
                         ::testing::Values(Screen{768, 1024, game::eDPI::DPI_4_3},
                                           Screen{1200, 1920, game::eDPI::DPI_16_10},
                                           Screen{540, 960, game::eDPI::DPI_16_9},
                                           Screen{1080, 2160, game::eDPI::DPI_18_9},
                                           Screen{1080, 2340, game::eDPI::DPI_195_90},
                                           Screen{1242, 2688, game::eDPI::DPI_195_90},
                                           Screen{1080, 2520, game::eDPI::DPI_21_9}),
                         [](const auto& info) {
                           return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });

}  // namespace
