// The real program, headless, asked for a screenshot on its command line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ScreenshotSupport.h"

using namespace screenshot_test;

namespace {

TEST(ProgramScreenshotTest, AHeadlessRunShowsTheStreetAndTheDog) {
  const std::string file = ArtefactPath("program_street.png");
  // A new player of its own: a save left by an earlier run would bring its offline
  // earnings up over the street.
  const std::string data = ArtefactPath("program_street_data");
  std::filesystem::remove(file);
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::string output;
  // No display: the offscreen driver needs none.
  const int status = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DOGJUMP_EXE) +
                                    " --headless --seconds 2 --screenshot 1.5:" + file + " --data-dir " + data,
                                output);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Screenshot written: " + file + " (540x960)"), std::string::npos) << output;
  EXPECT_EQ(output.find("[error]"), std::string::npos) << output;

  Image shot;
  ASSERT_TRUE(LoadPng(file, shot));
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  // What the player sees at the start: sky above the street (below the top bar), the
  // grey road in the lower half (above the upgrade tiles), and the tan dog standing on
  // it below the centre, seen from behind.
  const glm::vec3 sky = shot.Mean(260, 140, 180, 50);
  const glm::vec3 road = shot.Mean(380, 540, 100, 60);
  const glm::vec3 dog = shot.Mean(250, 560, 40, 80);
  EXPECT_GT(sky.b, sky.r + 0.2f) << "sky " << sky.r << " " << sky.g << " " << sky.b;
  // Asphalt: a cool grey, far darker than the sky.
  EXPECT_LT(std::abs(road.b - road.r), 0.2f) << "road " << road.r << " " << road.g << " " << road.b;
  EXPECT_LT(road.b, sky.b - 0.25f);
  EXPECT_GT(dog.r, dog.b + 0.15f) << "dog " << dog.r << " " << dog.g << " " << dog.b;
  EXPECT_GT(dog.r, road.r + 0.1f);

  // The street scene with the dog stays within its budget of 150 draw calls and
  // 150,000 triangles.
  const size_t at = output.find("Frame stats: ");
  ASSERT_NE(at, std::string::npos) << output;
  int drawCalls = 0;
  long long triangles = 0;
  ASSERT_EQ(std::sscanf(output.c_str() + at, "Frame stats: %d draw calls, %lld triangles", &drawCalls, &triangles), 2);
  EXPECT_GT(drawCalls, 10);
  EXPECT_LE(drawCalls, 150);
  EXPECT_LE(triangles, 150000);
  std::printf("street frame: %d draw calls, %lld triangles\n", drawCalls, triangles);
}

TEST(ProgramScreenshotTest, AScreenshotAfterTheEndOfTheRunIsReported) {
  const std::string file = ArtefactPath("program_never.png");
  std::filesystem::remove(file);
  std::string output;
  // Each program run has a data folder of its own: ctest runs these tests at once, and a
  // second game on one folder is refused.
  const int status = RunCommand(std::string(DOGJUMP_EXE) + " --headless --frames 3 --screenshot 5:" + file +
                                    " --data-dir " + ArtefactPath("program_never_data"),
                                output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Screenshot " + file + " at 5 s not written: the run ended"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ProgramScreenshotTest, WithoutAGlContextTheRunGoesOnAndSaysSo) {
  const std::string file = ArtefactPath("program_no_gl.png");
  std::filesystem::remove(file);
  std::string output;
  // No EGL vendor library: the offscreen context cannot be made.
  const int status =
      RunCommand("env __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json " + std::string(DOGJUMP_EXE) +
                     " --headless --seconds 1 --screenshot 0.5:" + file + " --data-dir " + ArtefactPath("program_no_gl_data"),
                 output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Headless drawing is off"), std::string::npos) << output;
  EXPECT_NE(output.find("Screenshot " + file + " at 0.5 s not written: rendering is off"), std::string::npos) << output;
  EXPECT_NE(output.find("Run ended after 60 frames"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
