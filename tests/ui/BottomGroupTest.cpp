// The upgrade panel on the real game scene: what a new player sees, buying levels
// through taps on the tiles, the looks and arrows following the balance, the free
// offer after runs (its rotation, the rare Offline offer from the seeded random
// source, a free upgrade through a scripted video and in the development host).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "economy/ValueSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/app/Random.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/AdsSystem.h"
#include "services/AnalyticsSystem.h"
#include "services/MusicSystem.h"
#include "services/data/ScriptedRewardedVideo.h"
#include "ui/BottomGroup.h"
#include "ui/HudSceneFixture.h"

namespace hud_test {
namespace {

using game::BigNumber;
using game::BottomGroup;
using Free = game::BottomGroup::eActiveFree;
using services_test::ScriptedRewardedVideo;
using ::testing::ElementsAre;

const char* const kTiles[] = {"Jump", "Jetpack", "Offline"};

class BottomGroupTest : public HudSceneFixture {
 protected:
  void SetUp() override {
    HudSceneFixture::SetUp();
    videos = ScriptedRewardedVideo::Install();
    videos->FillAtOnce = true;
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    game::AdsSystem::Instance().Initialize();
    // Money and levels from the fresh save, as the start-up reads them.
    game::ValueSystem::Instance().Init();
    StepFrames(3);
  }
  void TearDown() override {
    game::AdsSystem::ResetInstance();
    ScriptedRewardedVideo::Uninstall();
    HudSceneFixture::TearDown();
  }

  BottomGroup* Panel() const { return Main()->bottomGroup.Get(); }
  static game::ValueSystem& Values() { return game::ValueSystem::Instance(); }
  static int64_t Balance() { return std::stoll(Values().Money().ToIntString()); }
  // Sets the balance and lets the display roll and any arrow loads finish.
  void SetBalance(int64_t money) {
    Values().SetMoney(BigNumber(money));
    StepFrames(25);
  }

  engine::GameObject* Tile(int i) const { return HudObject(std::string("MainGroup/BottomGroup/") + kTiles[i]); }
  std::string Child(int i, const char* child) const {
    return std::string("MainGroup/BottomGroup/") + kTiles[i] + "/" + child;
  }
  std::string Text(int i, const char* child) const {
    auto* text = HudObject(Child(i, child))->GetComponent<engine::Text>();
    return text ? text->text() : "<no text>";
  }
  bool Shown(int i, const char* child) const { return HudObject(Child(i, child))->activeInHierarchy(); }
  // The tile takes touches (its relay is on).
  bool Enabled(int i) const {
    const auto* relay = Tile(i)->GetComponent<engine::TouchRelay>();
    return relay && relay->enabled();
  }
  // The tile shows the named look of its sprite list.
  std::string Look(int i) const {
    const auto& sprite = Tile(i)->GetComponent<engine::Image>()->sprite();
    return sprite ? sprite->name : "<none>";
  }
  // Arrows standing (active) under the panel.
  int Arrows() const {
    int n = 0;
    for (const engine::Transform* child : Panel()->transform().Children()) {
      if (child->gameObject().name == BottomGroup::kArrowTemplate && child->gameObject().activeSelf()) ++n;
    }
    return n;
  }
  // A click on a tile by its script path: a press and a release.
  void Click(int i) {
    glm::vec2 point;
    std::string why;
    ASSERT_TRUE(engine::EventSystem::ResolveClick(std::string("MainGroup/BottomGroup/") + kTiles[i], point, why))
        << why;
    Tap(point);
    StepFrames(25);
  }
  // The panel's decision after a run, as the earn popup's close leaves things.
  void DecideAfterRun(bool doubled = false) {
    game::PlayerPrefsSystem::SetPlayTimes(game::PlayerPrefsSystem::PlayTimes() + 1);
    System()->GameProgress.HavePlayedOnce = true;
    System()->GameProgress.HaveDoubleEarn = doubled;
    Panel()->ResetWatchAd();
    StepFrames(5);
  }

  ScriptedRewardedVideo* videos = nullptr;
};

TEST_F(BottomGroupTest, ANewPlayerSeesThreeInactiveTilesAtTheirFirstPrices) {
  for (int64_t money : {0, 150}) {  // the first run's grant buys nothing yet
    SCOPED_TRACE(money);
    SetBalance(money);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(kTiles[i]);
      EXPECT_FALSE(Enabled(i));
      EXPECT_EQ(Look(i), std::string("Upgrade_") + kTiles[i] + "_Inactive");
      EXPECT_EQ(Text(i, "Cost"), "175");
      EXPECT_TRUE(Shown(i, "Cost"));
      EXPECT_TRUE(Shown(i, "Coin"));
      EXPECT_FALSE(Shown(i, "WatchAd"));
      EXPECT_EQ(HudObject(Child(i, "Cost"))->GetComponent<engine::Text>()->color, Panel()->ColorInactive);
    }
    EXPECT_EQ(Text(0, "Level"), "Level 1");
    EXPECT_EQ(Text(1, "Level"), "Level 1");
    EXPECT_EQ(Text(2, "Level"), "$5/min");
    EXPECT_EQ(Arrows(), 0);
  }
  // A tap on an inactive tile buys nothing and does not start a run.
  Click(0);
  EXPECT_EQ(Values().JumpLevel(), 1);
  EXPECT_EQ(Balance(), 150);
  EXPECT_EQ(State(), game::eGameStateNow::Idle);
}

TEST_F(BottomGroupTest, BuyingALevelPaysItsPriceAndRefreshesTheTilesAndArrows) {
  SetBalance(175);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Enabled(i)) << kTiles[i];
    EXPECT_EQ(Look(i), std::string("Upgrade_") + kTiles[i]);
  }
  EXPECT_EQ(Arrows(), 3);

  const int soundsBefore = game::MusicSystem::SoundCount();
  Click(0);
  EXPECT_EQ(Values().JumpLevel(), 2);
  EXPECT_EQ(Balance(), 0);
  EXPECT_EQ(Text(0, "Level"), "Level 2");
  EXPECT_EQ(Text(0, "Cost"), "350");
  EXPECT_EQ(game::MusicSystem::LastSound(), game::SoundName::CostMoney);
  EXPECT_GT(game::MusicSystem::SoundCount(), soundsBefore);
  EXPECT_EQ(game::PlayerPrefsSystem::LastLevelUp(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Enabled(i)) << kTiles[i];
  EXPECT_EQ(Arrows(), 0);

  // Each upgrade has its own level, price, rate and last-upgrade mark.
  SetBalance(175 + 175);
  Click(1);
  EXPECT_EQ(Values().JetpackLevel(), 2);
  EXPECT_EQ(game::PlayerPrefsSystem::LastLevelUp(), 2);
  Click(2);
  EXPECT_EQ(Values().OfflineLevel(), 2);
  EXPECT_EQ(Text(2, "Level"), "$6/min");
  EXPECT_EQ(Text(2, "Cost"), "350");
  EXPECT_EQ(game::PlayerPrefsSystem::LastLevelUp(), 3);
  EXPECT_EQ(Balance(), 0);
}

// A level has no maximum, but the largest an int holds cannot grow: at the top a tap buys
// nothing and takes nothing, with a warning, and the other upgrades still sell.
TEST_F(BottomGroupTest, AtTheTopLevelATapBuysNothingAndPaysNothing) {
  const int top = std::numeric_limits<int>::max();
  Values().SetJumpLevel(top);
  Values().SetOfflineLevel(top);
  StepFrames(1);
  EXPECT_EQ(Text(2, "Level"), "$2147483651/min");
  const std::string plenty = "1000000000000000000000";
  Values().SetMoney(BigNumber(plenty));
  StepFrames(25);
  log.Clear();
  Click(0);
  EXPECT_EQ(Values().JumpLevel(), top);
  EXPECT_EQ(Values().Money().ToIntString(), plenty);
  bool warned = false;
  for (const engine::LogLine& line : log.Lines())
    warned |= line.Text.find("is at its top level 2147483647; nothing is bought") != std::string::npos;
  EXPECT_TRUE(warned);
  Click(1);
  EXPECT_EQ(Values().JetpackLevel(), 2);
}

TEST_F(BottomGroupTest, APressShowsThePressedLookWithThePriceLowered) {
  SetBalance(600);
  engine::GameObject* cost = HudObject(Child(0, "Cost"));
  const glm::vec2 at = CentreOf(*Tile(0));
  engine.Step(16667, [&] {
    engine.input().SetMousePosition(at);
    engine.input().SetMouseButton(0, true);
  });
  EXPECT_EQ(Look(0), "Upgrade_Jump_Pressed");
  EXPECT_FLOAT_EQ(cost->transform().localPosition().y, BottomGroup::downY);
  EXPECT_EQ(cost->GetComponent<engine::Text>()->color, Panel()->ColorDown);
  EXPECT_EQ(Values().JumpLevel(), 1);  // bought on the release
  engine.Step(16667, [&] {
    engine.input().SetMousePosition(at);
    engine.input().SetMouseButton(0, false);
  });
  EXPECT_EQ(Values().JumpLevel(), 2);
  StepFrames(25);
  EXPECT_EQ(Look(0), "Upgrade_Jump");  // 425 left: the next level's 350 is affordable
  EXPECT_FLOAT_EQ(cost->transform().localPosition().y, BottomGroup::upY);
  EXPECT_EQ(cost->GetComponent<engine::Text>()->color, engine::Color::White());
}

TEST_F(BottomGroupTest, TheDisplayRollAfterAPurchaseRefreshesTheTilesOnlyOnce) {
  SetBalance(175);
  Click(0);
  // A look set by hand survives the rest of the roll toward the new balance.
  SetBalance(1000);
  Values().SetMoney(BigNumber(static_cast<int64_t>(900)));
  StepFrames(1);
  ASSERT_TRUE(Values().IsRolling());
  Panel()->SetJetpackSprite(true, true);
  StepFrames(25);
  EXPECT_FALSE(Values().IsRolling());
  EXPECT_EQ(Look(1), "Upgrade_Jetpack_Pressed");
}

TEST_F(BottomGroupTest, TheFreeOfferRotatesOverRunsAndNeverRepeats) {
  // Random draws at or above 1 %: no Offline offer.
  engine.Rng().Seed(1);
  const struct {
    int64_t money;
    bool doubled;
    Free offer;
    int shown;  // the tile in the offer look, -1 for none
  } runs[] = {
      {0, false, Free::None, -1},                // run 1: too early
      {0, false, Free::None, -1},                // run 2
      {0, false, Free::ActiveJump, 0},           // run 3: Jump first
      {0, false, Free::ActiveJetPack, 1},        // then Jetpack
      {0, false, Free::ActiveJump, 0},           // and back
      {0, true, Free::None, -1},                 // a multiplied earning: nothing
      {0, false, Free::ActiveJump, 0},           // offers start again
      {200, false, Free::None, -1},              // after Jump, Jetpack is affordable: nothing
      {200, false, Free::None, -1},              // nothing unaffordable but Offline
  };
  int runNumber = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(++runNumber);
    if (run.money == 200) {
      // Jump and Jetpack affordable; Offline too: the 1 % case never finds it unaffordable.
      SetBalance(run.money);
    }
    // Draws that never fall under 1 %.
    while (true) {
      engine::RandomSource probe = engine.Rng();
      if (probe.Value() >= BottomGroup::ActiveOfflineButton) break;
      (void)engine.Rng().Value();
    }
    DecideAfterRun(run.doubled);
    EXPECT_EQ(Panel()->ActiveFreeNow, run.offer);
    EXPECT_EQ(Panel()->ActiveFreeLast, run.offer);
    EXPECT_FALSE(System()->GameProgress.HavePlayedOnce);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(kTiles[i]);
      const bool offered = i == run.shown;
      EXPECT_EQ(Shown(i, "WatchAd"), offered);
      EXPECT_EQ(Shown(i, "Cost"), !offered);
      EXPECT_EQ(Enabled(i), offered || run.money >= 175);
    }
  }
}

TEST_F(BottomGroupTest, TheRareOfflineOfferComesFromTheSeededDraw) {
  // A seed whose first draw falls under 1 %.
  uint64_t seed = 0;
  while (engine::RandomSource(seed).Value() >= BottomGroup::ActiveOfflineButton) ++seed;
  game::PlayerPrefsSystem::SetPlayTimes(5);
  engine.Rng().Seed(seed);
  DecideAfterRun();
  EXPECT_EQ(Panel()->ActiveFreeNow, Free::ActiveOffline);
  EXPECT_TRUE(Shown(2, "WatchAd"));
  EXPECT_TRUE(Enabled(2));
  // Never twice in a row: the same draw next time offers Jump.
  engine.Rng().Seed(seed);
  DecideAfterRun();
  EXPECT_EQ(Panel()->ActiveFreeNow, Free::ActiveJump);
}

TEST_F(BottomGroupTest, AnOfferSurvivesMoneyChangesUntilTheNextRunEnds) {
  game::PlayerPrefsSystem::SetPlayTimes(5);
  engine.Rng().Seed(1);
  DecideAfterRun();
  ASSERT_EQ(Panel()->ActiveFreeNow, Free::ActiveJump);
  // A new balance that buys nothing keeps the offer in place.
  SetBalance(100);
  EXPECT_TRUE(Shown(0, "WatchAd"));
  EXPECT_TRUE(Enabled(0));
  // A run earning nothing, its popup open (money unchanged), then a multiplied-earning
  // decision: no tile stays in the offer look.
  System()->GameProgress.HavePlayedOnce = true;
  SetBalance(120);
  EXPECT_FALSE(Shown(0, "WatchAd"));
  DecideAfterRun(true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Shown(i, "WatchAd")) << kTiles[i];
    EXPECT_TRUE(Shown(i, "Cost")) << kTiles[i];
    EXPECT_FALSE(Enabled(i)) << kTiles[i];
  }
}

TEST_F(BottomGroupTest, AFreeUpgradeComesWithAWatchedVideo) {
  game::PlayerPrefsSystem::SetPlayTimes(5);
  engine.Rng().Seed(1);
  SetBalance(100);
  DecideAfterRun();
  ASSERT_EQ(Panel()->ActiveFreeNow, Free::ActiveJump);
  Click(0);
  ASSERT_TRUE(StepUntil([&] { return !videos->Ads.empty() && videos->Latest().Shows == 1; }, 20));
  // Not watched yet: nothing granted, the offer stays.
  EXPECT_EQ(Values().JumpLevel(), 1);
  EXPECT_EQ(Panel()->ActiveFreeNow, Free::ActiveJump);
  videos->WatchToTheEnd();
  StepFrames(3);
  EXPECT_EQ(Values().JumpLevel(), 2);
  EXPECT_EQ(Balance(), 100);
  EXPECT_EQ(Panel()->ActiveFreeNow, Free::None);
  EXPECT_THAT(game::AnalyticsSystem::Events(),
              ElementsAre("WatchAds_FreeUpgrade_ActiveJump", "FinishAds_FreeUpgrade_ActiveJump"));
  EXPECT_FALSE(Shown(0, "WatchAd"));
  EXPECT_EQ(Text(0, "Cost"), "350");
  EXPECT_FALSE(Enabled(0));
  // The granted upgrade is not offered at the next decision.
  DecideAfterRun();
  EXPECT_EQ(Panel()->ActiveFreeNow, Free::ActiveJetPack);
}

TEST_F(BottomGroupTest, TheDevelopmentHostGrantsAFreeUpgradeAtOnce) {
  engine::AppInfo editor = engine::Application::Info();
  editor.IsEditor = true;
  engine::Application::SetInfo(editor);
  game::PlayerPrefsSystem::SetPlayTimes(5);
  engine.Rng().Seed(1);
  DecideAfterRun();
  ASSERT_EQ(Panel()->ActiveFreeNow, Free::ActiveJump);
  Panel()->DoJumpLevel();
  EXPECT_EQ(Values().JumpLevel(), 2);
  EXPECT_EQ(Balance(), 0);
  EXPECT_THAT(game::AnalyticsSystem::Events(),
              ElementsAre("WatchAds_FreeUpgrade_ActiveJump", "FinishAds_FreeUpgrade_ActiveJump"));
  for (const auto& ad : videos->Ads) EXPECT_EQ(ad->Shows, 0);
}

TEST_F(BottomGroupTest, ArrowRequestsWhileOneLoadsLeaveOneArrow) {
  BottomGroup* panel = Panel();
  panel->ShowJumpArrow(true);
  panel->ShowJumpArrow(true);
  StepFrames(5);
  EXPECT_EQ(Arrows(), 1);
  // Taken away and back before the load lands: still one.
  panel->ShowJumpArrow(false);
  panel->ShowJumpArrow(true);
  panel->ShowJumpArrow(false);
  panel->ShowJumpArrow(true);
  StepFrames(5);
  EXPECT_EQ(Arrows(), 1);
  ASSERT_TRUE(panel->JumpArrow);
  EXPECT_EQ(panel->JumpArrow->transform().localPosition(), Tile(0)->transform().localPosition());
  // Asked away while the first load is under way: none stays.
  panel->ShowJetpackArrow(true);
  panel->ShowJetpackArrow(false);
  StepFrames(5);
  EXPECT_FALSE(panel->JetpackArrow);
  EXPECT_EQ(Arrows(), 1);
}

TEST_F(BottomGroupTest, TheTilesAndTheirArrowsTakeTheLayoutsHeight) {
  SetBalance(175);
  ASSERT_EQ(Arrows(), 3);
  const game::DpiValue tall = game::DpiSystem::DpiValues().at(game::eDPI::DPI_195_90);
  Panel()->UpdateDPI(tall);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kTiles[i]);
    const glm::vec3 at = Tile(i)->transform().localPosition();
    EXPECT_FLOAT_EQ(at.y, tall.LevelUpButtonsY);
    engine::GameObject* arrow = (i == 0 ? Panel()->JumpArrow : i == 1 ? Panel()->JetpackArrow : Panel()->OfflineArrow).Get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->transform().localPosition(), at);
  }
  // x stays: the tiles keep their columns.
  EXPECT_LT(Tile(0)->transform().localPosition().x, Tile(1)->transform().localPosition().x);
}

}  // namespace
}  // namespace hud_test
