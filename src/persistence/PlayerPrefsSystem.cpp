/*
 * Maps the game's settings and counters to keys in engine::PlayerPrefs, with a default for each
 * key that is absent. Nothing is cached, so each getter asks the store again. IsDelete links this
 * class to the save code: once it is set, the setters for progress values do nothing, while
 * language, mute and ghost can still be changed.
 */
#include "persistence/PlayerPrefsSystem.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace game {
namespace {

using engine::PlayerPrefs;

// These texts are the names in the store. Changing one leaves the old value behind under its old
// name, and the setting reads as its default.
constexpr const char* KeyNowLanguage = "NowLanguage";
constexpr const char* KeyIsMuteBGM = "IsMuteBGM";
constexpr const char* KeyIsMuteSound = "IsMuteSound";
constexpr const char* KeyIsLoadBackupData = "IsLoadBackupData";
constexpr const char* KeyOfflineSaveMin = "OfflineSaveMin";
constexpr const char* KeyLastLevelUp = "LastLevelUp";
constexpr const char* KeyShowRateUsTimes = "ShowRateUsTimes";
constexpr const char* KeyPlayTimes = "PlayTimes";
constexpr const char* KeyIsHideGhost = "IsHideGhost";

// DeleteAll goes through this list, so a new key has to be added here too or it survives the
// delete.
constexpr std::array AllKeys = {KeyNowLanguage,    KeyIsMuteBGM,   KeyIsMuteSound,     KeyIsLoadBackupData,
                                KeyOfflineSaveMin, KeyLastLevelUp, KeyShowRateUsTimes, KeyPlayTimes,
                                KeyIsHideGhost};

constexpr eLanguage DefaultLanguage = eLanguage::ZH_TW;
constexpr int MaxShowRateUsTimes = 4;
constexpr int MaxPlayTimes = 3;

// The position in this list is the enum's value, and both conversions below rely on that: JA is 3
// and stands at index 3. A new language goes at the same place in both.
constexpr std::array<std::string_view, 4> LanguageNames = {"EN", "ZH_TW", "ZH_CH", "JA"};

bool GetSwitch(const char* key) { return PlayerPrefs::GetInt(key, 0) != 0; }

// The keys that carry progress (the save slot, the offline minutes, the counters) are
// not written again once the progress was deleted in this run, so the next start
// begins anew; the settings (language, mute switches) stay the player's to change.
bool ProgressDeleted() { return PlayerPrefsSystem::IsDelete; }
void SetSwitch(const char* key, bool on) { PlayerPrefs::SetInt(key, on ? 1 : 0); }

}  // namespace

std::string_view eLanguageName(eLanguage language) {
  // A negative value turns into a very large index here, so the one comparison below catches
  // values out of range on both sides and gives an empty name.
  const auto index = static_cast<size_t>(language);
  return index < LanguageNames.size() ? LanguageNames[index] : std::string_view();
}

// The match is exact, including case: "JA" gives JA, "ja" gives nullopt.
std::optional<eLanguage> eLanguageFromName(std::string_view name) {
  const auto it = std::find(LanguageNames.begin(), LanguageNames.end(), name);
  if (it == LanguageNames.end()) return std::nullopt;
  return static_cast<eLanguage>(it - LanguageNames.begin());
}

eLanguage PlayerPrefsSystem::NowLanguage() {
  // An absent key yields the default's own name, which is found below, so a first start gives no
  // warning. An unknown name is not corrected in the store and warns at each read.
  const std::string name = PlayerPrefs::GetString(KeyNowLanguage, eLanguageName(DefaultLanguage));
  if (const auto language = eLanguageFromName(name)) return *language;
  engine::Log::Warning("Unknown language '{}' in the preferences; using {}", name, eLanguageName(DefaultLanguage));
  return DefaultLanguage;
}

void PlayerPrefsSystem::SetNowLanguage(eLanguage value) {
  PlayerPrefs::SetString(KeyNowLanguage, eLanguageName(value));
}

bool PlayerPrefsSystem::IsMuteBGM() { return GetSwitch(KeyIsMuteBGM); }
void PlayerPrefsSystem::SetIsMuteBGM(bool value) { SetSwitch(KeyIsMuteBGM, value); }
bool PlayerPrefsSystem::IsMuteSound() { return GetSwitch(KeyIsMuteSound); }
void PlayerPrefsSystem::SetIsMuteSound(bool value) { SetSwitch(KeyIsMuteSound, value); }
bool PlayerPrefsSystem::IsHideGhost() { return GetSwitch(KeyIsHideGhost); }
void PlayerPrefsSystem::SetIsHideGhost(bool value) { SetSwitch(KeyIsHideGhost, value); }
bool PlayerPrefsSystem::IsLoadBackupData() { return GetSwitch(KeyIsLoadBackupData); }
// SLMaster flips this after a save. After a delete the flip is dropped, so the key that DeleteAll
// removed does not come back.
void PlayerPrefsSystem::SetIsLoadBackupData(bool value) {
  if (!ProgressDeleted()) SetSwitch(KeyIsLoadBackupData, value);
}

float PlayerPrefsSystem::OfflineSaveMin() { return PlayerPrefs::GetFloat(KeyOfflineSaveMin, 0.0f); }
void PlayerPrefsSystem::SetOfflineSaveMin(float value) {
  if (!ProgressDeleted()) PlayerPrefs::SetFloat(KeyOfflineSaveMin, value);
}

int PlayerPrefsSystem::LastLevelUp() { return PlayerPrefs::GetInt(KeyLastLevelUp, 0); }
void PlayerPrefsSystem::SetLastLevelUp(int value) {
  if (!ProgressDeleted()) PlayerPrefs::SetInt(KeyLastLevelUp, value);
}

int PlayerPrefsSystem::ShowRateUsTimes() { return PlayerPrefs::GetInt(KeyShowRateUsTimes, 0); }
void PlayerPrefsSystem::SetShowRateUsTimes(int value) {
  // Only the upper end is limited: 7 is stored as 4, while a lower value goes in as given. A
  // caller can therefore keep adding one without the counter growing past the limit.
  if (!ProgressDeleted()) PlayerPrefs::SetInt(KeyShowRateUsTimes, std::min(value, MaxShowRateUsTimes));
}

int PlayerPrefsSystem::PlayTimes() { return PlayerPrefs::GetInt(KeyPlayTimes, 0); }
void PlayerPrefsSystem::SetPlayTimes(int value) {
  if (!ProgressDeleted()) PlayerPrefs::SetInt(KeyPlayTimes, std::min(value, MaxPlayTimes));
}

// Setting IsDelete also stops PlayerDataSystem::Save, so no later save in this run writes the
// record or the slot switch again.
void PlayerPrefsSystem::DeleteAll() {
  for (const char* key : AllKeys) PlayerPrefs::DeleteKey(key);
  IsDelete = true;
  engine::Log::Info("Delete All PlayerPrefs");
}

}  // namespace game
