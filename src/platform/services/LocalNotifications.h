#pragma once
// The device's local notifications, as the game sees them: notifications scheduled for
// a local time, each with an id, a title, a text, a presentation profile and the app
// icon's badge number to show; cancelled all at once; the icon's badge read and set.
//
//   LocalNotifications::Service().Initialize();
//   LocalNotifications::Service().Schedule({.Id = 2, .FireTime = at, .Title = "Dog Jump", ...});
//   LocalNotifications::Service().CancelAll();
//
// This build has no device notification service. The service installed by default keeps
// the schedule in the preference store (PreferenceStore.h) under kScheduleKey, as JSON,
// and the badge under kBadgeKey, so it outlives the program: `dogjump --notifications`
// lists it. Nothing pops up on this desktop build; instead, when the service is brought
// up, it writes to the log each notification that came due while the game was away
// ("Notification 2 would have fired at ...") and drops it from the schedule.
// Scheduling an id that is already scheduled replaces it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/IsoTime.h"

namespace engine {

struct LocalNotification {
  int32_t Id = 0;
  DeviceTime FireTime;
  std::string Title;
  std::string Text;
  std::string Profile;
  int32_t Badge = 0;

  bool operator==(const LocalNotification& o) const {
    return Id == o.Id && FireTime.UnixMicros == o.FireTime.UnixMicros &&
           FireTime.UtcOffsetSeconds == o.FireTime.UtcOffsetSeconds && Title == o.Title && Text == o.Text &&
           Profile == o.Profile && Badge == o.Badge;
  }
};

class LocalNotificationService {
 public:
  virtual ~LocalNotificationService() = default;
  // Brings the service up (received notifications are handled; ids are the caller's).
  virtual void Initialize() = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void CancelAll() = 0;
  virtual int32_t BadgeNumber() = 0;
  virtual void SetBadgeNumber(int32_t badge) = 0;
  // What is scheduled, soonest first.
  virtual std::vector<LocalNotification> Scheduled() = 0;
};

class LocalNotifications {
 public:
  static constexpr const char* kScheduleKey = "LocalNotificationSchedule";
  static constexpr const char* kBadgeKey = "LocalNotificationBadge";

  // The installed service (the preference-store one unless another was set).
  static LocalNotificationService& Service();
  // Installs a service; null puts the default back.
  static void SetService(std::unique_ptr<LocalNotificationService> service);

  // The schedule as `dogjump --notifications` prints it: a count line, then one line
  // each, "FIRE-TIME  TITLE: TEXT".
  static std::string Listing(const std::vector<LocalNotification>& schedule);
};

}  // namespace engine
