#include "services/NotificationSystem.h"

#include "platform/app/Application.h"

namespace game {

bool NotificationSystem::Active() { return IsInit && !engine::Application::isEditor(); }

void NotificationSystem::Init() {
  if (engine::Application::isEditor()) return;
  IsInit = true;
  CancelPush();
}

void NotificationSystem::DoPush() {
  if (!Active()) return;
  ++DoPushCount;
}

void NotificationSystem::CancelPush() {
  if (!Active()) return;
  ++CancelPushCount;
}

}  // namespace game
