// The game's analytics over a scripted service: nothing in developer mode, the user id
// set before the first custom event only, a logged event waiting for the dependency
// check (which logs a failure, is still followed by the event and is made again next
// time), and every event's name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/ProcessState.h"
#include "services/AnalyticsSystem.h"
#include "services/data/ScriptedAnalytics.h"

namespace services_test {
namespace {

using engine::AnalyticsDependencyStatus;
using game::AnalyticsSystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the static AnalyticsSystem against a scripted service that writes each call it receives
// into Calls as text such as "custom:WatchAds_Earn2X", so order and repetition are checked by
// comparing lists. Events take two routes: SendAnalytics for custom events and
// SendEventLogAnalytics for logged ones, each given the function that sends the event. The flags
// IsInit and IsEventLogInit and the lists of sent names are static, so a simulated launch
// separates one test from the next. Tests that send twice clear Calls in between to look at the
// later part alone.
class AnalyticsSystemTest : public engine_test::EngineFixture {
 protected:
  void SetUp() override {
    Launch();
    analytics = ScriptedAnalytics::Install();
  }
  // A fresh launch on a device: no id set, no check passed.
  static void Launch() {
    // The reset comes first, so that the info set below belongs to the new launch.
    engine::ResetProcessState();
    engine::AppInfo info;
    info.DeviceUniqueIdentifier = "0123456789abcdef";
    engine::Application::SetInfo(info);
  }
  void TearDown() override {
    ScriptedAnalytics::Uninstall();
    // Static state, such as a developer mode switched on by a test, must not reach the next test.
    engine::ResetProcessState();
    EngineFixture::TearDown();
  }

  // One event down each route. The second needs a lambda because its event takes an argument.
  static void SendBoth() {
    AnalyticsSystem::SendAnalytics(AnalyticsSystem::WatchAds_Earn2X);
    AnalyticsSystem::SendEventLogAnalytics([] { AnalyticsSystem::GetRewardEventLog("1"); });
  }

  ScriptedAnalytics* analytics = nullptr;
};

TEST_F(AnalyticsSystemTest, InDeveloperModeNothingIsSentAndNoUserIdIsSet) {
  // Only the mode changes: the copy keeps the device id from Launch, so a missing id cannot
  // explain the empty lists.
  engine::AppInfo info = engine::Application::Info();
  info.DeveloperMode = true;
  engine::Application::SetInfo(info);
  SendBoth();
  // A logged event may go out some frames after its request, so a late one gets time to show up.
  StepFrames(3);
  EXPECT_THAT(analytics->Calls, IsEmpty());
  EXPECT_FALSE(AnalyticsSystem::IsInit);
  EXPECT_THAT(AnalyticsSystem::Events(), IsEmpty());
  EXPECT_THAT(AnalyticsSystem::EventLogs(), IsEmpty());
}

TEST_F(AnalyticsSystemTest, TheFirstCustomEventOfALaunchSetsTheDeviceIdFirst) {
  AnalyticsSystem::SendAnalytics(AnalyticsSystem::WatchAds_Earn2X);
  AnalyticsSystem::SendAnalytics(AnalyticsSystem::FinishAds_Earn2X);
  AnalyticsSystem::SendAnalytics(nullptr);  // set up, nothing to send
  EXPECT_THAT(analytics->Calls,
              ElementsAre("user:0123456789abcdef", "custom:WatchAds_Earn2X", "custom:FinishAds_Earn2X"));
  // The system's own record holds bare names, and the null request leaves no entry in it.
  EXPECT_THAT(AnalyticsSystem::Events(), ElementsAre("WatchAds_Earn2X", "FinishAds_Earn2X"));
  // The next launch sets it again.
  Launch();
  // The scripted service stays installed across the launch, so the first launch's calls are
  // dropped by hand.
  analytics->Calls.clear();
  AnalyticsSystem::SendAnalytics(AnalyticsSystem::WatchAds_Offline3X);
  EXPECT_THAT(analytics->Calls, ElementsAre("user:0123456789abcdef", "custom:WatchAds_Offline3X"));
}

TEST_F(AnalyticsSystemTest, AFailedCheckIsLoggedTheEventStillGoesAndTheNextEventChecksAgain) {
  ExpectErrors();
  analytics->Status = AnalyticsDependencyStatus::StorageUnavailable;
  // No frames are stepped in this test: the check answers and the event goes out within the call.
  AnalyticsSystem::SendEventLogAnalytics([] { AnalyticsSystem::GetRewardEventLog("1"); });
  AnalyticsSystem::SendEventLogAnalytics([] { AnalyticsSystem::DogEventLog("Dog1"); });
  EXPECT_THAT(analytics->Calls, ElementsAre("check", "log:GetReward1", "check", "log:Dog1"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Could not resolve all analytics dependencies: StorageUnavailable"), 2);
  // The flag stays false after a failure, which is why the second event above brought a second
  // "check".
  EXPECT_FALSE(AnalyticsSystem::IsEventLogInit);

  // Once it passes it is not made again.
  analytics->Status = AnalyticsDependencyStatus::Available;
  analytics->Calls.clear();
  AnalyticsSystem::SendEventLogAnalytics([] { AnalyticsSystem::GetRewardEventLog("2"); });
  AnalyticsSystem::SendEventLogAnalytics([] { AnalyticsSystem::GetRewardEventLog("3"); });
  // Two events but one check: the first passes it, the second goes straight out.
  EXPECT_THAT(analytics->Calls, ElementsAre("check", "log:GetReward2", "log:GetReward3"));
  EXPECT_TRUE(AnalyticsSystem::IsEventLogInit);
  // This record spans the whole test, including both events sent after a failed check; clearing
  // Calls does not touch it.
  EXPECT_THAT(AnalyticsSystem::EventLogs(), ElementsAre("GetReward1", "Dog1", "GetReward2", "GetReward3"));
}

TEST_F(AnalyticsSystemTest, ALoggedEventWaitsOverFramesForTheCheck) {
  // The answer takes three frames: after two only "check" is there, and the third brings the
  // event.
  analytics->CheckFrames = 3;
  AnalyticsSystem::SendEventLogAnalytics([] { AnalyticsSystem::DogEventLog("Dog1"); });
  StepFrames(2);
  EXPECT_THAT(analytics->Calls, ElementsAre("check"));
  StepFrames(1);
  EXPECT_THAT(analytics->Calls, ElementsAre("check", "log:Dog1"));
}

TEST_F(AnalyticsSystemTest, EveryEventGoesOutUnderItsName) {
  // Names are built in different ways: GetReward("Dog1") joins with an underscore to
  // GetReward_Dog1, while GetRewardEventLog("3") gives GetReward3.
  const struct {
    std::function<void()> send;
    const char* call;
  } cases[] = {
      {[] { AnalyticsSystem::GetReward("Dog1"); }, "custom:GetReward_Dog1"},
      {AnalyticsSystem::WatchAds_Earn2X, "custom:WatchAds_Earn2X"},
      {AnalyticsSystem::FinishAds_Earn2X, "custom:FinishAds_Earn2X"},
      {AnalyticsSystem::WatchAds_Earn3X, "custom:WatchAds_Earn3X"},
      {AnalyticsSystem::FinishAds_Earn3X, "custom:FinishAds_Earn3X"},
      {AnalyticsSystem::WatchAds_Offline2X, "custom:WatchAds_Offline2X"},
      {AnalyticsSystem::FinishAds_Offline2X, "custom:FinishAds_Offline2X"},
      {AnalyticsSystem::WatchAds_Offline3X, "custom:WatchAds_Offline3X"},
      {AnalyticsSystem::FinishAds_Offline3X, "custom:FinishAds_Offline3X"},
      {[] { AnalyticsSystem::WatchAds_FreeUpgrade("ActiveJump"); }, "custom:WatchAds_FreeUpgrade_ActiveJump"},
      {[] { AnalyticsSystem::FinishAds_FreeUpgrade("ActiveJump"); }, "custom:FinishAds_FreeUpgrade_ActiveJump"},
      {[] { AnalyticsSystem::WatchAds_FreeUpgrade("ActiveJetPack"); }, "custom:WatchAds_FreeUpgrade_ActiveJetPack"},
      {[] { AnalyticsSystem::FinishAds_FreeUpgrade("ActiveOffline"); }, "custom:FinishAds_FreeUpgrade_ActiveOffline"},
      {[] { AnalyticsSystem::GetRewardEventLog("3"); }, "log:GetReward3"},
      {[] { AnalyticsSystem::DogEventLog("Dog1"); }, "log:Dog1"},
  };
  for (const auto& c : cases) {
    analytics->Calls.clear();
    // The event function is called directly, not through a Send method, so neither a "user:" nor a
    // "check" entry comes before it and exactly one call is expected.
    c.send();
    EXPECT_THAT(analytics->Calls, ElementsAre(c.call));
  }
}

}  // namespace
}  // namespace services_test
