// The local notifications kept in the preference store: the schedule outlives the
// program, soonest first, a second notification of an id replaces the first; cancelling
// clears it; bringing the service up logs what came due while the game was away and
// keeps the rest; a stored schedule that does not read is dropped with an error line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/IsoTime.h"
#include "platform/core/EngineFixture.h"
#include "platform/services/LocalNotifications.h"
#include "platform/storage/PreferenceStore.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using engine::LocalNotification;
using engine::LocalNotifications;

// The text has to be a valid ISO 8601 time, as the parsed result is dereferenced without a check.
engine::DeviceTime At(const char* iso) { return *engine::ParseIso8601(iso); }

class LocalNotificationsTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The test's name and the process id keep the folder apart from those of other tests and of
    // runs at the same time.
    folder_ = fs::path(::testing::TempDir()) /
              ("notifications_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()));
    // Clears what an earlier run may have left, before the store opens on the folder and could
    // read it.
    fs::remove_all(folder_);
    engine::PlayerPrefs::Open(folder_.string());
  }
  void TearDown() override {
    // The store is closed while its folder still exists, and only then is the folder removed.
    engine::PlayerPrefs::Close();
    fs::remove_all(folder_);
    EngineFixture::TearDown();
  }
  static engine::LocalNotificationService& Service() { return LocalNotifications::Service(); }

  fs::path folder_;
};

TEST_F(LocalNotificationsTest, TheScheduleOutlivesTheProgramSoonestFirstOneNotificationAnId) {
  const LocalNotification offline{1, At("2026-03-01T12:00:00+08:00"), "狗狗大跳躍", "存錢筒滿了！$600",
                                  "offline_earning", 1};
  const LocalNotification day{2, At("2026-03-02T10:00:00+08:00"), "Dog Jump", "Your dog misses you!", "leave24h", 1};
  const LocalNotification fourDays{4, At("2026-03-05T10:00:00+08:00"), "Dog Jump", "Woof!", "leave96h", 2};
  // Scheduled out of time order, the latest first, so the order read back has to come from the
  // service.
  Service().Schedule(fourDays);
  // Id 2 goes in twice, first for 9 March. The one for 2 March comes later and has to take its
  // place, although it fires sooner.
  Service().Schedule({2, At("2026-03-09T10:00:00+08:00"), "Dog Jump", "replaced", "leave24h", 1});
  Service().Schedule(offline);
  Service().Schedule(day);

  // Another run of the program on the same data folder.
  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::Open(folder_.string());
  // Having closed and reopened the store, this finds only what was written to the folder.
  // ElementsAre also checks the order and that nothing else is left, such as the replaced
  // notification.
  EXPECT_THAT(Service().Scheduled(), ::testing::ElementsAre(offline, day, fourDays));
  // Times are listed to the microsecond in the offset they were given, +08:00, not turned into
  // UTC.
  EXPECT_EQ(LocalNotifications::Listing(Service().Scheduled()),
            "3 scheduled notifications\n"
            "2026-03-01T12:00:00.000000+08:00  狗狗大跳躍: 存錢筒滿了！$600\n"
            "2026-03-02T10:00:00.000000+08:00  Dog Jump: Your dog misses you!\n"
            "2026-03-05T10:00:00.000000+08:00  Dog Jump: Woof!\n");

  Service().CancelAll();
  EXPECT_TRUE(Service().Scheduled().empty());
  // Cancelling removes the key itself and does not leave an empty list stored under it.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(LocalNotifications::kScheduleKey));
  EXPECT_EQ(LocalNotifications::Listing({}), "0 scheduled notifications\n");
}

TEST_F(LocalNotificationsTest, TheBadgeIsKeptUntilSet) {
  // A badge that was never set reads as 0.
  EXPECT_EQ(Service().BadgeNumber(), 0);
  Service().SetBadgeNumber(3);
  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::Open(folder_.string());
  // Read after the store was closed and reopened, so the number comes from the folder.
  EXPECT_EQ(Service().BadgeNumber(), 3);
  Service().SetBadgeNumber(0);
  EXPECT_EQ(Service().BadgeNumber(), 0);
}

TEST_F(LocalNotificationsTest, BringingTheServiceUpLogsWhatCameDueWhileAwayAndKeepsTheRest) {
  // The clock stands exactly at the fire time of notification 2, to test the boundary: a time
  // equal to now counts as due.
  engine.Clock().Reset(At("2026-03-02T10:00:00+08:00"), true);
  const LocalNotification due{1, At("2026-03-01T12:00:00+08:00"), "Dog Jump", "Your coin bank is full!",
                              "offline_earning", 1};
  const LocalNotification now{2, At("2026-03-02T10:00:00+08:00"), "Dog Jump", "Your dog misses you!", "leave24h", 1};
  const LocalNotification later{3, At("2026-03-03T10:00:00+08:00"), "Dog Jump", "Woof!", "leave48h", 1};
  for (const LocalNotification& n : {later, now, due}) Service().Schedule(n);
  Service().Initialize();
  // Initialize takes the due notifications out of the schedule as it logs them, leaving only the
  // one a day ahead.
  EXPECT_THAT(Service().Scheduled(), ::testing::ElementsAre(later));
  EXPECT_TRUE(log.Has(engine::LogLevel::Info,
                      "Notification 1 would have fired at 2026-03-01T12:00:00.000000+08:00 while the game was away: "
                      "Dog Jump: Your coin bank is full!"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Notification 2 would have fired at 2026-03-02T10:00:00.000000+08:00"));
  // What is still to come must not be reported as missed.
  EXPECT_FALSE(log.Has(engine::LogLevel::Info, "Notification 3"));
}

TEST_F(LocalNotificationsTest, AStoredScheduleThatDoesNotReadIsDroppedWithAnErrorLine) {
  ExpectErrors();
  // A text that is no list loses everything and has an error of its own. In a list, each entry is
  // judged by itself: an unreadable time drops the first and keeps the second, while an Id that is
  // a string and a bare 7 are both dropped, leaving none.
  const struct {
    const char* stored;
    size_t kept;
    const char* error;
  } cases[] = {
      {"not json", 0, "the stored schedule is not a list"},
      {R"([{"Id": 1, "FireTime": "yesterday"}, {"Id": 2, "FireTime": "2026-03-02T10:00:00+08:00"}])", 1,
       "a stored notification does not read"},
      {R"([{"Id": "one", "FireTime": "2026-03-02T10:00:00+08:00"}, 7])", 0, "a stored notification does not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The last two cases expect the same message, so a line left from the one before would satisfy
    // the check.
    log.Clear();
    // Written straight under the schedule's key, since Schedule would store only notifications
    // that read back.
    engine::PlayerPrefs::SetString(LocalNotifications::kScheduleKey, c.stored);
    // Reading the schedule is what parses the stored text and logs the error, so it comes before
    // the look at the log.
    EXPECT_EQ(Service().Scheduled().size(), c.kept);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, c.error));
  }
}

}  // namespace
}  // namespace engine_test
