#include "services/AnalyticsSystem.h"

#include "platform/core/Log.h"

namespace game {

void AnalyticsSystem::SendAnalytics(std::string eventName) {
  engine::Log::Info("Analytics event: {0}", eventName);
  events_->push_back(std::move(eventName));
}

void AnalyticsSystem::SendEventLogAnalytics(std::string eventName) {
  engine::Log::Info("Analytics logged event: {0}", eventName);
  eventLogs_->push_back(std::move(eventName));
}

}  // namespace game
