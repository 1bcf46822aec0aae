#pragma once
// The two analytics services, as the game sees them: the engine's service takes a
// player id and named custom events; the app-analytics service takes logged events by
// name once a check of what it needs on the device has passed.
//
//   Analytics::Service().SetUserId(id);
//   Analytics::Service().CustomEvent("WatchAds_Earn2X");
//   Task<AnalyticsDependencyStatus> check = Analytics::Service().CheckAndFixDependencies();
//   if (co_await check == AnalyticsDependencyStatus::Available) Analytics::Service().LogEvent("GetReward1");
//
// Nothing leaves the device in this build. The service installed by default keeps
// nothing; the program installs the file service, which appends every event as a JSON
// line to "analytics.jsonl" in the data folder:
//   {"time":"2026-03-01T10:00:21.500000+08:00","service":"custom","user":"1f3a...","event":"WatchAds_Earn2X"}
//   {"time":"...","service":"eventlog","event":"GetReward1"}
// Each line is written and flushed when its event comes; a file that has grown to
// kRotateBytes is renamed "analytics.1.jsonl" (replacing the one before) and a new one
// begun. Its dependency check is whether the file opens for appending.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Task.h"

namespace engine {

enum class AnalyticsDependencyStatus : int32_t {
  Available = 0,
  // The place the service keeps its events cannot be written.
  StorageUnavailable = 1,
  // Something else the service needs is missing.
  Unavailable = 2,
};

// The member name ("StorageUnavailable"); "" outside the enumeration.
std::string_view AnalyticsDependencyStatusName(AnalyticsDependencyStatus status);

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // The engine's service: the player's id, sent with every later custom event.
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void CustomEvent(const std::string& name) = 0;
  // The app-analytics service: checks (and repairs what it can of) what it needs; it
  // may complete at once or on a later frame.
  virtual Task<AnalyticsDependencyStatus> CheckAndFixDependencies() = 0;
  virtual void LogEvent(const std::string& name) = 0;
};

class Analytics {
 public:
  // The installed service (one that keeps nothing unless another was set).
  static AnalyticsService& Service();
  // Installs a service; null puts the default back.
  static void SetService(std::unique_ptr<AnalyticsService> service);
};

// The file service writing into folder/analytics.jsonl.
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";
inline constexpr const char* kAnalyticsOldFileName = "analytics.1.jsonl";
inline constexpr uint64_t kAnalyticsRotateBytes = 1024 * 1024;
std::unique_ptr<AnalyticsService> MakeFileAnalytics(std::string folder);

}  // namespace engine
