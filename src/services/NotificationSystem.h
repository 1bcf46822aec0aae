#pragma once
// The return reminders: scheduled each time the app goes to the background or closes,
// cancelled as soon as it is in front again. Inside the development host (--editor) the
// service is never brought up and every call does nothing.
//
// The device's notification service is not part of this build yet, so for now the
// system keeps only what it was asked to do: how many times a schedule was asked for
// and how many times the schedule was cancelled (the notifications themselves, their
// texts and fire times come with the notification service).
#include "platform/core/ProcessState.h"

namespace game {

class NotificationSystem {
 public:
  // Brought up (outside the development host); cancels whatever an earlier run left.
  inline static engine::ProcessStatic<bool> IsInit{false};

  // The requests that reached the service since launch.
  inline static engine::ProcessStatic<int> DoPushCount{0};
  inline static engine::ProcessStatic<int> CancelPushCount{0};

  // Once, at boot.
  static void Init();
  // Schedules the reminders (on pause, after the save, and on quit).
  static void DoPush();
  // Cancels every scheduled reminder and clears the badge (on gaining focus).
  static void CancelPush();

 private:
  static bool Active();
};

}  // namespace game
