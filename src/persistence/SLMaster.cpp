#include "persistence/SLMaster.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

}  // namespace

void SLMaster::WriteBothSlots(const PlayerData& data, const SlotWriter& write) {
  std::string text;
  try {
    text = ToJson(data);
  } catch (const std::exception& e) {
    Log::Error("Save failed: {}", e.what());
    return;
  }
  std::string error;
  if (!write(false, text, error)) {
    Log::Error("Save failed: {}", error);
    return;
  }
  if (text.empty()) return;
  if (!write(true, text, error)) {
    Log::Error("Save failed: {}", error);
    return;
  }
  PlayerPrefsSystem::SetIsLoadBackupData(!PlayerPrefsSystem::IsLoadBackupData());
}

std::unique_ptr<SLMaster> SLMaster::GetSLMaster() {
  if (engine::Application::isEditor()) return std::make_unique<EditorMaster>();
  return std::make_unique<RootMaster>();
}

// ---- preference keys ----

const char* RootMaster::UseKey() { return PlayerPrefsSystem::IsLoadBackupData() ? SaveKey2 : SaveKey1; }
const char* RootMaster::UseKeyBackup() { return PlayerPrefsSystem::IsLoadBackupData() ? SaveKey1 : SaveKey2; }

PlayerData RootMaster::Load() { return LoadRoot(UseKey(), UseKeyBackup()); }

PlayerData RootMaster::LoadRoot(const char* key, const char* backupKey) {
  if (!PlayerPrefs::HasKey(SaveKey1) && !PlayerPrefs::HasKey(SaveKey2)) return NewData();

  // Reads one slot, logging it as the loader does; the record, or nullopt (logged).
  const auto read = [](const char* label, const char* slot, std::string& text) -> std::optional<PlayerData> {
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
  if (auto data = read("Load Root Backup ", backupKey, backup)) return *data;

  // Neither copy reads. Keep both texts under keys of their own, so the next save
  // cannot overwrite them, and start a new record.
  const std::string suffix = AsideSuffix();
  std::string kept;
  for (const auto& [k, t] : {std::pair<const char*, const std::string&>{key, text}, {backupKey, backup}}) {
    if (t.empty()) continue;
    const std::string aside = std::string(k) + suffix;
    PlayerPrefs::SetString(aside, t);
    kept += (kept.empty() ? "" : ", ") + aside;
  }
  Log::Error("Both saved copies are unreadable; kept as [{}]; starting a new record", kept);
  return NewData();
}

void RootMaster::Save(const PlayerData& data) { SaveRoot(UseKey(), UseKeyBackup(), data); }

void RootMaster::SaveRoot(const char* key, const char* backupKey, const PlayerData& data) {
  WriteBothSlots(data, [key, backupKey](bool backup, const std::string& text, std::string& error) {
    const char* slot = backup ? backupKey : key;
    if (PlayerPrefs::SetString(slot, text)) return true;
    error = std::string("could not store ") + slot;
    return false;
  });
}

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
const std::string& EditorMaster::UsePathBackup() const {
  return PlayerPrefsSystem::IsLoadBackupData() ? pathFile1_ : pathFile2_;
}

PlayerData EditorMaster::Load() {
  const std::string path = UsePath();
  const std::string backupPath = UsePathBackup();
  std::error_code ec;
  const bool hasPrimary = std::filesystem::exists(path, ec);
  const bool hasBackup = std::filesystem::exists(backupPath, ec);
  if (!hasPrimary && !hasBackup) return NewData();

  std::optional<std::string> text;
  std::string why = "missing";
  if (hasPrimary) {
    text = ReadFile(path);
    Log::Info("Load File {} {}", path, text.value_or(""));
    if (!text) why = "cannot be read";
    if (text) {
      if (auto data = PlayerDataFromJson(*text, &why)) return *data;
    }
  }
  Log::Error("Save file {} is unreadable: {}", path, why);

  std::optional<std::string> backup = hasBackup ? ReadFile(backupPath) : std::nullopt;
  Log::Info("Load File Backup {} {}", backupPath, backup.value_or(""));
  std::string whyBackup = hasBackup ? "cannot be read" : "missing";
  if (backup) {
    if (auto data = PlayerDataFromJson(*backup, &whyBackup)) return *data;
  }
  Log::Error("Save file {} is unreadable: {}", backupPath, whyBackup);

  // Neither file reads: move both aside under names that say so, and start anew.
  const std::string suffix = AsideSuffix();
  std::string kept;
  for (const std::string& p : {path, backupPath}) {
    if (!std::filesystem::exists(p, ec)) continue;
    const std::string aside = p + suffix;
    std::filesystem::rename(p, aside, ec);
    kept += (kept.empty() ? "" : ", ") + (ec ? p + " (could not be moved: " + ec.message() + ")" : aside);
  }
  Log::Error("Both saved copies are unreadable; kept as [{}]; starting a new record", kept);
  return NewData();
}

void EditorMaster::Save(const PlayerData& data) {
  const std::string path = UsePath();
  const std::string backupPath = UsePathBackup();
  WriteBothSlots(data, [&](bool backup, const std::string& text, std::string& error) {
    return engine::WriteFileAtomically(backup ? backupPath : path, text, error);
  });
}

void EditorMaster::DeleteSave() {
  std::error_code ec;
  for (const std::string& p : {pathFile1_, pathFile2_}) {
    if (std::filesystem::exists(p, ec)) std::filesystem::remove(p, ec);
  }
  PlayerPrefsSystem::IsDelete = true;
}

}  // namespace game
