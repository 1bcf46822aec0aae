// The developer panel on the game scene: what developer mode shows (the frame rate, the
// readouts the options popup's hidden image toggles, the money image that pays), the
// keys that act whatever the mode, and the delete key, after which nothing of the
// progress is stored again in the run.
#include <gtest/gtest.h>

#include <string>

#include "devtools/Cheater.h"
#include "persistence/SLMaster.h"
#include "platform/app/Application.h"
#include "platform/input/KeyCode.h"
#include "platform/render/RenderStats.h"
#include "platform/ui/Text.h"
#include "ui/HudSceneFixture.h"

namespace game {
namespace {

class CheaterTest : public hud_test::HudSceneFixture {
 protected:
  void LoadGameIn(bool developerMode) {
    engine::AppInfo info = engine::Application::Info();
    info.DeveloperMode = developerMode;
    engine::Application::SetInfo(info);
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    panel = Cheater::Current();
    ASSERT_NE(panel, nullptr) << "the game scene has no developer panel";
    ASSERT_TRUE(panel->NowStatusGroup && panel->NowFPS && panel->NowHeight && panel->NowVelocity);
  }

  void PressKey(engine::KeyCode key) {
    engine.Step(16667, [&] { engine.input().SetKey(key, true); });
    engine.Step(16667, [&] { engine.input().SetKey(key, false); });
  }

  bool ReadoutsShown() const { return panel->NowStatusGroup->activeInHierarchy(); }

  void TapMoney() {
    engine::GameObject* money = &Top()->ImageMoney->gameObject();
    Tap(CentreOf(*money));
  }

  bool HasLine(const std::string& text) const {
    for (const engine::LogLine& line : log.Lines())
      if (line.Text == text) return true;
    return false;
  }

  Cheater* panel = nullptr;
};

TEST_F(CheaterTest, OutsideDeveloperModeNothingShowsButTheKeysStillAct) {
  ASSERT_NO_FATAL_FAILURE(LoadGameIn(false));
  ValueSystem::Instance().SetMoney(BigNumber(100));
  EXPECT_FALSE(panel->CanCheat());
  EXPECT_FALSE(panel->NowFPS->gameObject().activeInHierarchy());
  ASSERT_TRUE(panel->NowGpu);
  EXPECT_FALSE(panel->NowGpu->gameObject().activeInHierarchy());
  EXPECT_FALSE(ReadoutsShown());
  Cheater::ToggleForce();
  EXPECT_FALSE(panel->CheatingForce());
  EXPECT_FALSE(ReadoutsShown());
  TapMoney();
  EXPECT_EQ(ValueSystem::Instance().Money(), BigNumber(100));

  PressKey(engine::KeyCode::F);
  EXPECT_EQ(ValueSystem::Instance().Money(), BigNumber(100 + Cheater::kCheatMoney));
  PressKey(engine::KeyCode::P);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  PressKey(engine::KeyCode::P);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  PressKey(engine::KeyCode::Z);
  StepFrames(3);
  EXPECT_TRUE(HasLine("OfflineMin_Minute = 3"));
  // S asks the screen capture for ScreenShot.png; this scene draws nothing (no GL), so
  // the capture says why it wrote no file.
  PressKey(engine::KeyCode::S);
  StepFrames(6);
  bool asked = false;
  for (const engine::LogLine& line : log.Lines()) {
    asked = asked || (line.Text.starts_with("Screenshot ") && line.Text.find("ScreenShot.png not written") != std::string::npos);
  }
  EXPECT_TRUE(asked) << "the S key asked for no capture";
  log.Clear();
}

TEST_F(CheaterTest, InDeveloperModeTheFrameRateShowsAndTheReadoutsToggle) {
  ASSERT_NO_FATAL_FAILURE(LoadGameIn(true));
  EXPECT_TRUE(panel->CanCheat());
  ASSERT_TRUE(panel->NowFPS->gameObject().activeInHierarchy());
  ASSERT_TRUE(panel->NowGpu);
  EXPECT_TRUE(panel->NowGpu->gameObject().activeInHierarchy());
  StepFrames(2);
  EXPECT_EQ(panel->NowFPS->text(), "FPS: 59");  // 1 / 0.016667 s, whole frames
  EXPECT_FALSE(ReadoutsShown());

  Cheater::ToggleForce();
  EXPECT_TRUE(ReadoutsShown());
  Cheater::ToggleForce();
  EXPECT_FALSE(ReadoutsShown());

  ValueSystem::Instance().SetMoney(BigNumber(5));
  TapMoney();
  EXPECT_EQ(ValueSystem::Instance().Money(), BigNumber(5 + Cheater::kCheatMoney));
}

TEST_F(CheaterTest, TheReadoutsWriteTheFlightsReports) {
  ASSERT_NO_FATAL_FAILURE(LoadGameIn(true));
  Cheater::UpdateNowHeight({1.0f, 12.345f, 80.0f});
  Cheater::UpdateNowVelocity({9.0f, 3.0f, -4.0f});
  const struct {
    engine::Text* label;
    const char* text;
  } cases[] = {{panel->NowHeight.Get(), "現在高度 12.35m"},
               {panel->NowVelocityY.Get(), "Y軸速度 3.00m"},
               {panel->NowVelocityZ.Get(), "Z軸速度 -4.00m"},
               {panel->NowVelocity.Get(), "向前速度 5.00m"}};
  for (const auto& c : cases) {
    ASSERT_NE(c.label, nullptr) << c.text;
    EXPECT_EQ(c.label->text(), c.text);
  }
  Cheater::UpdateNowAngle(-30.0f);
  EXPECT_EQ(panel->NowAngle->text(), "面向 -30.00度");
  EXPECT_EQ(panel->NowHeight->text(), "現在高度 -30.00m");
}

TEST_F(CheaterTest, AfterTheDeleteKeyNothingIsSavedAndTheNextStartIsANewRecord) {
  ASSERT_NO_FATAL_FAILURE(LoadGameIn(false));
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  data.SetMoney(BigNumber(777));
  data.SetBestRecord(50.0f);
  System()->SaveFile();
  ASSERT_TRUE(engine::PlayerPrefs::HasKey(RootMaster::SaveKey1));

  PressKey(engine::KeyCode::D);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(RootMaster::SaveKey1));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(RootMaster::SaveKey2));
  EXPECT_EQ(data.GetBestRecord(), 50.0f);  // the record in memory stays for this run

  // Every later save point of the run: the background and back, a tip, the quit.
  engine.SendApplicationPause(true);
  engine.SendApplicationPause(false);
  TutorialSystem::Instance().TouchTip(eFeatureTip::TapToJump);
  engine.SendApplicationQuit();
  for (const char* key : {RootMaster::SaveKey1, RootMaster::SaveKey2, "IsLoadBackupData", "OfflineSaveMin"})
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;

  // The next start reads a new record.
  EXPECT_EQ(ToJson(RootMaster().Load()), ToJson(PlayerData::New()));
}

// The GPU readout: the frame's total, then each pass in the order they drew.
TEST(CheaterGpuTextTest, ShowsTheTotalThenEachPass) {
  engine::RenderStats none;
  EXPECT_EQ(Cheater::GpuText(none), "GPU: no timings");
  engine::RenderStats stats;
  stats.gpuPasses[0] = {"opaque", 3'400'000};
  stats.gpuPasses[1] = {"sky", 120'000};
  stats.gpuPasses[2] = {"overlays", 660'000};
  stats.gpuPassCount = 3;
  EXPECT_EQ(Cheater::GpuText(stats), "GPU 4.2 ms: opaque 3.4, sky 0.1, overlays 0.7");
}

}  // namespace
}  // namespace game
