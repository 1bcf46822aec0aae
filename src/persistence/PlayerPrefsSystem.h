#pragma once
// The game's small settings, kept in the player preferences (engine::PlayerPrefs):
// language, mute and ghost switches, which save slot to load, offline time, the last upgrade and
// how often the rate-us prompt and the first plays have run. Each reads its default
// while the key is absent. Two run-time flags live here too, false at launch and never stored.
#include <optional>
#include <string_view>

#include "platform/core/ProcessState.h"

namespace game {

enum class eLanguage { EN = 0, ZH_TW = 1, ZH_CH = 2, JA = 3 };

// The member name ("EN", "ZH_TW", ...), as stored.
std::string_view eLanguageName(eLanguage language);
// The member of that exact name, or nullopt.
std::optional<eLanguage> eLanguageFromName(std::string_view name);

class PlayerPrefsSystem {
 public:
  // Stored as the member name; absent or unknown reads as ZH_TW (an unknown name warns).
  static eLanguage NowLanguage();
  static void SetNowLanguage(eLanguage value);

  // Switches are stored as 0 or 1; any non-zero value reads as on.
  static bool IsMuteBGM();
  static void SetIsMuteBGM(bool value);
  static bool IsMuteSound();
  static void SetIsMuteSound(bool value);
  // The options' ghost switch: on hides the best run's ghost (absent: the ghost flies).
  static bool IsHideGhost();
  static void SetIsHideGhost(bool value);
  // Which of the two save slots is the one to load.
  static bool IsLoadBackupData();
  static void SetIsLoadBackupData(bool value);

  static float OfflineSaveMin();
  static void SetOfflineSaveMin(float value);

  // The last upgrade bought: 1 jump, 2 jetpack, 3 offline; 0 for none yet.
  static int LastLevelUp();
  static void SetLastLevelUp(int value);

  // Counters that stop counting: stored as at most 4 and at most 3.
  static int ShowRateUsTimes();
  static void SetShowRateUsTimes(int value);
  static int PlayTimes();
  static void SetPlayTimes(int value);

  // Removes the keys above (and only those), sets IsDelete and logs "Delete All PlayerPrefs".
  static void DeleteAll();

  inline static engine::ProcessStatic<bool> IsLoading{false};
  inline static engine::ProcessStatic<bool> IsDelete{false};
};

}  // namespace game
