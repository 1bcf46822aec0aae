// The return reminders on the real game scene, kept by the preference-store service:
// going to the background at 10:00 schedules the full offline bank at 12:00 and three
// reminders one, two and four days on; coming back at 10:05 cancels them all and clears
// the badge; the reminders are always three different texts of the five; inside the
// development host nothing is scheduled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/LocalizationTable.h"
#include "economy/ValueSystem.h"
#include "platform/app/Application.h"
#include "platform/app/IsoTime.h"
#include "platform/services/LocalNotifications.h"
#include "services/NotificationSystem.h"
#include "ui/HudSceneFixture.h"

namespace hud_test {
namespace {

using engine::LocalNotification;
using game::NotificationSystem;

engine::DeviceTime At(const char* iso) { return *engine::ParseIso8601(iso); }
std::vector<LocalNotification> Scheduled() { return engine::LocalNotifications::Service().Scheduled(); }

class NotificationSystemTest : public HudSceneFixture {
 protected:
  void SetUp() override {
    HudSceneFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    game::ValueSystem::Instance().SetOfflineLevel(1);
  }
  void BringUp() {
    NotificationSystem::Init();
    ASSERT_TRUE(StepUntil([] { return NotificationSystem::IsInit.Get(); }, 5));
  }
  std::vector<std::string> LeaveTexts() const {
    const auto& table = NotificationSystem::LocalizationTable.Get();
    std::vector<std::string> texts;
    for (const char* id : {"Push_Leave1", "Push_Leave2", "Push_Leave3", "Push_Leave4", "Push_Leave5"})
      texts.push_back(table->LocalizationText(id));
    return texts;
  }
};

TEST_F(NotificationSystemTest, ATripToTheBackgroundSchedulesFourThatTheReturnCancels) {
  // What an earlier run left is cancelled once the service is up.
  engine::LocalNotifications::Service().Schedule({9, At("2030-01-01T00:00:00Z"), "old", "old", "leave24h", 1});
  ASSERT_NO_FATAL_FAILURE(BringUp());
  EXPECT_TRUE(Scheduled().empty());
  EXPECT_EQ(NotificationSystem::Title.Get(), "Dog Jump");

  engine.Clock().Reset(At("2026-03-01T10:00:00+08:00"), true);
  engine::LocalNotifications::Service().SetBadgeNumber(2);
  engine.SendApplicationFocus(false);
  engine.SendApplicationPause(true);
  const struct {
    int id;
    const char* at;
    const char* profile;
  } expected[] = {
      {1, "2026-03-01T12:00:00+08:00", "offline_earning"},
      {2, "2026-03-02T10:00:00+08:00", "leave24h"},
      {3, "2026-03-03T10:00:00+08:00", "leave48h"},
      {4, "2026-03-05T10:00:00+08:00", "leave96h"},
  };
  const std::vector<LocalNotification> scheduled = Scheduled();
  ASSERT_EQ(scheduled.size(), 4u);
  for (size_t i = 0; i < scheduled.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(scheduled[i].Id, expected[i].id);
    EXPECT_EQ(engine::FormatIso8601(scheduled[i].FireTime), engine::FormatIso8601(At(expected[i].at)));
    EXPECT_EQ(scheduled[i].Profile, expected[i].profile);
    EXPECT_EQ(scheduled[i].Title, "Dog Jump");
    EXPECT_EQ(scheduled[i].Badge, 3);
  }
  // At Offline level 1 a full bank (120 minutes) holds 600.
  EXPECT_EQ(scheduled[0].Text, "Your coin bank is full! $600 is waiting for you.");

  engine.Clock().Advance(5 * 60 * 1'000'000LL);  // back at 10:05
  engine.SendApplicationPause(false);
  engine.SendApplicationFocus(true);
  EXPECT_TRUE(Scheduled().empty());
  EXPECT_EQ(engine::LocalNotifications::Service().BadgeNumber(), 0);
}

TEST_F(NotificationSystemTest, TheThreeRemindersAreAlwaysThreeDifferentTextsOfTheFive) {
  ASSERT_NO_FATAL_FAILURE(BringUp());
  const std::vector<std::string> texts = LeaveTexts();
  const std::set<std::string> five(texts.begin(), texts.end());
  ASSERT_EQ(five.size(), 5u);
  std::map<int, std::set<std::string>> drawn;  // by reminder id
  for (int push = 0; push < 60; ++push) {
    NotificationSystem::DoPush();
    std::set<std::string> reminders;
    for (const LocalNotification& n : Scheduled()) {
      if (n.Id == 1) continue;
      EXPECT_TRUE(five.contains(n.Text)) << n.Text;
      reminders.insert(n.Text);
      drawn[n.Id].insert(n.Text);
    }
    EXPECT_EQ(reminders.size(), 3u) << "push " << push;
  }
  // Each reminder draws from the whole list, its first and its last text included.
  EXPECT_EQ(drawn[2], five);
  EXPECT_EQ(drawn[3], five);
  EXPECT_EQ(drawn[4], five);
}

TEST_F(NotificationSystemTest, InTheDevelopmentHostTheServiceStaysDownAndNothingIsScheduled) {
  engine::AppInfo info = engine::Application::Info();
  info.IsEditor = true;
  engine::Application::SetInfo(info);
  NotificationSystem::Init();
  StepFrames(5);
  EXPECT_FALSE(NotificationSystem::IsInit);
  NotificationSystem::IsInit = true;  // even were it up
  NotificationSystem::DoPush();
  EXPECT_TRUE(Scheduled().empty());
}

TEST(NotificationRandomIndex, IsAnIndexIntoTheList) {
  engine::Engine running;
  for (size_t count = 1; count <= 5; ++count) {
    const std::vector<std::string> list(count, "text");
    for (int draw = 0; draw < 50; ++draw) {
      const int index = NotificationSystem::GetRandomIndex(list);
      EXPECT_GE(index, 0);
      EXPECT_LT(index, static_cast<int>(count));
    }
  }
  EXPECT_EQ(NotificationSystem::GetRandomIndex({}), 0);
}

}  // namespace
}  // namespace hud_test
