// The two save slots, in preference keys and in files: which is written and read
// first, what happens when a copy is damaged, and deleting.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "content/DogTable.h"
#include "economy/BigNumber.h"
#include "economy/LocalDateTime.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "persistence/SLMaster.h"
#include "platform/app/DeviceClock.h"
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

// A JSON object that is not a record of ours is unreadable: the good copy loads, and the
// next save writes the good record back over the strange one, never the other way round.
TEST_F(SaveSlotsTest, StrangeRecordsNeverReplaceTheGoodCopy) {
  std::string deep = "{\"SceneDatas\":{\"1\":{}}}";  // what a deep member hides inside: not under SceneDatas
  for (int i = 0; i < 500; ++i) deep = "{\"Extra\":" + deep + "}";
  for (const std::string& strange : {std::string("{}"), std::string(R"({"SceneDatas":{}})"),
                                     std::string(R"({"SceneDatas":{"2":{"Money":"999"}}})"), deep}) {
    SCOPED_TRACE(strange.substr(0, 40));
    for (const bool files : {false, true}) {
      engine::ResetProcessState();
      std::unique_ptr<SLMaster> master;
      if (files) {
        master = std::make_unique<EditorMaster>(folder_.string());
      } else {
        master = std::make_unique<RootMaster>();
      }
      master->Save(WithMoney("7"));
      const auto usedSlot = [&] {
        return files ? static_cast<EditorMaster&>(*master).UsePath() : std::string(RootMaster::UseKey());
      };
      const std::string slot = usedSlot();
      if (files) {
        Write(slot, strange);
      } else {
        PlayerPrefs::SetString(slot, strange);
      }
      LogCapture log;
      const PlayerData loaded = master->Load();
      EXPECT_EQ(MoneyOf(loaded), "7");
      EXPECT_TRUE(log.Has(LogLevel::Error, "PlayerData.SceneDatas")) << slot;
      EXPECT_FALSE(log.Has(LogLevel::Error, "Both saved copies"));
      master->Save(loaded);
      master->Save(loaded);
      for (const bool backup : {false, true}) {
        const std::string text = files ? Read(backup ? static_cast<EditorMaster&>(*master).UsePathBackup() : usedSlot())
                                       : PlayerPrefs::GetString(backup ? RootMaster::UseKeyBackup() : RootMaster::UseKey());
        EXPECT_EQ(MoneyOf(*PlayerDataFromJson(text)), "7");
      }
    }
  }
}

// A slot the files cannot be read from: a folder, a FIFO, a device, a file too large. It
// is refused at once with the reason, the backup loads, and it is never taken for a
// missing save: with no good copy beside it, it is kept aside.
TEST_F(SaveSlotsTest, OnlyRegularFilesOfASaneSizeAreRead) {
  const struct {
    const char* name;
    const char* why;
    std::function<void(const std::string&)> make;
  } rows[] = {
      {"folder", "a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"fifo", "not a regular file", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"device", "not a regular file", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"huge", "too large",
       [](const std::string& p) {
         Write(p, "{\"SceneDatas\":{\"1\":{}}}");
         std::filesystem::resize_file(p, EditorMaster::MaxFileBytes + 1);
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::filesystem::remove_all(folder_ / "files");
    std::filesystem::create_directories(folder_ / "files");
    engine::ResetProcessState();
    EditorMaster files((folder_ / "files").string());
    files.Save(WithMoney("8"));
    const std::string odd = files.UsePath();
    std::filesystem::remove(odd);
    r.make(odd);
    {
      LogCapture log;
      EXPECT_EQ(MoneyOf(files.Load()), "8");
      EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Save file ") + odd + " is unreadable: " + r.why));
    }
    // Without the good copy the odd one is kept aside, not overwritten.
    std::filesystem::remove(files.UsePathBackup());
    LogCapture log;
    EXPECT_EQ(MoneyOf(files.Load()), "(none)");
    EXPECT_TRUE(log.Has(LogLevel::Error, "Both saved copies are unreadable; kept as [" + odd + ".unreadable-"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(odd)));
  }
}

// One slot that cannot be written (here a folder in the place of a file) never keeps the
// other from being written, and the copy written is the one read first.
TEST_F(SaveSlotsTest, EachSlotIsWrittenOnItsOwn) {
  EditorMaster files(folder_.string());
  std::filesystem::create_directory(files.UsePath());
  for (const char* money : {"5", "6", "7"}) {
    SCOPED_TRACE(money);
    LogCapture log;
    files.Save(WithMoney(money));
    EXPECT_EQ(log.Count(LogLevel::Error, "Save failed"), 1);
    log.Clear();
    EXPECT_EQ(MoneyOf(files.Load()), money);
    EXPECT_FALSE(log.Has(LogLevel::Error, "is unreadable"));  // the written copy is read first
  }
}

// Both copies unreadable and keeping them aside fails: the log names what was kept and
// what was not, and no save writes over a slot whose text is not kept, until it is.
TEST_F(SaveSlotsTest, UnreadableCopiesThatCannotBeKeptAsideAreNotOverwritten) {
  Write(File("GameSave1.dat"), "garbage");
  Write(File("GameSave2.dat"), "[]");
  // A non-empty folder under each name the copies could be moved to makes the move fail.
  const int64_t now = LocalDateTime::FromDevice(engine::DeviceClock::SystemNow()).Ticks / LocalDateTime::TicksPerSecond;
  std::vector<std::filesystem::path> blocks;
  for (int64_t second = now - 1; second <= now + 30; ++second) {
    const auto block = folder_ / ("GameSave2.dat.unreadable-" + std::to_string(second));
    std::filesystem::create_directories(block / "inside");
    blocks.push_back(block);
  }
  EditorMaster files(folder_.string());
  LogCapture log;
  EXPECT_EQ(MoneyOf(files.Load()), "(none)");
  const auto lines = log.Lines();
  const auto both = std::find_if(lines.begin(), lines.end(),
                                 [](const engine::LogLine& l) { return l.Text.starts_with("Both saved copies"); });
  ASSERT_NE(both, lines.end());
  EXPECT_NE(both->Text.find("kept as [" + File("GameSave1.dat") + ".unreadable-"), std::string::npos) << both->Text;
  EXPECT_NE(both->Text.find("could not keep [" + File("GameSave2.dat") + " (could not be moved"), std::string::npos)
      << both->Text;

  files.Save(WithMoney("3"));
  EXPECT_EQ(Read(File("GameSave2.dat")), "[]");  // left as it was
  EXPECT_EQ(MoneyOf(*PlayerDataFromJson(Read(File("GameSave1.dat")))), "3");
  EXPECT_TRUE(log.Has(LogLevel::Error, "GameSave2.dat still holds an unreadable copy"));

  // Once the copy can be kept, the next save keeps it and then writes both slots.
  for (const auto& b : blocks) std::filesystem::remove_all(b);
  log.Clear();
  files.Save(WithMoney("4"));
  EXPECT_FALSE(log.Has(LogLevel::Error, ""));
  EXPECT_TRUE(log.Has(LogLevel::Info, "GameSave2.dat is kept as"));
  EXPECT_EQ(MoneyOf(*PlayerDataFromJson(Read(File("GameSave2.dat")))), "4");
  std::vector<std::string> aside;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) {
    if (e.path().filename().string().find(".unreadable-") != std::string::npos) aside.push_back(Read(e.path()));
  }
  std::sort(aside.begin(), aside.end());
  EXPECT_EQ(aside, (std::vector<std::string>{"[]", "garbage"}));
}

// A debt keeps its sign in the save, and a save holding one reads as no money, with the
// rest of the record as it was.
TEST_F(SaveSlotsTest, ANegativeBalanceIsSavedWithItsSignAndReadsAsZero) {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  data.Init();
  data.SetMoney(BigNumber("-5"));
  data.SetJumpLevel(9);
  data.Save();
  EXPECT_NE(PlayerPrefs::GetString(RootMaster::UseKey()).find("\"Money\":\"-5\""), std::string::npos);
  PlayerDataSystem::ResetInstance();
  LogCapture log;
  PlayerDataSystem::Instance().Init();
  EXPECT_EQ(PlayerDataSystem::Instance().GetMoney(), BigNumber(0));
  EXPECT_EQ(PlayerDataSystem::Instance().GetJumpLevel(), 9);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Money: -5 is negative"));
}

// A dog the table does not know has no model: it becomes the starting dog, which the
// next save writes.
TEST_F(SaveSlotsTest, AnUnknownDogBecomesTheStartingDog) {
  const DogTable dogs(R"({"Default":{"Asset":"Dog"},"Corgi":{"Asset":"Corgi"}})");
  const struct {
    const char* saved;
    const char* dog;
  } rows[] = {{"Corgi", "Corgi"}, {"Default", "Default"}, {"Wolf", "Default"}, {"", "Default"}, {"corgi", "Default"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.saved);
    PlayerDataSystem::ResetInstance();
    PlayerDataSystem& data = PlayerDataSystem::Instance();
    data.Init();
    data.SetNowDog(r.saved);
    data.Save();
    PlayerDataSystem::ResetInstance();
    PlayerDataSystem::Instance().Init();
    LogCapture log;
    PlayerDataSystem::Instance().CheckNowDog(dogs);
    EXPECT_EQ(PlayerDataSystem::Instance().GetNowDog(), r.dog);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is not in the dog table"), std::string(r.saved) == r.dog ? 0 : 1);
    PlayerDataSystem::Instance().Save();
    EXPECT_EQ(PlayerDataFromJson(PlayerPrefs::GetString(RootMaster::UseKey()))->SceneDatas.Find(1)->NowDog, r.dog);
  }
}

}  // namespace
