/*
 * Loads and saves the progress record in two slots, either preference keys (RootMaster) or files
 * (EditorMaster). IsLoadBackupData says which slot is read first, and the other serves when that
 * one does not read. The shared steps are WriteBothSlots for saving and StartOver for the case
 * where neither copy reads; each class supplies WriteSlot and KeepAside for its own storage. A
 * slot whose unreadable text could not be kept aside goes into unkept_, and saves leave that slot
 * alone until the text has been kept.
 */
#include "persistence/SLMaster.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "economy/Usefull.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PreferenceStore.h"

namespace game {
namespace {

using engine::Log;
using engine::PlayerPrefs;

// A name for an unreadable copy that says what it is and never clashes with another.
std::string AsideSuffix() {
  const LocalDateTime now = Usefull::Now();
  return ".unreadable-" + std::to_string(now.Ticks / 10'000'000);
}

}  // namespace

void SLMaster::WriteBothSlots(const PlayerData& data, const std::string& slot, const std::string& backupSlot) {
  std::string text;
  try {
    // The text is made once, before either slot is touched, so a record that cannot be turned into
    // text leaves both stored copies as they were.
    text = ToJson(data);
  } catch (const std::exception& e) {
    Log::Error("Save failed: {}", e.what());
    return;
  }
  // Texts that could not be kept aside at the start get another try before each save.
  std::erase_if(unkept_, [this](const auto& entry) {
    std::string error;
    // Returning false keeps the entry, and its slot stays closed to the writes below. Once the
    // text is kept, the entry goes and the same save can already write to that slot.
    if (!KeepAside(entry.first, entry.second, error)) return false;
    Log::Info("The unreadable copy {0} is kept as {1}", entry.first, entry.second);
    return true;
  });
  const auto writeOne = [&](const std::string& s) {
    // The old text is still in this slot and nowhere else, so writing here would lose it.
    if (std::any_of(unkept_.begin(), unkept_.end(), [&s](const auto& entry) { return entry.first == s; })) {
      Log::Error("Save failed: {} still holds an unreadable copy that could not be kept aside; it is left as it is", s);
      return false;
    }
    std::string error;
    if (WriteSlot(s, text, error)) return true;
    Log::Error("Save failed: {}", error);
    return false;
  };
  // The slots are written one after the other, so while the first is being written the second
  // still holds the previous save. With the switch off, slot 1 is written, then slot 2, and the
  // switch goes on, so the next load starts with slot 2.
  writeOne(slot);
  // The switch moves only when the second write succeeded. If the first failed, it now names the
  // slot with the new text; if the second failed, it goes on naming the first.
  if (writeOne(backupSlot)) PlayerPrefsSystem::SetIsLoadBackupData(!PlayerPrefsSystem::IsLoadBackupData());
}

// Expects the slots that hold something to keep. With an empty list nothing is set aside, and the
// message shows an empty pair of brackets.
PlayerData SLMaster::StartOver(const std::vector<std::string>& slotsWithText) {
  const std::string suffix = AsideSuffix();
  std::vector<std::string> kept, notKept;
  for (const std::string& slot : slotsWithText) {
    const std::string aside = slot + suffix;
    std::string error;
    if (KeepAside(slot, aside, error)) {
      kept.push_back(aside);
    } else {
      notKept.push_back(slot + " (" + error + ")");
      // The new name is stored with the slot, so the later tries in WriteBothSlots use the name
      // chosen here.
      unkept_.emplace_back(slot, aside);
    }
  }
  if (notKept.empty()) {
    Log::Error("Both saved copies are unreadable; kept as [{}]; starting a new record", fmt::join(kept, ", "));
  } else {
    Log::Error(
        "Both saved copies are unreadable; kept as [{0}]; could not keep [{1}], which no save writes over until it "
        "is kept; starting a new record",
        fmt::join(kept, ", "), fmt::join(notKept, ", "));
  }
  return NewData();
}

std::unique_ptr<SLMaster> SLMaster::GetSLMaster() {
  if (engine::Application::isEditor()) return std::make_unique<EditorMaster>();
  return std::make_unique<RootMaster>();
}

// ---- preference keys ----

const char* RootMaster::UseKey() { return PlayerPrefsSystem::IsLoadBackupData() ? SaveKey2 : SaveKey1; }
// The mirror image of UseKey: the two have to test the same switch, or both could name the same
// slot and a save would write only one.
const char* RootMaster::UseKeyBackup() { return PlayerPrefsSystem::IsLoadBackupData() ? SaveKey1 : SaveKey2; }

PlayerData RootMaster::Load() { return LoadRoot(UseKey(), UseKeyBackup()); }

PlayerData RootMaster::LoadRoot(const char* key, const char* backupKey) {
  // With neither key present there was no save yet, so this is a plain new start, not an error.
  if (!PlayerPrefs::HasKey(SaveKey1) && !PlayerPrefs::HasKey(SaveKey2)) return NewData();

  // Reads one slot, logging it as the loader does; the record, or nullopt (logged).
  const auto read = [](const char* label, const char* slot, std::string& text) -> std::optional<PlayerData> {
    // The text goes back to the caller even when it does not read, because the code below needs to
    // know which slots held any.
    text = PlayerPrefs::GetString(slot, "");
    Log::Info("{}{}", label, slot);
    Log::Info("{}", text);
    std::string why;
    auto data = PlayerDataFromJson(text, &why);
    if (!data) Log::Error("Save {} is unreadable: {}", slot, why);
    return data;
  };
  std::string text, backup;
  if (auto data = read("Load Root ", key, text)) return *data;
  // The switch is not changed when the backup is used. The next save still starts with the slot
  // that did not read and fills it with a good text again.
  if (auto data = read("Load Root Backup ", backupKey, backup)) return *data;

  // Neither copy reads. Keep both texts under keys of their own, so the next save
  // cannot overwrite them, and start a new record.
  std::vector<std::string> withText;
  // An empty text has nothing worth keeping, so its slot is left open for the next save.
  if (!text.empty()) withText.emplace_back(key);
  if (!backup.empty()) withText.emplace_back(backupKey);
  return StartOver(withText);
}

void RootMaster::Save(const PlayerData& data) { WriteBothSlots(data, UseKey(), UseKeyBackup()); }

bool RootMaster::WriteSlot(const std::string& slot, const std::string& text, std::string& error) {
  if (PlayerPrefs::SetString(slot, text)) return true;
  error = "could not store " + slot;
  return false;
}

bool RootMaster::KeepAside(const std::string& slot, const std::string& aside, std::string& error) {
  // This is a copy: the slot keeps its unreadable text until a save writes over it. EditorMaster
  // moves the file instead.
  if (PlayerPrefs::SetString(aside, PlayerPrefs::GetString(slot, ""))) return true;
  error = "could not store " + aside;
  return false;
}

// Copies kept aside have names of their own and stay. The flag stops later saves from filling the
// slots again.
void RootMaster::DeleteSave() {
  PlayerPrefs::DeleteKey(SaveKey1);
  PlayerPrefs::DeleteKey(SaveKey2);
  PlayerPrefsSystem::IsDelete = true;
}

// ---- files ----

EditorMaster::EditorMaster() : EditorMaster(engine::Application::persistentDataPath()) {}

EditorMaster::EditorMaster(const std::string& folder)
    : pathFile1_((std::filesystem::path(folder) / FileName1).string()),
      pathFile2_((std::filesystem::path(folder) / FileName2).string()) {}

const std::string& EditorMaster::UsePath() const {
  return PlayerPrefsSystem::IsLoadBackupData() ? pathFile2_ : pathFile1_;
}
// Has to stay the opposite of UsePath, so that a save reaches both files.
const std::string& EditorMaster::UsePathBackup() const {
  return PlayerPrefsSystem::IsLoadBackupData() ? pathFile1_ : pathFile2_;
}

PlayerData EditorMaster::Load() {
  const std::string path = UsePath();
  const std::string backupPath = UsePathBackup();
  std::error_code ec;
  // With the error code passed in, a failed check does not throw and counts as a missing file.
  const bool hasPrimary = std::filesystem::exists(path, ec);
  const bool hasBackup = std::filesystem::exists(backupPath, ec);
  if (!hasPrimary && !hasBackup) return NewData();

  // Reads one file, logging it as the loader does; the record, or nullopt (logged).
  const auto read = [](const char* label, const std::string& file, bool present) -> std::optional<PlayerData> {
    // This reason stands when the file is absent. For a text that was read but refused, the reason
    // from PlayerDataFromJson takes its place.
    std::string why = "missing";
    std::optional<std::string> text = present ? engine::ReadRegularFile(file, MaxFileBytes, why) : std::nullopt;
    Log::Info("{}{} {}", label, file, text.value_or(""));
    if (text) {
      if (auto data = PlayerDataFromJson(*text, &why)) return data;
    }
    Log::Error("Save file {} is unreadable: {}", file, why);
    return std::nullopt;
  };
  if (auto data = read("Load File ", path, hasPrimary)) return *data;
  if (auto data = read("Load File Backup ", backupPath, hasBackup)) return *data;

  // Neither file reads: move both aside under names that say so, and start anew.
  std::vector<std::string> present;
  // Being present is enough here, so an empty file is moved aside too, whereas RootMaster passes
  // over an empty text.
  if (hasPrimary) present.push_back(path);
  if (hasBackup) present.push_back(backupPath);
  return StartOver(present);
}

void EditorMaster::Save(const PlayerData& data) { WriteBothSlots(data, UsePath(), UsePathBackup()); }

bool EditorMaster::WriteSlot(const std::string& slot, const std::string& text, std::string& error) {
  return engine::WriteFileAtomically(slot, text, error);
}

bool EditorMaster::KeepAside(const std::string& slot, const std::string& aside, std::string& error) {
  std::error_code ec;
  // The new name is the old path with a suffix, so the file stays in its folder. After the move
  // the slot is vacant, and the next save creates it anew.
  std::filesystem::rename(slot, aside, ec);
  if (!ec) return true;
  error = "could not be moved: " + ec.message();
  return false;
}

void EditorMaster::DeleteSave() {
  std::error_code ec;
  for (const std::string& p : {pathFile1_, pathFile2_}) {
    if (std::filesystem::exists(p, ec)) std::filesystem::remove(p, ec);
  }
  PlayerPrefsSystem::IsDelete = true;
}

}  // namespace game
