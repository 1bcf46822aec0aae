/*
 * Keeps the schedule as one JSON array in the preference store, with no list held in memory
 * between calls. Schedule and Initialize read the whole list through Read, change it and store it
 * again through Write, so the field names in Write and FromJson must match. Time passing removes
 * nothing by itself: a due entry stays until Initialize, CancelAll or a Schedule with its id takes
 * it out.
 */
#include "platform/services/LocalNotifications.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/app/DeviceClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceSlot.h"
#include "platform/storage/PreferenceStore.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Falls back to the system clock so that the schedule can be used with no engine running.
DeviceTime Now() { return Engine::HasCurrent() ? Engine::Current().Clock().Now() : DeviceClock::SystemNow(); }

// Compares instants only, ignoring the UTC offset; being stable, it leaves entries of equal time
// in their list order.
void SortByTime(std::vector<LocalNotification>& list) {
  std::stable_sort(list.begin(), list.end(), [](const LocalNotification& a, const LocalNotification& b) {
    return a.FireTime.UnixMicros < b.FireTime.UnixMicros;
  });
}

// A row needs a FireTime string that parses; other absent fields take defaults, so a row with
// FireTime alone gives id 0 and empty texts. The contains test must come first, since operator[]
// on a const object needs the key to exist.
std::optional<LocalNotification> FromJson(const Json& row) {
  if (!row.is_object() || !row.contains("FireTime") || !row["FireTime"].is_string()) return std::nullopt;
  const std::optional<DeviceTime> at = ParseIso8601(row["FireTime"].get<std::string>());
  if (!at) return std::nullopt;
  try {
    return LocalNotification{row.value("Id", 0),       *at,
                             row.value("Title", ""),   row.value("Text", ""),
                             row.value("Profile", ""), row.value("Badge", 0)};
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // a field of another type
  }
}

// The schedule kept in the preference store.
class StoredNotifications final : public LocalNotificationService {
 public:
  void Initialize() override {
    const int64_t now = Now().UnixMicros;
    std::vector<LocalNotification> kept;
    for (const LocalNotification& n : Read()) {
      // Strictly later: with now at 1000, an entry at 1000 is logged and dropped while one at 1001
      // stays.
      if (n.FireTime.UnixMicros > now) {
        kept.push_back(n);
        continue;
      }
      Log::Info("Notification {0} would have fired at {1} while the game was away: {2}: {3}", n.Id,
                FormatIso8601(n.FireTime), n.Title, n.Text);
    }
    Write(kept);
  }

  void Schedule(const LocalNotification& notification) override {
    std::vector<LocalNotification> list = Read();
    // Removing the id first keeps a repeated Schedule from doubling it: id 2 scheduled twice
    // leaves only the second entry.
    std::erase_if(list, [&](const LocalNotification& n) { return n.Id == notification.Id; });
    list.push_back(notification);
    Write(list);
  }

  // The badge has its own key and is left as it was.
  void CancelAll() override { PlayerPrefs::DeleteKey(LocalNotifications::kScheduleKey); }

  int32_t BadgeNumber() override { return PlayerPrefs::GetInt(LocalNotifications::kBadgeKey, 0); }
  void SetBadgeNumber(int32_t badge) override { PlayerPrefs::SetInt(LocalNotifications::kBadgeKey, badge); }

  std::vector<LocalNotification> Scheduled() override { return Read(); }

 private:
  static std::vector<LocalNotification> Read() {
    std::vector<LocalNotification> list;
    const std::string text = PlayerPrefs::GetString(LocalNotifications::kScheduleKey);
    if (text.empty()) return list;
    // With exceptions off, malformed text gives a discarded value, which is no array and so takes
    // the error path below.
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_array()) {
      Log::Error("Local notifications: the stored schedule is not a list; it is dropped");
      return list;
    }
    for (const Json& row : j) {
      if (std::optional<LocalNotification> n = FromJson(row)) {
        list.push_back(std::move(*n));
      } else {
        Log::Error("Local notifications: a stored notification does not read and is dropped: {0}", row.dump());
      }
    }
    SortByTime(list);
    return list;
  }

  static void Write(std::vector<LocalNotification> list) {
    // An empty schedule is stored as no key at all, which Read takes as an empty list.
    if (list.empty()) {
      PlayerPrefs::DeleteKey(LocalNotifications::kScheduleKey);
      return;
    }
    SortByTime(list);
    Json j = Json::array();
    for (const LocalNotification& n : list) {
      j.push_back({{"Id", n.Id},
                   // Past the year 9999 a time has no text that reads back: it fires at the end of 9999.
                   {"FireTime", FormatIso8601(ClampToCalendar(n.FireTime))},
                   {"Title", n.Title},
                   {"Text", n.Text},
                   {"Profile", n.Profile},
                   {"Badge", n.Badge}});
    }
    // The replace handler turns invalid UTF-8 in a title or text into U+FFFD, where the default
    // handler would throw.
    PlayerPrefs::SetString(LocalNotifications::kScheduleKey,
                           j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
};

using Slot = ServiceSlot<LocalNotificationService, StoredNotifications>;

}  // namespace

LocalNotificationService& LocalNotifications::Service() { return Slot::Get(); }

void LocalNotifications::SetService(std::unique_ptr<LocalNotificationService> service) {
  Slot::Set(std::move(service));
}

std::string LocalNotifications::Listing(const std::vector<LocalNotification>& schedule) {
  std::string out = fmt::format("{0} scheduled notification{1}\n", schedule.size(), schedule.size() == 1 ? "" : "s");
  for (const LocalNotification& n : schedule)
    out += fmt::format("{0}  {1}: {2}\n", FormatIso8601(n.FireTime), n.Title, n.Text);
  return out;
}

}  // namespace engine
