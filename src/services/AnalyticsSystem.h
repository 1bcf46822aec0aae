#pragma once
// Player actions reported to the two analytics services (platform/services/Analytics.h):
// custom events by name to the engine's service, logged events by name to the
// app-analytics service. No event carries parameters; the information is in the name.
//
// A screen wraps the event in a callback and hands it over, so that nothing is sent in
// developer mode (--cheat) and the service is set up first:
//
//   AnalyticsSystem::SendAnalytics(AnalyticsSystem::WatchAds_Earn2X);
//   AnalyticsSystem::SendEventLogAnalytics([id] { AnalyticsSystem::GetRewardEventLog(id); });
//
// The first custom event of a launch gives the engine's service the device's id. A
// logged event waits (over frames, without blocking one) for the app-analytics service's
// dependency check; a check that fails writes an error line, the event is still
// attempted and the next logged event checks again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ProcessState.h"
#include "platform/core/Task.h"

namespace game {

class AnalyticsSystem {
 public:
  AnalyticsSystem() = delete;

  using Callback = std::function<void()>;

  // The engine's service has been given the user id.
  inline static engine::ProcessStatic<bool> IsInit{false};
  // The app-analytics service passed its dependency check.
  inline static engine::ProcessStatic<bool> IsEventLogInit{false};

  // In developer mode nothing; otherwise Init, then the callback (when given).
  static void SendAnalytics(const Callback& callback);
  // Once a launch: the engine service's user id is the device's unique identifier.
  static void Init();
  // In developer mode nothing; otherwise, once EventLogInit has completed (whatever it
  // found), the callback. Returns at once.
  static void SendEventLogAnalytics(Callback callback);
  // True at once after a passed check; otherwise the service's check: anything but
  // available writes an error naming the status and yields false.
  static engine::Task<bool> EventLogInit();

  // The custom events.
  static void GetReward(const std::string& id);
  static void WatchAds_Earn2X();
  static void FinishAds_Earn2X();
  static void WatchAds_Earn3X();
  static void FinishAds_Earn3X();
  static void WatchAds_Offline2X();
  static void FinishAds_Offline2X();
  static void WatchAds_Offline3X();
  static void FinishAds_Offline3X();
  // type: the free offer's member name ("ActiveJump", "ActiveJetPack", "ActiveOffline").
  static void WatchAds_FreeUpgrade(std::string_view type);
  static void FinishAds_FreeUpgrade(std::string_view type);
  // The logged events: "GetReward" + a decoration id, a dog id as it is.
  static void GetRewardEventLog(const std::string& id);
  static void DogEventLog(const std::string& id);

  // What reached each service since launch, oldest first.
  static const std::vector<std::string>& Events() { return events_; }
  static const std::vector<std::string>& EventLogs() { return eventLogs_; }

 private:
  static void CustomEvent(std::string name);
  static void LogEvent(std::string name);
  static engine::Task<void> SendEventLogRoutine(Callback callback);

  inline static engine::ProcessStatic<std::vector<std::string>> events_;
  inline static engine::ProcessStatic<std::vector<std::string>> eventLogs_;
};

}  // namespace game
