// A whole run of the real program, headless, photographed at the take-off, in the
// middle of the flight and on the earn popup (kept as artefacts).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScreenshotSupport.h"

using namespace screenshot_test;

namespace {

std::string Rgb(const glm::vec3& c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

TEST(RunScreenshotTest, TakeOffFlightAndTheEarning) {
  const std::string data = ArtefactPath("run_data");
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  const std::string script = ArtefactPath("run.script");
  // A first run: each control tip comes up and is closed once its button shows.
  std::ofstream(script) << "2.0 tap\n6.0 click PopupTutorial/ButtonClose\n6.933 tap\n"
                           "10.1 click PopupTutorial/ButtonClose\n10.117 hold 1.6\n"
                           "27 click PopupEarn/ButtonGet\n28 quit\n";
  const std::string takeOff = ArtefactPath("run_take_off.png");
  const std::string flight = ArtefactPath("run_mid_flight.png");
  const std::string earn = ArtefactPath("run_earn_popup.png");
  std::string output;
  const int status = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DOGJUMP_EXE) +
                                    " --headless --script " + script + " --data-dir " + data +
                                    " --screenshot 7.183:" + takeOff + " --screenshot 12.4:" + flight +
                                    " --screenshot 26:" + earn,
                                output);
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
  EXPECT_NE(output.find("Take-off: Super"), std::string::npos) << output;

  Image shot;
  // The take-off: the golden grade badge over the street, the white smoke at the mark.
  ASSERT_TRUE(LoadPng(takeOff, shot));
  const glm::vec3 badge = shot.Mean(170, 230, 200, 60);
  const glm::vec3 smoke = shot.Mean(230, 470, 80, 60);
  EXPECT_GT(badge.r, badge.b + 0.2f) << "badge " << Rgb(badge);
  EXPECT_GT(smoke.g, 0.6f) << "smoke " << Rgb(smoke);

  // Mid-flight: high above the street, sky at the top, the tan dog below the centre.
  ASSERT_TRUE(LoadPng(flight, shot));
  const glm::vec3 sky = shot.Mean(200, 80, 140, 60);
  const glm::vec3 dog = shot.Mean(250, 500, 36, 80);
  EXPECT_GT(sky.b, sky.r + 0.2f) << "sky " << Rgb(sky);
  EXPECT_GT(dog.r, dog.b + 0.15f) << "dog " << Rgb(dog);

  // The earn popup: the cream panel, the green video button and the blue plain one.
  ASSERT_TRUE(LoadPng(earn, shot));
  const glm::vec3 panel = shot.Mean(80, 470, 380, 120);
  const glm::vec3 video = shot.Mean(260, 640, 120, 30);
  const glm::vec3 get = shot.Mean(200, 800, 140, 30);
  EXPECT_GT(panel.r, 0.8f) << "panel " << Rgb(panel);
  EXPECT_GT(panel.g, 0.75f) << "panel " << Rgb(panel);
  EXPECT_GT(video.g, video.r + 0.2f) << "video button " << Rgb(video);
  EXPECT_GT(get.b, get.r + 0.2f) << "plain button " << Rgb(get);
}

}  // namespace
