// The screen's aspect class, its log lines, and the one notification after the boot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/ProcessState.h"
#include "ui/DpiSystem.h"

namespace game {
namespace {

using ::testing::ElementsAre;

// Keeps every notified row in arrival order, so the size of Seen is the number of notifications an
// observer got.
struct DpiLog final : IDpiObserver {
  std::vector<DpiValue> Seen;
  void UpdateDPI(DpiValue value) override { Seen.push_back(value); }
};

class DpiSystemTest : public engine_test::EngineFixture {
 protected:
  // The observed class and the IsLoading flag are static, so state is reset on both sides of a
  // test to keep one test from deciding the next.
  void SetUp() override { engine::ResetProcessState(); }
  void TearDown() override {
    engine::ResetProcessState();
    EngineFixture::TearDown();
  }
  // Takes Info lines only, oldest first, so lines of other levels do not disturb an exact
  // comparison.
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> out;
    for (const engine::LogLine& line : log.Lines()) {
      if (line.Level == engine::LogLevel::Info) out.push_back(line.Text);
    }
    return out;
  }
};

TEST_F(DpiSystemTest, TheHeightOverWidthPicksTheClass) {
  // X is height over width times 100, rounded: 2400 / 1080 = 2.222 gives 222. Neighbouring values
  // pin the class edges: 133/134, 178/179, 200/201 and 232/233.
  const struct {
    int Width, Height;
    const char* X;
    eDPI Class;
  } rows[] = {
      {1080, 1920, "178", eDPI::DPI_16_9},   {720, 1280, "178", eDPI::DPI_16_9},  // 1.777 rounds to 1.78
      {1080, 2160, "200", eDPI::DPI_18_9},   {1080, 2400, "222", eDPI::DPI_195_90},
      {1080, 2520, "233", eDPI::DPI_21_9},   {1536, 2048, "133", eDPI::DPI_4_3},
      {1200, 1920, "160", eDPI::DPI_16_10},  {1000, 1340, "134", eDPI::DPI_16_10},
      {1000, 1790, "179", eDPI::DPI_18_9},   {1000, 2010, "201", eDPI::DPI_195_90},
      {1000, 2320, "232", eDPI::DPI_195_90}, {1000, 3000, "300", eDPI::DPI_21_9},
      {1000, 1000, "100", eDPI::DPI_4_3},    {1920, 1080, "56", eDPI::DPI_4_3},  // landscape
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.Width << "x" << r.Height);
    // Two rows expect the same 178 line; without clearing, the second could pass on the first
    // one's output.
    log.Clear();
    engine.SetScreenSize(r.Width, r.Height);
    DpiSystem::Instance().SetDPI();
    EXPECT_EQ(DpiSystem::Instance().NowDPI(), r.Class);
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, std::string(r.X) + ", @dpi = " + std::string(eDPIName(r.Class))));
  }
}

TEST_F(DpiSystemTest, SetDPIWritesTheScreenAndTheClass) {
  engine.SetScreenSize(1080, 1920);
  DpiSystem::Instance().SetDPI();
  const std::string rule(44, '=');
  // ElementsAre also fixes the order and the count, so an extra Info line fails here. Sizes are
  // written height first.
  EXPECT_THAT(InfoLines(),
              ElementsAre(rule, "safeArea: 1920 : 1080", "normal: 1920 : 1080", "178, @dpi = DPI_16_9", rule));
}

TEST_F(DpiSystemTest, InitNotifiesOnceWhenTheBootHasLoaded) {
  DpiSystem& dpi = DpiSystem::Instance();
  // Set directly, with no SetDPI call; the 1150 x 2686 row expected below belongs to this class.
  DpiSystem::nowDPI = eDPI::DPI_21_9;
  DpiLog first, second, late;
  dpi.Register(&first);
  dpi.Register(&second);
  dpi.Register(&first);  // once only

  dpi.Init();
  StepFrames(3);
  EXPECT_TRUE(first.Seen.empty());
  // True means the boot has loaded; until then the Init above stays pending, and the next frame
  // delivers it.
  PlayerPrefsSystem::IsLoading = true;
  StepFrames(1);
  ASSERT_EQ(first.Seen.size(), 1u);
  EXPECT_EQ(first.Seen[0], dpi.GetDpiValue());
  EXPECT_EQ(first.Seen[0].Resolutions, glm::vec2(1150, 2686));
  EXPECT_FLOAT_EQ(first.Seen[0].CameraSize, 12.6f);
  EXPECT_EQ(second.Seen.size(), 1u);
  // Registering after the delivery replays nothing, and five more frames show that the wait has
  // ended.
  dpi.Register(&late);
  StepFrames(5);
  EXPECT_EQ(first.Seen.size(), 1u);
  EXPECT_TRUE(late.Seen.empty());

  // After the boot: within the call, to everyone registered now.
  dpi.UnRegister(&second);
  // No frame is stepped before the checks, so this delivery must happen inside Init itself.
  dpi.Init();
  EXPECT_EQ(first.Seen.size(), 2u);
  EXPECT_EQ(second.Seen.size(), 1u);
  EXPECT_EQ(late.Seen.size(), 1u);
}

}  // namespace
}  // namespace game
