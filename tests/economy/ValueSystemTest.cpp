// Money and levels: the setters, the record they write and the ten-step display roll.
#include <gtest/gtest.h>

#include "economy/ValueSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/EngineFixture.h"

using namespace game;

namespace {

// Records both kinds of notification in order of arrival, so a test can check how many came as
// well as their values.
class Watcher : public IMoneyObserver, public IJumpLevelObserver {
 public:
  std::vector<std::string> shown;
  std::vector<int> jumps;
  void OnMoneyChange(BigNumber money) override { shown.push_back(money.ToIntString()); }
  void OnJumpLevelChange(int level) override { jumps.push_back(level); }
};

class ValueSystemTest : public engine_test::EngineFixture {
 protected:
  // Both singletons outlive a test, so they are reset on either side of it. The watcher is
  // registered by address and is already constructed here, as members come before the constructor
  // body.
  ValueSystemTest() {
    ValueSystem::ResetInstance();
    PlayerDataSystem::ResetInstance();
    values().RegisterMoney(&watcher);
    values().RegisterJumpLevel(&watcher);
  }
  // Runs before the watcher member is destroyed, so the value system that was given its address
  // goes first.
  ~ValueSystemTest() override {
    ValueSystem::ResetInstance();
    PlayerDataSystem::ResetInstance();
  }
  static ValueSystem& values() { return ValueSystem::Instance(); }
  // Sets the balance and lets the roll finish, then forgets what was shown.
  void Settle(const char* money) {
    values().SetMoney(BigNumber(money));
    // Ten steps have nine waits of 0.03 s between them, about 0.27 s, so a second is ample and the
    // next change starts from the full balance.
    StepSeconds(1.0);
    watcher.shown.clear();
  }
  Watcher watcher;
};

// A tenth of 175 is 17.5, taken as a whole step of 18. Nine steps reach 1000 - 162 = 838, and the
// tenth lands on the balance itself, 825, instead of 820.
TEST_F(ValueSystemTest, SpendingRollsDownInTenSteps) {
  Settle("1000");
  values().SetMoney(values().Money() - 175);
  EXPECT_EQ(watcher.shown, std::vector<std::string>{"982"});  // the first step is immediate
  StepSeconds(0.5);
  EXPECT_EQ(watcher.shown,
            (std::vector<std::string>{"982", "964", "946", "928", "910", "892", "874", "856", "838", "825"}));
  EXPECT_EQ(values().MoneyFake(), BigNumber(825));
  EXPECT_EQ(PlayerDataSystem::Instance().NowSceneData().Money, "825");
}

// Changes of 5 and 9 are too small for ten steps of at least 1, so each gives a single
// notification and no later ones.
TEST_F(ValueSystemTest, SmallChangesShowAtOnce) {
  Settle("100");
  values().SetMoney(values().Money() + 5);
  EXPECT_EQ(watcher.shown, std::vector<std::string>{"105"});
  values().SetMoney(values().Money() - 9);
  EXPECT_EQ(watcher.shown, (std::vector<std::string>{"105", "96"}));
  StepSeconds(0.5);
  EXPECT_EQ(watcher.shown.size(), 2u);
}

TEST_F(ValueSystemTest, ASecondChangeRestartsFromWhatIsShown) {
  Settle("0");
  values().SetMoney(BigNumber(1000));  // +100 a step
  StepFrames(2);                       // one wait of 0.03 s passed: 200 shown
  ASSERT_EQ(watcher.shown.back(), "200");
  // The new roll is measured from the 200 on display: (2000 - 200) / 10 = 180. Measured from the
  // balance of 1000 it would have shown 1100 first.
  values().SetMoney(BigNumber(2000));  // from 200: +180 a step
  EXPECT_EQ(watcher.shown.back(), "380");
  StepSeconds(1.0);
  EXPECT_EQ(watcher.shown.back(), "2000");
  EXPECT_EQ(values().MoneyFake(), values().Money());
}

// The shown amount drops the fraction while the record keeps it, so MoneyFake and Money can differ
// even after the roll has ended.
TEST_F(ValueSystemTest, FractionalBalanceShowsWholeAndSavesExactly) {
  Settle("0");
  values().SetMoney(BigNumber("12.5"));
  StepSeconds(1.0);
  EXPECT_EQ(watcher.shown.back(), "12");
  EXPECT_EQ(values().MoneyFake(), BigNumber(12));
  EXPECT_EQ(PlayerDataSystem::Instance().NowSceneData().Money, "12.5");
}

TEST_F(ValueSystemTest, FrozenTimeHoldsTheRollUntilItRunsAgain) {
  Settle("0");
  engine.SetTimeScale(0.0f);
  values().SetMoney(BigNumber(500));
  StepSeconds(2.0);
  // The first step, 500 / 10 = 50, needs no wait and so appears even in frozen time; the other
  // nine wait on scaled time. The balance itself is already 500.
  EXPECT_EQ(watcher.shown, std::vector<std::string>{"50"});
  EXPECT_EQ(values().Money(), BigNumber(500));
  engine.SetTimeScale(1.0f);
  StepSeconds(1.0);
  // Ten in total, the frozen one included: the roll resumes where it stopped and neither repeats
  // nor skips a step.
  EXPECT_EQ(watcher.shown.size(), 10u);
  EXPECT_EQ(watcher.shown.back(), "500");
}

TEST_F(ValueSystemTest, LevelsNotifyEvenWhenUnchangedAndWriteTheRecord) {
  // Written straight to the record, so the watcher does not hear of the 7; finding 1 there later
  // shows that the setter overwrote it.
  PlayerDataSystem::Instance().SetJumpLevel(7);
  values().SetJumpLevel(1);
  values().SetJumpLevel(1);
  EXPECT_EQ(watcher.jumps, (std::vector<int>{1, 1}));
  EXPECT_EQ(PlayerDataSystem::Instance().GetJumpLevel(), 1);
  values().RegisterJumpLevel(&watcher);  // registering twice still notifies once
  values().SetJumpLevel(4);
  EXPECT_EQ(watcher.jumps, (std::vector<int>{1, 1, 4}));
}

TEST_F(ValueSystemTest, InitLoadsLevelsThenRollsMoneyFromZero) {
  // The record has to be filled before Init, which takes the levels and the balance from it.
  SceneData& s = PlayerDataSystem::Instance().NowSceneData();
  s.JumpLevel = 3;
  s.JetpackLevel = 5;
  s.OfflineLevel = 2;
  s.Money = "250";
  values().Init();
  EXPECT_EQ(watcher.jumps, std::vector<int>{3});
  EXPECT_EQ(values().JetpackLevel(), 5);
  EXPECT_EQ(values().OfflineLevel(), 2);
  // The display starts from 0, so the first step of 250 is 25.
  EXPECT_EQ(watcher.shown, std::vector<std::string>{"25"});
  StepSeconds(1.0);
  EXPECT_EQ(watcher.shown.back(), "250");
}

}  // namespace
