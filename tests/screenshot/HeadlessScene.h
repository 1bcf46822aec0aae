#pragma once
// The fixture of the scene screenshot tests: an engine of the game's portrait size
// drawing headless through the offscreen GL context, a capture of its log (any error
// line fails the test unless the test says it expects some), and a way to shoot a
// frame into the build folder and read it back.
#include <gtest/gtest.h>

#include <string>

#include "ScreenshotSupport.h"
#include "platform/app/HeadlessHost.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UISystem.h"

namespace screenshot_test {

class HeadlessSceneTest : public ::testing::Test {
 protected:
  // The default screen; a fixture of another size passes its own to the constructor
  // and reads it back from width_ and height_.
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  explicit HeadlessSceneTest(int width = kWidth, int height = kHeight)
      : width_(width), height_(height), host_{width, height}, engine_{Config(width, height)} {}

  static engine::EngineConfig Config(int width = kWidth, int height = kHeight) {
    engine::EngineConfig c;
    c.ScreenWidth = width;
    c.ScreenHeight = height;
    return c;
  }

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host_.Open(error)) << error;
    ASSERT_TRUE(host_.CanDraw()) << "no offscreen GL context";
    renderer_.Install(engine_);
    ui_.Install(engine_, renderer_);
  }
  void TearDown() override {
    for (const engine::LogLine& line : log_.Lines()) {
      if (line.Level == engine::LogLevel::Error && !errorsExpected_) {
        ADD_FAILURE() << "unexpected error: " << line.Text;
      }
    }
  }

  // Draws one frame, writes it to the build folder and reads the file back.
  Image Shoot(const std::string& file) {
    const std::string path = ArtefactPath(file);
    renderer_.CaptureNextFrame(path);
    engine_.Step(16667);
    Image image;
    EXPECT_TRUE(log_.Has(engine::LogLevel::Info, "Screenshot written: " + path + " (" + std::to_string(width_) +
                                                     "x" + std::to_string(height_) + ")"));
    EXPECT_TRUE(LoadPng(path, image));
    return image;
  }

  const int width_;
  const int height_;
  engine::LogCapture log_;
  bool errorsExpected_ = false;
  engine::HeadlessHost host_;
  engine::Renderer renderer_;
  engine::Engine engine_;
  engine::UISystem ui_;
};

}  // namespace screenshot_test
