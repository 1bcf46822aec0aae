#pragma once
// Player actions reported to the two analytics services: custom events by name to the
// engine's analytics service, logged events by name to the app-analytics service. No
// event carries parameters; the information is in the name.
//
// Neither service is part of this build, so nothing leaves the device: each event is
// kept in memory, in order, where tests (and a later service layer) read it, and is
// written to the debug log.
#include <string>
#include <vector>

#include "platform/core/ProcessState.h"

namespace game {

class AnalyticsSystem {
 public:
  AnalyticsSystem() = delete;

  // A custom event ("WatchAds_Earn2X").
  static void SendAnalytics(std::string eventName);
  // A logged event ("GetReward3").
  static void SendEventLogAnalytics(std::string eventName);

  // What was sent since launch, oldest first.
  static const std::vector<std::string>& Events() { return events_; }
  static const std::vector<std::string>& EventLogs() { return eventLogs_; }

 private:
  inline static engine::ProcessStatic<std::vector<std::string>> events_;
  inline static engine::ProcessStatic<std::vector<std::string>> eventLogs_;
};

}  // namespace game
