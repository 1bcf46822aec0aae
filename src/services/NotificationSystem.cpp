/*
 * Keeps the leave reminders: DoPush schedules them and CancelPush takes them back. Init must come
 * first; it starts InitRoutine, which fetches the text table, sets Title and LocalizationTable and
 * only then IsInit, so until the table has come both calls return without effect. DoPushRoutine
 * fetches the table again through the resource station, draws the texts and hands them to the
 * PushLeave methods. These and PushOffline end in Push, which turns minutes from now into a device
 * time and fills in Title and the badge.
 */
#include "services/NotificationSystem.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>

#include "content/LocalizationTable.h"
#include "content/ResourceStation.h"
#include "economy/OfflineSystem.h"
#include "economy/Usefull.h"
#include "flow/GameSystem.h"
#include "platform/app/Application.h"
#include "platform/app/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/FindObjects.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/services/LocalNotifications.h"

namespace game {
namespace {

constexpr double kMinutesPerHour = 60.0;
constexpr const char* kLeaveTexts[] = {"Push_Leave1", "Push_Leave2", "Push_Leave3", "Push_Leave4", "Push_Leave5"};

// The text table through the resource station (which keeps it once loaded); null,
// with an error line, when it does not load.
engine::Task<std::shared_ptr<LocalizationTable>> LoadTexts(const char* what) {
  try {
    engine::Task<std::shared_ptr<LocalizationTable>> load = ResourceStation::LoadJson<LocalizationTable>();
    co_return co_await load;
  } catch (const std::exception& e) {
    engine::Log::Error("NotificationSystem.{0}: the text table did not load: {1}", what, e.what());
  }
  co_return nullptr;
}

}  // namespace

bool NotificationSystem::Active() { return IsInit && !engine::Application::isEditor(); }

void NotificationSystem::Init() {
  if (engine::Application::isEditor()) return;
  if (!engine::Engine::HasCurrent()) {
    engine::Log::Error("NotificationSystem.Init with no engine running: notifications stay off");
    return;
  }
  // The service is brought up before the routine, because InitRoutine ends in CancelPush, which
  // already uses it.
  engine::LocalNotifications::Service().Initialize();
  engine::StartRoutine(InitRoutine(), "NotificationSystem.Init");
}

engine::Task<void> NotificationSystem::InitRoutine() {
  // The game:: is needed: inside the class the plain name LocalizationTable means the static
  // member, not the type.
  engine::Task<std::shared_ptr<game::LocalizationTable>> load = LoadTexts("Init");
  std::shared_ptr<game::LocalizationTable> table = co_await load;
  if (!table) co_return;
  // Title is read first, since the move below leaves table null.
  Title = table->LocalizationText("AppName");
  LocalizationTable = std::move(table);
  // IsInit has to be set before CancelPush, which returns at once while Active is false.
  IsInit = true;
  CancelPush();
}

void NotificationSystem::DoPush() {
  if (!Active() || !engine::Engine::HasCurrent()) return;
  engine::StartRoutine(DoPushRoutine(), "NotificationSystem.DoPush");
}

engine::Task<void> NotificationSystem::DoPushRoutine() {
  engine::Task<std::shared_ptr<game::LocalizationTable>> load = LoadTexts("DoPush");
  const std::shared_ptr<game::LocalizationTable> table = co_await load;
  if (!table) co_return;
  std::vector<std::string> texts;
  for (const char* id : kLeaveTexts) texts.push_back(table->LocalizationText(id));
  // Three different texts: each one drawn is taken out of the list.
  for (void (*push)(const std::string&) : {&PushLeave24H, &PushLeave48H, &PushLeave96H}) {
    // The list shrinks from 5 to 4 to 3 and is not empty at a draw, so the index fits. Draws of 1
    // and 1 give Push_Leave2, then Push_Leave3, because the erase moves the later texts down.
    const int index = GetRandomIndex(texts);
    push(texts[static_cast<size_t>(index)]);
    texts.erase(texts.begin() + index);
  }
  PushOffline();
}

void NotificationSystem::CancelPush() {
  if (!Active()) return;
  engine::LocalNotificationService& service = engine::LocalNotifications::Service();
  service.CancelAll();
  service.SetBadgeNumber(0);
}

int NotificationSystem::GetRandomIndex(const std::vector<std::string>& list) {
  const int count = static_cast<int>(list.size());
  if (count == 0) return 0;
  return Usefull::CheckValid_Int(engine::Random::Range(0, count), 0, count - 1);
}

void NotificationSystem::PushOffline() {
  GameSystem* system = engine::FindObjectOfType<GameSystem>();
  const OfflineSystem* offline = system ? system->OfflineSystem.get() : nullptr;
  // Reads the table kept by InitRoutine, not the one DoPushRoutine has just fetched.
  if (!offline || !LocalizationTable.Get()) {
    engine::Log::Warning("NotificationSystem: no offline earnings to remind of; the offline notification is skipped");
    return;
  }
  const std::string format = LocalizationTable.Get()->LocalizationText("Push_Offline");
  std::string text;
  try {
    text = fmt::format(fmt::runtime(format), offline->FullOfflineText());
  } catch (const fmt::format_error& e) {
    engine::Log::Error("NotificationSystem: \"Push_Offline\" is not a text with {{0}} ({0}): {1}", e.what(), format);
    // A translation with a broken placeholder still goes out, as its raw text.
    text = format;
  }
  Push(1, offline->OFFLINE_TIME_LIMIT, text, notificationProfile_offline_earning);
}

void NotificationSystem::PushLeave24H(const std::string& text) {
  Push(2, 24 * kMinutesPerHour, text, notificationProfile_leave24h);
}
void NotificationSystem::PushLeave48H(const std::string& text) {
  Push(3, 48 * kMinutesPerHour, text, notificationProfile_leave48h);
}
void NotificationSystem::PushLeave96H(const std::string& text) {
  Push(4, 96 * kMinutesPerHour, text, notificationProfile_leave96h);
}

void NotificationSystem::Push(int id, double minutes, const std::string& text, const char* profile) {
  if (!engine::Engine::HasCurrent()) return;
  engine::LocalNotificationService& service = engine::LocalNotifications::Service();
  const engine::DeviceTime now = engine::Engine::Current().Clock().Now();
  // One minute is 60e6 microseconds: 24 hours are 1440 minutes, or 86,400,000,000 added to
  // UnixMicros. The offset is the present one, so the time is counted in elapsed hours.
  const engine::DeviceTime at{now.UnixMicros + std::llround(minutes * 60e6), now.UtcOffsetSeconds};
  service.Schedule({id, at, Title, text, profile, service.BadgeNumber() + 1});
}

}  // namespace game
