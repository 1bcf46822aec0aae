#pragma once
// An analytics service that the test plays: it writes down every call in order
// ("user:ID", "custom:NAME", "check", "log:NAME"), and its dependency check answers
// with the status the test sets, at once or a few frames later.
//
//   auto* analytics = ScriptedAnalytics::Install();   // until Uninstall()
//   analytics->Status = engine::AnalyticsDependencyStatus::StorageUnavailable;
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routines.h"
#include "platform/services/Analytics.h"

namespace services_test {

class ScriptedAnalytics final : public engine::AnalyticsService {
 public:
  static ScriptedAnalytics* Install() {
    auto service = std::make_unique<ScriptedAnalytics>();
    ScriptedAnalytics* raw = service.get();
    engine::Analytics::SetService(std::move(service));
    return raw;
  }
  static void Uninstall() { engine::Analytics::SetService(nullptr); }

  // What the dependency check answers, and after how many frames.
  engine::AnalyticsDependencyStatus Status = engine::AnalyticsDependencyStatus::Available;
  int CheckFrames = 0;
  std::vector<std::string> Calls;

  void SetUserId(const std::string& userId) override { Calls.push_back("user:" + userId); }
  void CustomEvent(const std::string& name) override { Calls.push_back("custom:" + name); }
  engine::Task<engine::AnalyticsDependencyStatus> CheckAndFixDependencies() override {
    Calls.push_back("check");
    return Answer(Status, CheckFrames);
  }
  void LogEvent(const std::string& name) override { Calls.push_back("log:" + name); }

 private:
  static engine::Task<engine::AnalyticsDependencyStatus> Answer(engine::AnalyticsDependencyStatus status,
                                                                int frames) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    co_return status;
  }
};

}  // namespace services_test
