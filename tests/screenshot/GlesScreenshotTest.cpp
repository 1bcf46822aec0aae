// The real program drawn through an OpenGL ES 3.0 context (--gles), as phones draw it:
// the same scripted run as on desktop OpenGL gives the same frames, within a small
// tolerance per pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScreenshotSupport.h"

using namespace screenshot_test;

namespace {

struct Frame {
  const char* name;
  double time;
};
// The home screen, and the dog in flight over the street, its jetpack smoke below it.
constexpr Frame kFrames[] = {{"home", 1.5}, {"flight", 11.2}};

// Two renderers of one run may round a colour apart, nothing more: at most this much
// per channel (of 255) at any pixel.
constexpr int kTolerance = 3;

std::string ShotFile(const std::string& api, const Frame& frame) {
  return ArtefactPath("gles_" + api + "_" + frame.name + ".png");
}

// One headless run of the scripted first flight, on the API given ("gl" or "gles").
// Fixed seed and clock and a new data folder, so both runs play the same frames.
int RunOn(const std::string& api, std::string& output) {
  const std::string data = ArtefactPath("gles_" + api + "_data");
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  const std::string script = ArtefactPath("gles_" + api + ".script");
  std::ofstream(script) << "2.0 tap\n6.0 click PopupTutorial/ButtonClose\n6.933 tap\n"
                           "10.1 click PopupTutorial/ButtonClose\n10.117 hold 1.6\n";
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DOGJUMP_EXE) +
                        " --headless --seconds 12.5 --seed 5 --clock 2026-02-01T10:00:00+08:00 --script " + script +
                        " --data-dir " + data + (api == "gles" ? " --gles" : "");
  for (const Frame& frame : kFrames) {
    std::filesystem::remove(ShotFile(api, frame));
    command += " --screenshot " + std::to_string(frame.time) + ":" + ShotFile(api, frame);
  }
  return RunCommand(command, output);
}

TEST(GlesScreenshotTest, TheEsFramesMatchTheDesktopOnes) {
  std::string desktop, gles;
  ASSERT_EQ(RunOn("gl", desktop), 0) << desktop;
  ASSERT_EQ(RunOn("gles", gles), 0) << gles;
  // Each run says which context it drew with; neither logs a GL or shader error.
  EXPECT_NE(desktop.find("Headless 540x960, OpenGL "), std::string::npos) << desktop;
  EXPECT_EQ(desktop.find("OpenGL ES"), std::string::npos) << desktop;
  EXPECT_NE(gles.find("Headless 540x960, OpenGL ES 3."), std::string::npos) << gles;
  EXPECT_EQ(desktop.find("[error]"), std::string::npos) << desktop;
  EXPECT_EQ(gles.find("[error]"), std::string::npos) << gles;

  for (const Frame& frame : kFrames) {
    SCOPED_TRACE(frame.name);
    Image a, b;
    ASSERT_TRUE(LoadPng(ShotFile("gl", frame), a));
    ASSERT_TRUE(LoadPng(ShotFile("gles", frame), b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    // A frame that drew nothing would match trivially: most of it differs from its corner.
    const glm::vec3 corner = b.At(0, 0);
    EXPECT_GT(CountFar(b, {0, 0, b.width, b.height}, corner, 0.1f), b.width * b.height / 4);

    int largest = 0, differing = 0, beyond = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
      int d = 0;
      for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
      largest = std::max(largest, d);
      differing += d > 0 ? 1 : 0;
      beyond += d > kTolerance ? 1 : 0;
    }
    EXPECT_EQ(beyond, 0) << beyond << " pixels differ by more than " << kTolerance << ", up to " << largest;
    std::printf("%s frame: %d of %d pixels differ, by at most %d/255\n", frame.name, differing, a.width * a.height,
                largest);
  }
}

TEST(GlesScreenshotTest, WithoutAnEsContextTheRunStopsAndSaysWhy) {
  std::string output;
  // No EGL vendor library: no context of any kind can be made.
  const int status = RunCommand("env __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json " + std::string(DOGJUMP_EXE) +
                                    " --headless --gles --frames 3 --data-dir " + ArtefactPath("gles_none_data"),
                                output);
  EXPECT_EQ(status, 2) << output;
  EXPECT_NE(output.find("dogjump: --gles: cannot draw headless (OpenGL ES 3.0 context"), std::string::npos) << output;
  EXPECT_EQ(output.find("Run ended"), std::string::npos) << output;
}

}  // namespace
