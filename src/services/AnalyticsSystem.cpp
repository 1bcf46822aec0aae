/*
 * Reports named player actions to two analytics services and keeps a list of the names passed to
 * each. SendAnalytics sets the user id if needed and runs its callback before returning, while
 * SendEventLogAnalytics starts a routine that first waits for a dependency check. The callbacks
 * call the event functions, which build a name and hand it to CustomEvent or LogEvent. Developer
 * mode is tested in the two Send functions, not in the event functions themselves.
 */
#include "services/AnalyticsSystem.h"

#include <fmt/format.h>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/services/Analytics.h"

namespace game {
namespace {

bool DeveloperMode() { return engine::Application::isDeveloperMode(); }

}  // namespace

void AnalyticsSystem::SendAnalytics(const Callback& callback) {
  if (DeveloperMode()) return;
  Init();
  if (callback) callback();
}

void AnalyticsSystem::Init() {
  if (IsInit) return;
  engine::Analytics::Service().SetUserId(engine::Application::deviceUniqueIdentifier());
  IsInit = true;
}

// The callback is taken by value because it runs after this call has returned; SendAnalytics can
// take a reference since it runs its own at once.
void AnalyticsSystem::SendEventLogAnalytics(Callback callback) {
  if (DeveloperMode()) return;
  if (!engine::Engine::HasCurrent()) {
    engine::Log::Error("AnalyticsSystem: a logged event with no engine running is not sent");
    return;
  }
  engine::StartRoutine(SendEventLogRoutine(std::move(callback)), "AnalyticsSystem.SendEventLogAnalytics");
}

engine::Task<void> AnalyticsSystem::SendEventLogRoutine(Callback callback) {
  engine::Task<bool> init = EventLogInit();
  (void)co_await init;
  if (callback) callback();
}

engine::Task<bool> AnalyticsSystem::EventLogInit() {
  // The flag is set only after a passed check, so events sent while a first check is still running
  // each start their own.
  if (IsEventLogInit) co_return true;
  engine::Task<engine::AnalyticsDependencyStatus> check = engine::Analytics::Service().CheckAndFixDependencies();
  const engine::AnalyticsDependencyStatus status = co_await check;
  if (status != engine::AnalyticsDependencyStatus::Available) {
    engine::Log::Error("Could not resolve all analytics dependencies: {0}",
                       engine::AnalyticsDependencyStatusName(status));
    co_return false;
  }
  IsEventLogInit = true;
  co_return true;
}

void AnalyticsSystem::CustomEvent(std::string name) {
  engine::Log::Info("Analytics event: {0}", name);
  // The service gets the name before the list does, because the move below leaves the string's
  // content unspecified.
  engine::Analytics::Service().CustomEvent(name);
  events_->push_back(std::move(name));
}

void AnalyticsSystem::LogEvent(std::string name) {
  engine::Log::Info("Analytics logged event: {0}", name);
  engine::Analytics::Service().LogEvent(name);
  eventLogs_->push_back(std::move(name));
}

void AnalyticsSystem::GetReward(const std::string& id) { CustomEvent("GetReward_" + id); }
void AnalyticsSystem::WatchAds_Earn2X() { CustomEvent("WatchAds_Earn2X"); }
void AnalyticsSystem::FinishAds_Earn2X() { CustomEvent("FinishAds_Earn2X"); }
void AnalyticsSystem::WatchAds_Earn3X() { CustomEvent("WatchAds_Earn3X"); }
void AnalyticsSystem::FinishAds_Earn3X() { CustomEvent("FinishAds_Earn3X"); }
void AnalyticsSystem::WatchAds_Offline2X() { CustomEvent("WatchAds_Offline2X"); }
void AnalyticsSystem::FinishAds_Offline2X() { CustomEvent("FinishAds_Offline2X"); }
void AnalyticsSystem::WatchAds_Offline3X() { CustomEvent("WatchAds_Offline3X"); }
void AnalyticsSystem::FinishAds_Offline3X() { CustomEvent("FinishAds_Offline3X"); }
// The type "ActiveJump" gives "WatchAds_FreeUpgrade_ActiveJump".
void AnalyticsSystem::WatchAds_FreeUpgrade(std::string_view type) {
  CustomEvent(fmt::format("WatchAds_FreeUpgrade_{0}", type));
}
void AnalyticsSystem::FinishAds_FreeUpgrade(std::string_view type) {
  CustomEvent(fmt::format("FinishAds_FreeUpgrade_{0}", type));
}

// There is no underscore here, unlike the custom event: the id "7" gives "GetReward7", where
// GetReward gives "GetReward_7".
void AnalyticsSystem::GetRewardEventLog(const std::string& id) { LogEvent(fmt::format("GetReward{0}", id)); }
void AnalyticsSystem::DogEventLog(const std::string& id) { LogEvent(id); }

}  // namespace game
