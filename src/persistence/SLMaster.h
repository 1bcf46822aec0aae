#pragma once
// Where the progress record is stored. Two slots hold the same text; the preference
// flag IsLoadBackupData says which one is read first, and a save that writes both swaps
// the roles, so the copy written last is read first and a damaged copy can be replaced
// by the other. A damaged or strange copy never replaces a good one: it is kept aside
// before anything is written over it.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
  // Serialises the record and writes it into the slot read first, then into the other;
  // each write stands alone, so a slot that fails ("Save failed: <reason>") never keeps
  // the other from being written. When the second one is written the slots swap roles,
  // so the copy written last is read first next time. A slot whose unreadable text could
  // not be kept aside is not written at all (the keeping is tried again first).
  void WriteBothSlots(const PlayerData& data, const std::string& slot, const std::string& backupSlot);
  // Neither slot reads: keeps the text of each slot that holds one aside (under the
  // slot's name and a suffix that says what it is), logs what was kept and what could
  // not be, and gives a new record. Slots whose text could not be kept are left alone by
  // every save until it is.
  PlayerData StartOver(const std::vector<std::string>& slotsWithText);

  // Writes the text into the slot (a key or a file); false with a reason in error.
  virtual bool WriteSlot(const std::string& slot, const std::string& text, std::string& error) = 0;
  // Keeps the slot's text under the name aside; false with a reason in error.
  virtual bool KeepAside(const std::string& slot, const std::string& aside, std::string& error) = 0;

 private:
  // Slots still holding an unreadable text that could not be kept aside, with the name
  // it is to be kept under.
  std::vector<std::pair<std::string, std::string>> unkept_;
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
  bool WriteSlot(const std::string& slot, const std::string& text, std::string& error) override;
  bool KeepAside(const std::string& slot, const std::string& aside, std::string& error) override;
};

// Slots in two files of the data folder, each written by write-to-temp, flush and
// rename, so a crash never leaves a half-written file. Only a regular file of at most
// MaxFileBytes is read; anything else in a slot's place is unreadable, never a new record.
class EditorMaster final : public SLMaster {
 public:
  static constexpr const char* FileName1 = "GameSave1.dat";
  static constexpr const char* FileName2 = "GameSave2.dat";
  static constexpr std::size_t MaxFileBytes = 64u << 20;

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
  bool WriteSlot(const std::string& slot, const std::string& text, std::string& error) override;
  bool KeepAside(const std::string& slot, const std::string& aside, std::string& error) override;

  std::string pathFile1_;
  std::string pathFile2_;
};

}  // namespace game
