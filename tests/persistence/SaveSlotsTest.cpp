// The two save slots, in preference keys and in files: which is written and read
// first, what happens when a copy is damaged, and deleting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "economy/BigNumber.h"
#include "economy/LocalDateTime.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "persistence/SLMaster.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/PreferenceStore.h"

using namespace game;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

class SaveSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("slots-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    PlayerPrefs::Open(folder_.string());
    engine::ResetProcessState();
  }
  void TearDown() override {
    engine::ResetProcessState();
    PlayerPrefs::Close();
    std::filesystem::remove_all(folder_);
  }

  static PlayerData WithMoney(const char* money) {
    PlayerData p = PlayerData::New();
    p.SceneDatas[1].Money = money;
    return p;
  }
  static std::string MoneyOf(const PlayerData& p) {
    const SceneData* s = p.SceneDatas.Find(1);
    return s ? s->Money : "(none)";
  }
  std::string File(const char* name) const { return (folder_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  std::filesystem::path folder_;
};

TEST_F(SaveSlotsTest, FirstLaunchThenAlternatingSaves) {
  RootMaster root;
  EXPECT_EQ(MoneyOf(root.Load()), "(none)");  // a new record
  EXPECT_FALSE(PlayerPrefs::HasKey("GameSave1"));

  root.Save(WithMoney("10"));
  EXPECT_EQ(PlayerPrefs::GetString("GameSave1"), PlayerPrefs::GetString("GameSave2"));
  EXPECT_TRUE(PlayerPrefsSystem::IsLoadBackupData());
  EXPECT_STREQ(RootMaster::UseKey(), "GameSave2");

  LogCapture log;
  EXPECT_EQ(MoneyOf(root.Load()), "10");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Load Root GameSave2"));

  root.Save(WithMoney("20"));
  EXPECT_FALSE(PlayerPrefsSystem::IsLoadBackupData());
  log.Clear();
  EXPECT_EQ(MoneyOf(root.Load()), "20");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Load Root GameSave1"));
}

TEST_F(SaveSlotsTest, DamagedPrimaryLoadsTheBackup) {
  RootMaster root;
  root.Save(WithMoney("12.5"));
  PlayerPrefs::SetString(RootMaster::UseKey(), "{\"SceneDatas\":{\"1\":{\"Money\":");  // cut short
  LogCapture log;
  EXPECT_EQ(MoneyOf(root.Load()), "12.5");
  EXPECT_TRUE(log.Has(LogLevel::Error, "is unreadable"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Load Root Backup"));
}

TEST_F(SaveSlotsTest, ASaveWhoseLeaveTimeDoesNotReadStillLoadsItsProgress) {
  RootMaster root;
  root.Save(WithMoney("10"));  // the first save fills both slots
  PlayerData p = WithMoney("2500");
  p.SceneDatas[1].JumpLevel = 4;
  p.SceneDatas[1].OfflineLevel = 3;
  p.SceneDatas[1].HaveDog = {"Default", "Corgi"};
  root.Save(p);
  for (const char* leave : {R"("garbage")", "17", "null"}) {
    SCOPED_TRACE(leave);
    std::string text = PlayerPrefs::GetString(RootMaster::UseKey());
    const std::string field = "\"LeaveStageTime\":";
    const size_t at = text.find(field) + field.size();
    text.replace(at, text.find(',', at) - at, leave);
    PlayerPrefs::SetString(RootMaster::UseKey(), text);

    PlayerDataSystem::ResetInstance();
    PlayerDataSystem& data = PlayerDataSystem::Instance();
    LogCapture log;
    data.Init();
    // This slot, not the backup: the money and levels of the last save.
    EXPECT_EQ(data.GetMoney(), BigNumber("2500"));
    EXPECT_EQ(data.GetJumpLevel(), 4);
    EXPECT_EQ(data.GetOfflineLevel(), 3);
    EXPECT_EQ(data.GetHaveDog(), (std::vector<std::string>{"Default", "Corgi"}));
    EXPECT_FALSE(data.IsLeaveStageTimeKnown());
    EXPECT_EQ(log.Count(LogLevel::Error, std::string("PlayerData.SceneDatas.1.LeaveStageTime: ") + leave), 1);
    EXPECT_FALSE(log.Has(LogLevel::Info, "Load Root Backup"));

    // The next save writes a fresh leave time, which reads back.
    data.SetLeaveStageTime(LocalDateTime::FromDevice({1'767'225'600'000'000, 3600}));
    EXPECT_TRUE(data.IsLeaveStageTimeKnown());
    data.Save();
    PlayerDataSystem::ResetInstance();
    PlayerDataSystem::Instance().Init();
    EXPECT_TRUE(PlayerDataSystem::Instance().IsLeaveStageTimeKnown());
    EXPECT_EQ(PlayerDataSystem::Instance().GetLeaveStageTime(), LocalDateTime::FromDevice({1'767'225'600'000'000, 3600}));
    EXPECT_EQ(PlayerDataSystem::Instance().GetMoney(), BigNumber("2500"));
  }
}

TEST_F(SaveSlotsTest, BothUnreadableAreKeptAsideAndANewRecordStarts) {
  PlayerPrefs::SetString("GameSave1", "not json");
  PlayerPrefs::SetString("GameSave2", "{\"SceneDatas\":{\"1\":{\"Money\":\"lots\"}}}");
  RootMaster root;
  LogCapture log;
  PlayerData fresh = root.Load();
  EXPECT_EQ(MoneyOf(fresh), "(none)");
  EXPECT_TRUE(log.Has(LogLevel::Error, "Both saved copies are unreadable"));

  root.Save(WithMoney("1"));  // the new record is saved over both slots...
  std::vector<std::string> kept;
  for (const char* key : {"GameSave1", "GameSave2"}) {
    // ...but the damaged texts are still in the store under their own keys.
    const auto lines = log.Lines();
    for (const auto& l : lines) {
      const size_t at = l.Text.find(std::string(key) + ".unreadable-");
      if (at == std::string::npos) continue;
      const std::string name = l.Text.substr(at, l.Text.find_first_of(",]", at) - at);
      kept.push_back(PlayerPrefs::GetString(name));
    }
  }
  EXPECT_EQ(kept, (std::vector<std::string>{"not json", "{\"SceneDatas\":{\"1\":{\"Money\":\"lots\"}}}"}));
}

TEST_F(SaveSlotsTest, DeleteBlocksEveryLaterSave) {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  data.Init();
  data.SetMoney(BigNumber("75"));
  data.Save();
  ASSERT_TRUE(PlayerPrefs::HasKey("GameSave1"));
  data.Delete();
  EXPECT_FALSE(PlayerPrefs::HasKey("GameSave1"));
  EXPECT_FALSE(PlayerPrefs::HasKey("GameSave2"));
  EXPECT_TRUE(PlayerPrefsSystem::IsDelete);
  data.Save();
  EXPECT_FALSE(PlayerPrefs::HasKey("GameSave1"));
  EXPECT_EQ(data.GetMoney(), BigNumber("75"));  // memory is left as it was
}

TEST_F(SaveSlotsTest, RecordAccessorsAddTheirDefaultsAndSurviveASave) {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  data.Init();
  data.AddHaveDog("Default");
  EXPECT_EQ(data.GetHaveDog(), std::vector<std::string>{"Default"});
  data.GetDogDecorate("Corgi");  // an empty dress for a dog without one
  data.SetDogDecorateHead("Default", "HatRed");
  data.SetMoney(BigNumber("12.5"));
  data.AddHaveItem("HatRed");
  data.AddHaveItem("HatRed");
  data.Save();

  PlayerDataSystem::ResetInstance();
  PlayerDataSystem& again = PlayerDataSystem::Instance();
  again.Init();
  EXPECT_EQ(again.NowSceneData().Money, "12.5");
  EXPECT_EQ(again.GetMoney(), BigNumber("12.5"));
  EXPECT_EQ(again.GetHaveDog(), std::vector<std::string>{"Default"});
  EXPECT_EQ(again.GetHaveItem(), std::vector<std::string>{"HatRed"});
  ASSERT_NE(again.NowSceneData().DogDecorates.Find("Corgi"), nullptr);
  EXPECT_EQ(*again.NowSceneData().DogDecorates.Find("Corgi"), DogDecorate{});
  EXPECT_EQ(again.GetDogDecorate("Default").Head, "HatRed");
}

TEST_F(SaveSlotsTest, FilesAlternateLikeKeys) {
  EditorMaster files(folder_.string());
  EXPECT_EQ(MoneyOf(files.Load()), "(none)");
  files.Save(WithMoney("5"));
  EXPECT_EQ(Read(File("GameSave1.dat")), Read(File("GameSave2.dat")));
  EXPECT_TRUE(PlayerPrefsSystem::IsLoadBackupData());
  files.Save(WithMoney("6"));
  EXPECT_FALSE(PlayerPrefsSystem::IsLoadBackupData());
  EXPECT_EQ(MoneyOf(files.Load()), "6");
  EXPECT_FALSE(std::filesystem::exists(File("GameSave1.dat.tmp")));
}

TEST_F(SaveSlotsTest, FilesFallBackToTheBackupWhenThePrimaryIsDamagedOrGone) {
  EditorMaster files(folder_.string());
  files.Save(WithMoney("7"));
  Write(files.UsePath(), "{\"SceneDatas\":");
  EXPECT_EQ(MoneyOf(files.Load()), "7");
  std::filesystem::remove(files.UsePath());
  EXPECT_EQ(MoneyOf(files.Load()), "7");
}

TEST_F(SaveSlotsTest, UnreadableFilesAreMovedAside) {
  Write(File("GameSave1.dat"), "garbage");
  Write(File("GameSave2.dat"), "[]");
  EditorMaster files(folder_.string());
  EXPECT_EQ(MoneyOf(files.Load()), "(none)");
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) {
    aside += e.path().filename().string().find(".dat.unreadable-") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(aside, 2);
  files.DeleteSave();
  EXPECT_TRUE(PlayerPrefsSystem::IsDelete);
}

}  // namespace
