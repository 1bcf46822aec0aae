// The stored replays: the last 20 runs and the best one, kept across starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayLibrary.h"

namespace {

namespace fs = std::filesystem;
using game::Replay;
using game::ReplayLibrary;

class ReplayLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::ResetProcessState();
    fs::remove_all(data_);
    fs::create_directories(data_);
  }
  void TearDown() override {
    engine::ResetProcessState();
    fs::remove_all(data_);
  }

  // A run of that distance whose path ends at it.
  static Replay Run(float distance) {
    Replay r;
    r.Distance = distance;
    r.FrameMicros = {16667, 16667};
    r.Path.positions = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, distance}};
    r.Path.rotations = {glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)};
    return r;
  }
  // The library opened afresh on the data folder, as at a start.
  ReplayLibrary& Reopen() {
    ReplayLibrary::ResetInstance();
    ReplayLibrary& library = ReplayLibrary::Instance();
    library.Open(data_.string());
    return library;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data_ / "replays")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  float FileDistance(const std::string& name) const {
    std::string error;
    const std::optional<Replay> r = game::ReadReplayFile((data_ / "replays" / name).string(), error);
    return r ? r->Distance : -1.0f;
  }

  fs::path data_ = fs::path(testing::TempDir()) / ("replay_library_test_" + std::to_string(::getpid()));
};

TEST_F(ReplayLibraryTest, TheLastTwentyRunsAndTheBestAreKept) {
  ReplayLibrary& library = Reopen();
  EXPECT_EQ(library.BestPath(), nullptr);
  std::vector<float> told;
  library.SetBestPathListener([&told](game::GhostPath path) { told.push_back(path.positions.back().z); });
  // The best comes early (run 3) and is rotated out of the runs, never out of best.replay.
  for (int n = 1; n <= 25; ++n) ASSERT_TRUE(library.Keep(Run(n == 3 ? 500.0f : static_cast<float>(n))));

  std::vector<std::string> want = {"best.replay"};
  for (int n = 6; n <= 25; ++n) want.push_back("run-" + std::to_string(n) + ".replay");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Files(), want);
  EXPECT_EQ(FileDistance("run-25.replay"), 25.0f);
  EXPECT_EQ(FileDistance("best.replay"), 500.0f);
  EXPECT_EQ(told, (std::vector<float>{1.0f, 2.0f, 500.0f}));
  ASSERT_NE(library.BestPath(), nullptr);
  EXPECT_EQ(library.BestPath()->positions.back().z, 500.0f);

  // A new start: the best path is read back, numbering goes on, and only a longer run
  // replaces the best.
  ReplayLibrary& again = Reopen();
  ASSERT_NE(again.BestPath(), nullptr);
  EXPECT_EQ(again.BestPath()->positions.back().z, 500.0f);
  EXPECT_EQ(again.BestDistance(), 500.0f);
  ASSERT_TRUE(again.Keep(Run(499.0f)));
  EXPECT_EQ(FileDistance("run-26.replay"), 499.0f);
  EXPECT_FALSE(fs::exists(data_ / "replays" / "run-6.replay"));
  EXPECT_EQ(FileDistance("best.replay"), 500.0f);
  ASSERT_TRUE(again.Keep(Run(501.0f)));
  EXPECT_EQ(FileDistance("best.replay"), 501.0f);
}

TEST_F(ReplayLibraryTest, ARefusedBestFileIsLoggedAndLeavesNoBest) {
  fs::create_directories(data_ / "replays");
  std::ofstream(data_ / "replays" / "best.replay", std::ios::binary) << game::EncodeReplay(Run(80.0f)).substr(0, 40);
  engine::LogCapture log;
  ReplayLibrary& library = Reopen();
  EXPECT_EQ(library.BestPath(), nullptr);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "best.replay refused: truncated: 40 of"));
  // The next run becomes the best.
  ASSERT_TRUE(library.Keep(Run(12.0f)));
  EXPECT_EQ(FileDistance("best.replay"), 12.0f);
}

TEST_F(ReplayLibraryTest, NothingIsWrittenWhenOffOrWithoutAFolder) {
  ReplayLibrary& library = ReplayLibrary::Instance();
  library.Open("");
  EXPECT_FALSE(library.Keep(Run(10.0f)));
  library.SetEnabled(false);
  library.Open(data_.string());
  EXPECT_FALSE(library.Keep(Run(10.0f)));
  EXPECT_FALSE(fs::exists(data_ / "replays"));
}

}  // namespace
