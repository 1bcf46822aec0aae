#pragma once
// Where the progress record is stored. Two slots hold the same text; the preference
// flag IsLoadBackupData says which one is read first, and every successful save swaps
// the roles, so the copy written last is read first and a damaged copy can be replaced
// by the other.
#include <functional>
#include <memory>
#include <string>

#include "persistence/PlayerData.h"

namespace game {

class SLMaster {
 public:
  virtual ~SLMaster() = default;
  virtual PlayerData Load() = 0;
  virtual void Save(const PlayerData& data) = 0;
  virtual void DeleteSave() = 0;

  PlayerData NewData() const { return PlayerData::New(); }
  // The development host keeps files; a device keeps preference keys.
  static std::unique_ptr<SLMaster> GetSLMaster();

 protected:
  // Writes the text into one slot: the one read first (backup false) or the other one.
  // False with a reason in error.
  using SlotWriter = std::function<bool(bool backup, const std::string& text, std::string& error)>;
  // Serialises the record and writes it into the slot read first, then into the other;
  // a failure logs "Save failed: <reason>" and stops there. When both are written the
  // slots swap roles, so the copy written last is read first next time.
  static void WriteBothSlots(const PlayerData& data, const SlotWriter& write);
};

// Slots in the preference store.
class RootMaster final : public SLMaster {
 public:
  static constexpr const char* SaveKey1 = "GameSave1";
  static constexpr const char* SaveKey2 = "GameSave2";

  PlayerData Load() override;
  void Save(const PlayerData& data) override;
  void DeleteSave() override;

  static const char* UseKey();
  static const char* UseKeyBackup();

 private:
  PlayerData LoadRoot(const char* key, const char* backupKey);
  void SaveRoot(const char* key, const char* backupKey, const PlayerData& data);
};

// Slots in two files of the data folder, each written by write-to-temp, flush and
// rename, so a crash never leaves a half-written file.
class EditorMaster final : public SLMaster {
 public:
  static constexpr const char* FileName1 = "GameSave1.dat";
  static constexpr const char* FileName2 = "GameSave2.dat";

  // In the application's data folder, or in the given one.
  EditorMaster();
  explicit EditorMaster(const std::string& folder);

  PlayerData Load() override;
  void Save(const PlayerData& data) override;
  void DeleteSave() override;

  const std::string& PathFile1() const { return pathFile1_; }
  const std::string& PathFile2() const { return pathFile2_; }
  const std::string& UsePath() const;
  const std::string& UsePathBackup() const;

 private:
  std::string pathFile1_;
  std::string pathFile2_;
};

}  // namespace game
