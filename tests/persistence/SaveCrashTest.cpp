// A save killed at a random moment never costs the player their progress: a child
// process saves record after record while the parent kills it at random times, and
// every load afterwards must give a complete record, the last one saved or the one
// being saved when the kill came.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "persistence/PlayerPrefsSystem.h"
#include "persistence/SLMaster.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/PreferenceStore.h"

using namespace game;

namespace {

enum class Slots { Keys, Files };

// Saves records with money 1, 2, 3, ... and reports each finished save on the pipe.
[[noreturn]] void SaveForever(const std::string& folder, Slots slots, int64_t from, int reportFd) {
  engine::Log::SetConsole(false);
  engine::PlayerPrefs::Open(folder);
  std::unique_ptr<SLMaster> master;
  if (slots == Slots::Keys) {
    master = std::make_unique<RootMaster>();
  } else {
    master = std::make_unique<EditorMaster>(folder);
  }
  for (int64_t i = from;; ++i) {
    PlayerData p = PlayerData::New();
    SceneData& s = p.SceneDatas[1];
    s.Money = std::to_string(i);
    s.HaveDog = {"Default", "Dalmatian", "Corgi"};
    s.HaveItem.assign(static_cast<size_t>(i % 40), "HatRed");  // records of changing length
    master->Save(p);
    if (::write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
  }
}

void KillLoop(Slots slots) {
  // Named per process: other test runs on the machine use the same temp folder.
  const std::string folder = (std::filesystem::path(::testing::TempDir()) /
                              ((slots == Slots::Keys ? "crash-keys-" : "crash-files-") + std::to_string(::getpid())))
                                 .string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::mt19937 rng(1234);
  int64_t lastLoaded = 0;
  // 100 kills for each slot kind, 200 in all.
  constexpr int kKills = 100;
  int losses = 0;  // loads that gave less than the last save that had finished
  int64_t saves = 0;
  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(folder, slots, lastLoaded + 1, fds[1]);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 30000)(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    int64_t reported = lastLoaded, v = 0;
    while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) reported = v;
    ::close(fds[0]);

    engine::LogCapture log;
    engine::PlayerPrefs::Open(folder);
    engine::ResetProcessState();
    std::unique_ptr<SLMaster> master;
    if (slots == Slots::Keys) {
      master = std::make_unique<RootMaster>();
    } else {
      master = std::make_unique<EditorMaster>(folder);
    }
    const PlayerData loaded = master->Load();
    engine::PlayerPrefs::Close();
    ASSERT_FALSE(log.Has(engine::LogLevel::Error, "")) << "round " << round << ": " << log.Lines().front().Text;
    const SceneData* s = loaded.SceneDatas.Find(1);
    if (reported == 0 && !s) continue;  // killed before the very first save finished
    ASSERT_NE(s, nullptr) << "round " << round;
    const int64_t money = std::stoll(s->Money);
    // The last save that finished, or the one in flight when the kill came.
    if (money < reported) ++losses;
    EXPECT_GE(money, reported) << "round " << round;
    EXPECT_LE(money, reported + 1) << "round " << round;
    EXPECT_EQ(s->HaveItem.size(), static_cast<size_t>(money % 40));
    saves += reported - lastLoaded;
    lastLoaded = money;
  }
  std::printf("%s: %d kills, %lld saves finished, %d losses\n", slots == Slots::Keys ? "preference keys" : "files",
              kKills, static_cast<long long>(saves), losses);
  EXPECT_EQ(losses, 0);
  // The children did get saves done (how many depends on the disk and the load).
  EXPECT_GT(lastLoaded, 0);
  std::filesystem::remove_all(folder);
}

TEST(SaveCrash, KilledWhileSavingToPreferenceKeys) { KillLoop(Slots::Keys); }
TEST(SaveCrash, KilledWhileSavingToFiles) { KillLoop(Slots::Files); }

}  // namespace
