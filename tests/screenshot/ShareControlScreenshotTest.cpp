// The screen capture over the real home screen, drawn headless: "ScreenShot.png" in the
// data folder is replaced by the frame as drawn, between the caller's two callbacks,
// and the wait for it ends as soon as the file is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameSceneShot.h"
#include "platform/app/Application.h"
#include "services/ShareControl.h"

using namespace screenshot_test;

namespace {

class ShareControlScreenshotTest : public GameSceneShot {
 protected:
  void SetUp() override {
    OpenGame(game::eLanguage::EN, "share_shot");
    engine::AppInfo info = engine::Application::Info();
    info.PersistentDataPath = folder_.string();
    engine::Application::SetInfo(info);
  }
};

TEST_F(ShareControlScreenshotTest, TheCaptureReplacesTheOldFileWithTheFrameAsDrawn) {
  (void)engine_.Scenes().LoadSceneAsync(game::kGameSceneIndex);
  Frames(60);  // the home screen
  const std::string path = game::ShareControl::PathName();
  EXPECT_EQ(path, (folder_ / "ScreenShot.png").string());
  std::ofstream(path) << "the picture before";

  std::vector<std::string> calls;
  game::ShareControl::Share([&] { calls.push_back("before"); }, [&] { calls.push_back("after"); });
  EXPECT_EQ(calls, std::vector<std::string>{"before"});
  // A frame to take the old file away, one to capture, one for the callback after it.
  Frames(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));
  Image shot;
  ASSERT_TRUE(LoadPng(path, shot));
  EXPECT_EQ(shot.width, kWidth);
  EXPECT_EQ(shot.height, kHeight);
  // The home screen, not a blank frame: the street and the HUD in many colours.
  EXPECT_GT(CountFar(shot, {0, 0, kWidth, kHeight}, shot.At(kWidth / 2, kHeight / 2), 0.25f), kWidth * kHeight / 4);
  EXPECT_TRUE(std::filesystem::copy_file(path, ArtefactPath("share_control_home.png"),
                                         std::filesystem::copy_options::overwrite_existing));
}

}  // namespace
