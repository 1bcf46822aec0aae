// The offline earnings on the real game scene with a fixed device clock: what an absence
// pays or carries over for each length and game state, the clock set back or jumping
// far forward, a leave time the save could not give, a second computation while the
// popup still waits, the value table's limits and the reminder's amount.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "economy/OfflineSystem.h"
#include "economy/PopupOffline.h"
#include "economy/Usefull.h"
#include "ui/HudSceneFixture.h"

namespace hud_test {
namespace {

using game::BigNumber;
using game::eGameStateNow;
using game::eUI;
using game::PlayerPrefsSystem;
using game::PopupOffline;
using game::UIStation;

constexpr double kMinute = 60.0;
constexpr double kHour = 3600.0;

class OfflineSystemTest : public HudSceneFixture {
 protected:
  void SetUp() override {
    HudSceneFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    ASSERT_NE(Offline(), nullptr);
  }

  game::OfflineSystem* Offline() const { return System()->OfflineSystem.get(); }
  static UIStation* Station() { return UIStation::Current(); }
  static game::PlayerDataSystem& Data() { return game::PlayerDataSystem::Instance(); }

  // The device clock moves on by that long (frames stand still meanwhile).
  void Wait(double seconds) { engine.Clock().Advance(static_cast<int64_t>(seconds * 1e6)); }
  // Left just now, as a save on going to the background leaves it.
  static void LeaveNow() { Data().SetLeaveStageTime(game::Usefull::Now()); }

  // The offline popup once it is up; null (with no failure) when it does not come up.
  PopupOffline* UpPopup() {
    PopupOffline* popup = nullptr;
    StepUntil(
        [&] {
          const auto it = UIStation::collection->find(eUI::Offline);
          popup = it == UIStation::collection->end() ? nullptr : dynamic_cast<PopupOffline*>(it->second.Get());
          return popup && popup->IsOpen();
        },
        30);
    return popup && popup->IsOpen() ? popup : nullptr;
  }
  // The profit the computation offers, once its popup is up and taken; none when no
  // popup comes up.
  std::optional<BigNumber> Offered() {
    PopupOffline* popup = UpPopup();
    if (!popup) return std::nullopt;
    const BigNumber profit = popup->Profit;
    popup->DoGet();
    StepFrames(2);
    return profit;
  }
};

TEST_F(OfflineSystemTest, AnAbsencePaysItsWholeMinutesUpToTheCapOrCarriesThemOver) {
  const struct {
    const char* what;
    int level;
    std::optional<float> carried;  // set before the absence (else what the row before left)
    double away;                   // seconds on the device clock since the leave time
    eGameStateNow state;
    std::optional<int64_t> paid;  // the popup's profit; none when no popup comes up
    float carriedAfter;
  } cases[] = {
      {"2 minutes", 1, 0.0f, 2 * kMinute, eGameStateNow::Idle, std::nullopt, 2.0f},
      {"then 1 more", 1, std::nullopt, 1 * kMinute, eGameStateNow::Idle, 15, 0.0f},
      {"10 hours", 1, 0.0f, 10 * kHour, eGameStateNow::Idle, 600, 0.0f},
      {"10 hours at level 3", 3, 0.0f, 10 * kHour, eGameStateNow::Idle, 840, 0.0f},
      // A save's level has no maximum; the rate (level + 4 a minute) must not overflow.
      {"10 hours at the integer maximum", std::numeric_limits<int>::max(), 0.0f, 10 * kHour, eGameStateNow::Idle,
       (int64_t{std::numeric_limits<int>::max()} + 4) * 120, 0.0f},
      {"2:59", 1, 0.0f, 2 * kMinute + 59, eGameStateNow::Idle, std::nullopt, 2.0f},
      {"2:59 with 1 carried", 1, 1.0f, 2 * kMinute + 59, eGameStateNow::Idle, 15, 0.0f},
      {"10 hours during a run", 1, 0.0f, 10 * kHour, eGameStateNow::Playing, std::nullopt, 120.0f},
      {"5 minutes in the avatar screen", 1, 4.0f, 5 * kMinute, eGameStateNow::Avatar, std::nullopt, 9.0f},
      {"the clock set back", 1, 7.0f, -30 * kMinute, eGameStateNow::Idle, std::nullopt, 7.0f},
      {"10 hours at the top level", 2147483647, 0.0f, 10 * kHour, eGameStateNow::Idle, 2147483651LL * 120, 0.0f},
      {"10 hours at a level below 1", -2147483647 - 1, 0.0f, 10 * kHour, eGameStateNow::Idle, 600, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    game::ValueSystem::Instance().SetOfflineLevel(c.level);
    if (c.carried) PlayerPrefsSystem::SetOfflineSaveMin(*c.carried);
    Controler()->GameStateNow = c.state;
    LeaveNow();
    Wait(c.away);
    Offline()->MathOffline();
    Controler()->GameStateNow = eGameStateNow::Idle;
    const std::optional<BigNumber> offered = Offered();
    if (c.paid) {
      ASSERT_TRUE(offered);
      EXPECT_EQ(*offered, BigNumber(*c.paid));
    } else {
      EXPECT_FALSE(offered) << "offered " << *offered;
    }
    EXPECT_EQ(PlayerPrefsSystem::OfflineSaveMin(), c.carriedAfter);
  }
}

TEST_F(OfflineSystemTest, AClockThatJumpsFarForwardPaysTheCapOnceUntilTheNextSave) {
  LeaveNow();
  Wait(30 * 24 * kHour);
  Offline()->MathOffline();
  EXPECT_EQ(Offered(), BigNumber(600));

  // Coming back again before anything saved: the same month is not paid twice, and
  // the minutes since the first computation count on their own.
  Wait(10);
  Offline()->MathOffline();
  EXPECT_FALSE(Offered());
  EXPECT_EQ(PlayerPrefsSystem::OfflineSaveMin(), 0.0f);
  Wait(4 * kMinute);
  Offline()->MathOffline();
  EXPECT_EQ(Offered(), BigNumber(20));

  // The next trip to the background saves a fresh leave time; counting starts there.
  engine.SendApplicationPause(true);
  Wait(5 * kMinute);
  engine.SendApplicationPause(false);
  EXPECT_EQ(Offered(), BigNumber(25));
}

TEST_F(OfflineSystemTest, AComputationWhileTheOfflinePopupWaitsCarriesItsMinutes) {
  LeaveNow();
  Wait(10 * kHour);
  Offline()->MathOffline();
  PopupOffline* popup = UpPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Profit, BigNumber(600));

  // Back from the background with the popup still up: the queue would drop a second
  // request, so the minutes wait instead.
  Wait(10 * kMinute);
  Offline()->MathOffline();
  EXPECT_EQ(PlayerPrefsSystem::OfflineSaveMin(), 10.0f);
  popup->DoGet();
  StepFrames(3);
  EXPECT_FALSE(UIStation::IsOpen(eUI::Offline));

  // They are paid with the next absence.
  LeaveNow();
  Wait(3 * kMinute);
  Offline()->MathOffline();
  EXPECT_EQ(Offered(), BigNumber(65));
}

TEST_F(OfflineSystemTest, ALeaveTimeTheSaveCouldNotGivePaysNothingUntilASaveWritesOne) {
  PlayerPrefsSystem::SetOfflineSaveMin(7.0f);
  Data().NowSceneData().LeaveStageTimeUnknown = true;
  Wait(10 * kHour);
  engine.SendApplicationPause(false);
  EXPECT_FALSE(Offered());
  EXPECT_EQ(PlayerPrefsSystem::OfflineSaveMin(), 7.0f);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "the leave time is unknown"));

  // Going to the background saves a leave time; the next return pays again, with the
  // carried minutes.
  engine.SendApplicationPause(true);
  EXPECT_TRUE(Data().IsLeaveStageTimeKnown());
  Wait(3 * kMinute);
  engine.SendApplicationPause(false);
  EXPECT_EQ(Offered(), BigNumber(50));
}

TEST_F(OfflineSystemTest, StartUpComputesAtOnceAndTheValueTableThenSetsTheLimits) {
  // Odd limits, so that the table's (3 and 120 minutes) are seen to replace them.
  Offline()->OFFLINE_TIME_MIN = 10;
  Offline()->OFFLINE_TIME_LIMIT = 20.0f;
  LeaveNow();
  Wait(6 * kMinute);
  Offline()->Init();
  // The first computation does not wait for the table: 6 minutes are below 10.
  EXPECT_EQ(PlayerPrefsSystem::OfflineSaveMin(), 6.0f);
  ASSERT_TRUE(StepUntil([&] { return Offline()->OFFLINE_TIME_MIN == 3; }, 10));
  EXPECT_EQ(Offline()->OFFLINE_TIME_LIMIT, 120.0f);

  LeaveNow();
  Wait(10 * kHour);
  Offline()->MathOffline();
  EXPECT_EQ(Offered(), BigNumber(600));
}

TEST_F(OfflineSystemTest, TheReminderNamesTheMostOneAbsencePays) {
  const struct {
    int level;
    float limit;
    const char* text;
  } cases[] = {{1, 120.0f, "600"}, {3, 120.0f, "840"}, {96, 120.0f, "12.00K"}, {1, 90.0f, "450"}};
  for (const auto& c : cases) {
    game::ValueSystem::Instance().SetOfflineLevel(c.level);
    Offline()->OFFLINE_TIME_LIMIT = c.limit;
    EXPECT_EQ(Offline()->FullOfflineText(), c.text) << c.level << " " << c.limit;
  }
}

}  // namespace
}  // namespace hud_test
