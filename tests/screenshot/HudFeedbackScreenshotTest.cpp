// What a new player reads on the HUD, photographed from the real program on a phone, a
// tall phone and a tablet: the tap prompt stands out from the road at every point of its
// pulse, the flight readout shows the metres in the air (and nothing at home), and the
// distance label at the landing is ringed dark over the pavement.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScreenshotSupport.h"
#include "ui/DpiSystem.h"

using namespace screenshot_test;

namespace {

// The outline colour of the HUD's labels and of the street's distance text.
constexpr glm::vec3 kInk{0.11f, 0.07f, 0.22f};
constexpr glm::vec3 kWhite{1.0f, 1.0f, 1.0f};

struct Screen {
  int width, height;
  const char* name;
};

class HudFeedbackScreenshotTest : public ::testing::TestWithParam<Screen> {
 protected:
  // Canvas units to pixels: the canvas is the class's reference resolution fitted to the screen.
  void SetUp() override {
    const Screen s = GetParam();
    const float ratio = std::round(static_cast<float>(s.height) / static_cast<float>(s.width) * 100.0f);
    row_ = game::DpiSystem::DpiValues().at(game::DpiSystem::ClassOf(ratio));
    scale_ = static_cast<float>(s.height) / row_.Resolutions.y;
  }
  // A box centred across the screen, cy canvas units below the top, w by h canvas units.
  Box FromTop(float cy, float w, float h) const {
    const Screen s = GetParam();
    return Box{static_cast<int>(s.width * 0.5f - w * 0.5f * scale_), static_cast<int>((cy - h * 0.5f) * scale_),
               static_cast<int>(w * scale_), static_cast<int>(h * scale_)};
  }
  // The same, cy canvas units above the screen's centre.
  Box FromCentre(float cy, float w, float h) const { return FromTop(row_.Resolutions.y * 0.5f - cy, w, h); }

  game::DpiValue row_;
  float scale_ = 1.0f;
};

TEST_P(HudFeedbackScreenshotTest, ThePromptTheReadoutAndTheLandedDistanceReadOnAnyBackground) {
  const Screen screen = GetParam();
  const std::string tag = std::string("hud_") + screen.name;
  const std::string data = ArtefactPath(tag + "_data");
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  const std::string script = ArtefactPath(tag + ".script");
  // A first run (each control tip closed once its button shows) after three seconds at home.
  std::ofstream(script) << "3.0 tap\n7.0 click PopupTutorial/ButtonClose\n7.933 tap\n"
                           "11.1 click PopupTutorial/ButtonClose\n11.117 hold 1.6\n18.2 quit\n";
  // The prompt at four points of its 1.4 s pulse, a flight, the landing.
  const std::vector<double> promptTimes{1.0, 1.35, 1.7, 2.05};
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DOGJUMP_EXE) + " --headless --size " +
                        std::to_string(screen.width) + "x" + std::to_string(screen.height) + " --script " + script +
                        " --data-dir " + data;
  const auto shotAt = [&](double t, const std::string& what) {
    const std::string file = ArtefactPath(tag + "_" + what + ".png");
    command += " --screenshot " + std::to_string(t) + ":" + file;
    return file;
  };
  std::vector<std::string> prompts;
  for (double t : promptTimes) prompts.push_back(shotAt(t, "prompt_" + std::to_string(prompts.size())));
  const std::string flight = shotAt(13.4, "flight");
  const std::string landed = shotAt(17.5, "landed");
  std::string output;
  ASSERT_EQ(RunCommand(command, output), 0) << output;
  EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
  EXPECT_NE(output.find("Take-off: Super"), std::string::npos) << output;

  // The prompt's letters: white, ringed in the dark outline, at every point of the pulse.
  const Box prompt = FromCentre(290.0f + row_.TapToStartY, 900.0f, 180.0f);
  const int area = prompt.w * prompt.h;
  Image shot;
  for (size_t i = 0; i < prompts.size(); ++i) {
    SCOPED_TRACE(prompts[i]);
    ASSERT_TRUE(LoadPng(prompts[i], shot));
    EXPECT_GT(CountNear(shot, prompt, kWhite, 0.08f), area / 100);
    EXPECT_GT(CountNear(shot, prompt, kInk, 0.06f), area / 60);
  }

  // The readout's metres at the top: white digits ringed dark in the air, none at home.
  const Box metres = FromTop(210.0f - 45.0f, 240.0f, 120.0f);
  const int metresArea = metres.w * metres.h;
  ASSERT_TRUE(LoadPng(flight, shot));
  EXPECT_GT(CountNear(shot, metres, kWhite, 0.08f), metresArea / 50);
  EXPECT_GT(CountNear(shot, metres, kInk, 0.06f), metresArea / 50);
  ASSERT_TRUE(LoadPng(prompts.front(), shot));
  EXPECT_EQ(CountNear(shot, metres, kInk, 0.06f), 0);

  // The distance label on the street once the dog is down: ringed in the outline colour,
  // somewhere in the middle band of the screen, over the white pavement or the road.
  ASSERT_TRUE(LoadPng(landed, shot));
  const Box band{0, screen.height / 4, screen.width, screen.height / 2};
  EXPECT_GT(CountNear(shot, band, kInk, 0.06f), screen.width * screen.height / 1500);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudFeedbackScreenshotTest,
                         ::testing::Values(Screen{540, 960, "phone"}, Screen{1080, 2340, "tall"},
                                           Screen{768, 1024, "tablet"}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
