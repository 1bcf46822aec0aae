/*
 * Checks the stored settings and progress counters from two sides: through the typed accessors of
 * PlayerPrefsSystem, and through the raw keys in PlayerPrefs that those accessors write. Comparing
 * both catches a getter and setter that agree with each other but store the wrong form. The tests
 * run from plain round trips, through values put straight into the store, to deletion and what may
 * still be written after it. Deletion also sets static state outside the store, so each test
 * resets the process state as well as opening an empty store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/PreferenceStore.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

class PlayerPrefsSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::OpenInMemory();
    engine::ResetProcessState();
  }
  void TearDown() override {
    PlayerPrefs::Close();
    engine::ResetProcessState();
  }
};

// Reads through the getters only, so a missing key and a key holding its default look the same
// here. Tests that need the key gone check HasKey too.
void ExpectAllDefaults() {
  EXPECT_EQ(PlayerPrefsSystem::NowLanguage(), eLanguage::ZH_TW);
  EXPECT_FALSE(PlayerPrefsSystem::IsMuteBGM());
  EXPECT_FALSE(PlayerPrefsSystem::IsMuteSound());
  EXPECT_FALSE(PlayerPrefsSystem::IsHideGhost());
  EXPECT_FALSE(PlayerPrefsSystem::IsLoadBackupData());
  EXPECT_EQ(PlayerPrefsSystem::OfflineSaveMin(), 0.0f);
  EXPECT_EQ(PlayerPrefsSystem::LastLevelUp(), 0);
  EXPECT_EQ(PlayerPrefsSystem::ShowRateUsTimes(), 0);
  EXPECT_EQ(PlayerPrefsSystem::PlayTimes(), 0);
}

TEST_F(PlayerPrefsSystemTest, LanguageIsStoredByNameAndUnknownNamesReadAsDefault) {
  for (const eLanguage language : {eLanguage::EN, eLanguage::ZH_TW, eLanguage::ZH_CH, eLanguage::JA}) {
    PlayerPrefsSystem::SetNowLanguage(language);
    EXPECT_EQ(PlayerPrefsSystem::NowLanguage(), language);
    EXPECT_EQ(eLanguageFromName(PlayerPrefs::GetString("NowLanguage")), language);
  }
  // The loop ends on JA. This literal pins the stored spelling, which the round trip above would
  // not notice if writing and parsing changed together.
  EXPECT_EQ(PlayerPrefs::GetString("NowLanguage"), "JA");

  const struct {
    // A null pointer stands for an absent key, which reads as the default silently; an empty
    // string is a stored value and must warn.
    const char* Stored;
    eLanguage Reads;
    bool Warns;
  } cases[] = {
      {nullptr, eLanguage::ZH_TW, false},  // never set
      {"EN", eLanguage::EN, false},       {"ZH_CH", eLanguage::ZH_CH, false},
      {"ja", eLanguage::ZH_TW, true},  // names are exact
      {"FR", eLanguage::ZH_TW, true},     {"", eLanguage::ZH_TW, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored ? c.Stored : "(absent)");
    if (c.Stored) {
      PlayerPrefs::SetString("NowLanguage", c.Stored);
    } else {
      // The key still holds a value from the loop above, so the absent case has to remove it
      // first.
      PlayerPrefs::DeleteKey("NowLanguage");
    }
    // Created per row, so a warning from one row cannot count for the next.
    LogCapture log;
    EXPECT_EQ(PlayerPrefsSystem::NowLanguage(), c.Reads);
    EXPECT_EQ(log.Has(LogLevel::Warning, "language"), c.Warns);
  }
}

TEST_F(PlayerPrefsSystemTest, SwitchesStoreZeroOrOneAndReadAnyNonZeroAsOn) {
  const struct {
    const char* Key;
    std::function<bool()> Get;
    std::function<void(bool)> Set;
  } switches[] = {
      {"IsMuteBGM", PlayerPrefsSystem::IsMuteBGM, PlayerPrefsSystem::SetIsMuteBGM},
      {"IsMuteSound", PlayerPrefsSystem::IsMuteSound, PlayerPrefsSystem::SetIsMuteSound},
      {"IsLoadBackupData", PlayerPrefsSystem::IsLoadBackupData, PlayerPrefsSystem::SetIsLoadBackupData},
      {"IsHideGhost", PlayerPrefsSystem::IsHideGhost, PlayerPrefsSystem::SetIsHideGhost},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(s.Key);
    s.Set(true);
    // The fallback of -1 is neither 0 nor 1, so a key that was never written fails here and a
    // stored 0 is told apart from a missing one.
    EXPECT_EQ(PlayerPrefs::GetInt(s.Key, -1), 1);
    EXPECT_TRUE(s.Get());
    s.Set(false);
    EXPECT_EQ(PlayerPrefs::GetInt(s.Key, -1), 0);
    EXPECT_FALSE(s.Get());
    // The setter writes neither value: 2 catches a getter that compares with 1, and -1 one that
    // tests for greater than zero.
    for (const int stored : {2, -1}) {
      PlayerPrefs::SetInt(s.Key, stored);
      EXPECT_TRUE(s.Get()) << stored;
    }
  }
}

TEST_F(PlayerPrefsSystemTest, CountersStopAtTheirLimit) {
  const struct {
    const char* Key;
    std::function<int()> Get;
    std::function<void(int)> Set;
    // Written goes to the setter and Stored is what must remain: 7 becomes 4 for ShowRateUsTimes
    // and 5 becomes 3 for PlayTimes, while values at or below the limit pass unchanged.
    int Written;
    int Stored;
  } cases[] = {
      {"ShowRateUsTimes", PlayerPrefsSystem::ShowRateUsTimes, PlayerPrefsSystem::SetShowRateUsTimes, 7, 4},
      {"ShowRateUsTimes", PlayerPrefsSystem::ShowRateUsTimes, PlayerPrefsSystem::SetShowRateUsTimes, 4, 4},
      {"ShowRateUsTimes", PlayerPrefsSystem::ShowRateUsTimes, PlayerPrefsSystem::SetShowRateUsTimes, 3, 3},
      {"PlayTimes", PlayerPrefsSystem::PlayTimes, PlayerPrefsSystem::SetPlayTimes, 5, 3},
      {"PlayTimes", PlayerPrefsSystem::PlayTimes, PlayerPrefsSystem::SetPlayTimes, 3, 3},
      {"PlayTimes", PlayerPrefsSystem::PlayTimes, PlayerPrefsSystem::SetPlayTimes, 1, 1},
      {"LastLevelUp", PlayerPrefsSystem::LastLevelUp, PlayerPrefsSystem::SetLastLevelUp, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Key << " <- " << c.Written);
    // Rows share one store, so writing 3 after 4 also shows that a counter can go down.
    c.Set(c.Written);
    EXPECT_EQ(c.Get(), c.Stored);
    // The raw value shows that the limit is applied when writing, not when reading.
    EXPECT_EQ(PlayerPrefs::GetInt(c.Key, -1), c.Stored);
  }
}

TEST_F(PlayerPrefsSystemTest, OfflineSaveMinIsAFloat) {
  // 12.5 is exact in binary, so plain equality holds, and its fraction would be lost in an integer
  // key.
  PlayerPrefsSystem::SetOfflineSaveMin(12.5f);
  EXPECT_EQ(PlayerPrefsSystem::OfflineSaveMin(), 12.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("OfflineSaveMin", -1.0f), 12.5f);
}

TEST_F(PlayerPrefsSystemTest, DeleteAllClearsOnlyItsOwnKeys) {
  ExpectAllDefaults();
  // Every value set here differs from its default, so the defaults seen after DeleteAll can only
  // come from the deletion.
  PlayerPrefsSystem::SetNowLanguage(eLanguage::JA);
  PlayerPrefsSystem::SetIsMuteBGM(true);
  PlayerPrefsSystem::SetIsMuteSound(true);
  PlayerPrefsSystem::SetIsHideGhost(true);
  PlayerPrefsSystem::SetIsLoadBackupData(true);
  PlayerPrefsSystem::SetOfflineSaveMin(30.0f);
  PlayerPrefsSystem::SetLastLevelUp(2);
  PlayerPrefsSystem::SetShowRateUsTimes(2);
  PlayerPrefsSystem::SetPlayTimes(2);
  PlayerPrefs::SetString("GameSave1", "{\"AppVersion\":\"1\"}");

  LogCapture log;
  PlayerPrefsSystem::DeleteAll();

  ExpectAllDefaults();
  for (const char* key : {"NowLanguage", "IsMuteBGM", "IsMuteSound", "IsHideGhost", "IsLoadBackupData",
                          "OfflineSaveMin", "LastLevelUp", "ShowRateUsTimes", "PlayTimes"}) {
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  }
  EXPECT_TRUE(PlayerPrefsSystem::IsDelete);
  EXPECT_FALSE(PlayerPrefsSystem::IsLoading);
  const auto lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const engine::LogLine& l) {
                            return l.Level == LogLevel::Info && l.Text == "Delete All PlayerPrefs";
                          }),
            1);
  EXPECT_EQ(PlayerPrefs::GetString("GameSave1"), "{\"AppVersion\":\"1\"}");
}

// After the progress was deleted the run's later progress writes (the offline minutes on
// a return, the counters at the end of a run, the save slot flag) store nothing, so the
// next start begins anew; the settings are still the player's to change.
TEST_F(PlayerPrefsSystemTest, AfterDeleteAllTheProgressKeysAreNotWrittenAgain) {
  PlayerPrefsSystem::DeleteAll();
  PlayerPrefsSystem::SetIsLoadBackupData(true);
  PlayerPrefsSystem::SetOfflineSaveMin(30.0f);
  PlayerPrefsSystem::SetLastLevelUp(2);
  PlayerPrefsSystem::SetShowRateUsTimes(2);
  PlayerPrefsSystem::SetPlayTimes(2);
  for (const char* key : {"IsLoadBackupData", "OfflineSaveMin", "LastLevelUp", "ShowRateUsTimes", "PlayTimes"})
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  // Has to come before the settings below, which move the language and the music switch off their
  // defaults.
  ExpectAllDefaults();

  PlayerPrefsSystem::SetNowLanguage(eLanguage::JA);
  PlayerPrefsSystem::SetIsMuteBGM(true);
  EXPECT_EQ(PlayerPrefsSystem::NowLanguage(), eLanguage::JA);
  EXPECT_TRUE(PlayerPrefsSystem::IsMuteBGM());
}

}  // namespace
}  // namespace game
