#pragma once
// The return reminders (platform/services/LocalNotifications.h): each time the app goes
// to the background or closes, four local notifications are scheduled, and all of them
// are cancelled as soon as the app is in front again, so a player who comes back early
// never sees them:
//
//   id 1  now + the offline cap   "Push_Offline" with the full offline amount  offline_earning
//   id 2  now + 24 hours          one of "Push_Leave1".."Push_Leave5"            leave24h
//   id 3  now + 48 hours          another of them                                leave48h
//   id 4  now + 96 hours          a third one                                    leave96h
//
// Every one carries the title "AppName" and the app icon's badge number + 1. Inside the
// development host (--editor) the service is never brought up and every call does
// nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ProcessState.h"
#include "platform/core/Task.h"

namespace game {

class LocalizationTable;

class NotificationSystem {
 public:
  static constexpr const char* notificationProfile_offline_earning = "offline_earning";
  static constexpr const char* notificationProfile_leave24h = "leave24h";
  static constexpr const char* notificationProfile_leave48h = "leave48h";
  static constexpr const char* notificationProfile_leave96h = "leave96h";

  // Brought up (outside the development host); its text table has come.
  inline static engine::ProcessStatic<bool> IsInit{false};
  // The text table, kept from Init.
  inline static engine::ProcessStatic<std::shared_ptr<game::LocalizationTable>> LocalizationTable;
  // The title of every notification: "AppName" in the player's language.
  inline static engine::ProcessStatic<std::string> Title;

  // Once, at boot: the service, the text table and the title, then CancelPush (which
  // clears what an earlier run left). Asynchronous: IsInit once the table has come.
  static void Init();
  // Schedules the four notifications (on pause, after the save, and on quit). With the
  // table loaded already it is done when the call returns.
  static void DoPush();
  // Cancels every scheduled notification and clears the badge (on gaining focus).
  static void CancelPush();

  // A uniform index into the list, 0 to count - 1 (0 for an empty list).
  static int GetRandomIndex(const std::vector<std::string>& list);

  // One notification each; the reminders with the given text.
  static void PushOffline();
  static void PushLeave24H(const std::string& text);
  static void PushLeave48H(const std::string& text);
  static void PushLeave96H(const std::string& text);

 private:
  static bool Active();
  static engine::Task<void> InitRoutine();
  static engine::Task<void> DoPushRoutine();
  // Schedules one notification id fire `minutes` from now.
  static void Push(int id, double minutes, const std::string& text, const char* profile);
};

}  // namespace game
