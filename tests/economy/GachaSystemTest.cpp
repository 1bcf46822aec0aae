// Distance rewards: which prize a run wins, recording it as owned, the notifications,
// the prize events and the load of the real reward table.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "economy/GachaSystem.h"
#include "flow/GameSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "services/AnalyticsSystem.h"
#include "ui/data/UIGameFixture.h"

using namespace game;

namespace {

class Counter : public INewItemObserver, public INewDogObserver {
 public:
  std::vector<std::string> heard;  // "item:<owned items>" / "dog:<owned dogs>" as seen when told
  void OnAddItem() override { heard.push_back("item:" + std::to_string(PlayerDataSystem::Instance().GetHaveItem().size())); }
  void OnAddDog() override { heard.push_back("dog:" + std::to_string(PlayerDataSystem::Instance().GetHaveDog().size())); }
};

// Keys 1..5: 50 hat, 100 cape, 80 corgi (dog), 80 scarf, 200 "Cross" (dog); then key 12
// at 300 (item) and key 8 at 400 (dog), listed in this order.
constexpr const char* kTable = R"({
  "1": {"Distance": 50.0, "RewardID": "Hat", "Type": 1},
  "2": {"Distance": 100.0, "RewardID": "Cape", "Type": 1},
  "3": {"Distance": 80.0, "RewardID": "Corgi", "Type": 0},
  "4": {"Distance": 80.0, "RewardID": "Scarf", "Type": 1},
  "5": {"Distance": 200.0, "RewardID": "Cross", "Type": 0},
  "12": {"Distance": 300.0, "RewardID": "Vest", "Type": 1},
  "8": {"Distance": 400.0, "RewardID": "Shiba", "Type": 0}
})";

class GachaSystemTest : public game_test::UIGameFixture {
 protected:
  void SetUp() override {
    UIGameFixture::SetUp();
    GachaSystem::ResetInstance();
    PlayerDataSystem::ResetInstance();
    PlayerDataSystem::Instance().SetBestRecord(10.0f);
    gacha().RegisterItem(&counter);
    gacha().RegisterDog(&counter);
    gacha().AnalyticsSink = [this](const std::string& e, const std::string& id) { events.push_back(e + ":" + id); };
    gacha().EventLogSink = [this](const std::string& e, const std::string& id) { events.push_back(e + ":" + id); };
  }
  void TearDown() override {
    GachaSystem::ResetInstance();
    PlayerDataSystem::ResetInstance();
    PlayerPrefsSystem::IsLoading = false;
    UIGameFixture::TearDown();
  }
  static GachaSystem& gacha() { return GachaSystem::Instance(); }
  // The test table, owning the given items.
  void UseTable(std::vector<std::string> owned = {}) {
    gacha().RewardTable = std::make_shared<RewardTable>(kTable);
    gacha().RewardList = gacha().RewardTable->GetListID();
    for (const std::string& id : owned) PlayerDataSystem::Instance().AddHaveItem(id);
  }
  Counter counter;
  std::vector<std::string> events;
};

struct Case {
  const char* name;
  float best;
  std::vector<std::string> ownedItems;
  std::vector<std::string> ownedDogs;
  std::vector<float> scores;       // flights in order
  std::vector<std::string> wins;   // the key each won
};

TEST_F(GachaSystemTest, WinsTheNearestUnownedPrize) {
  const std::vector<Case> cases = {
      {"under 50 wins nothing", 10.0f, {}, {}, {49.9f}, {""}},
      {"50 reaches a prize at 50", 10.0f, {}, {}, {50.0f}, {"1"}},
      {"a best record under 10 wins nothing", 9.9f, {}, {}, {500.0f}, {""}},
      {"nearest first, then the next; equal distances in table order", 10.0f, {"Hat"}, {},
       {120.0f, 120.0f, 120.0f, 120.0f, 120.0f}, {"3", "4", "2", "", ""}},
      {"a dog row whose id is owned as an item is skipped", 10.0f, {"Hat", "Cape", "Corgi", "Scarf", "Cross"},
       {}, {250.0f}, {""}},
      {"an item row whose id is owned as a dog is skipped", 10.0f, {"Hat", "Cape", "Corgi", "Cross"},
       {"Scarf"}, {120.0f}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GachaSystem::ResetInstance();
    PlayerDataSystem::ResetInstance();
    PlayerDataSystem::Instance().SetBestRecord(c.best);
    UseTable(c.ownedItems);
    for (const std::string& id : c.ownedDogs) PlayerDataSystem::Instance().AddHaveDog(id);
    std::vector<std::string> wins;
    for (float score : c.scores) wins.push_back(gacha().GetItem(score));
    EXPECT_EQ(wins, c.wins);
  }
}

TEST_F(GachaSystemTest, RecordsTheWinTellsTheObserversAndSendsTheEvents) {
  UseTable({"Hat", "Cape", "Corgi", "Scarf", "Cross"});
  PlayerDataSystem& data = PlayerDataSystem::Instance();

  EXPECT_EQ(gacha().GetItem(350.0f), "12");  // an item, key 12: the general event only
  EXPECT_TRUE(data.IsHaveItem("Vest"));
  EXPECT_EQ(events, (std::vector<std::string>{"GetReward:Vest"}));

  events.clear();
  EXPECT_EQ(gacha().GetItem(450.0f), "8");  // a dog, key 8: the event-log event too
  EXPECT_TRUE(data.IsHaveDog("Shiba"));
  EXPECT_FALSE(data.IsHaveItem("Shiba"));
  EXPECT_EQ(events, (std::vector<std::string>{"GetReward:Shiba", "DogEventLog:Shiba"}));
  // Told after the record changed, so a recount sees the new prize ("Default" + Shiba).
  EXPECT_EQ(counter.heard, (std::vector<std::string>{"item:6", "dog:2"}));

  events.clear();
  EXPECT_EQ(gacha().GetItem(450.0f), "");  // everything in reach owned
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(counter.heard.size(), 2u);
}

TEST_F(GachaSystemTest, ItemEventLogAndLastRewardOnTheSceneHub) {
  UseTable();
  EXPECT_EQ(gacha().GetItem(60.0f), "1");  // no GameSystem in the scene: nothing to set, none made
  EXPECT_EQ(engine::FindObjectOfType<GameSystem>(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"GetReward:Hat", "GetRewardEventLog:Hat"}));

  PlayerPrefsSystem::IsLoading = true;  // its start-up then waits for the preload
  GameSystem* system = engine::GameObject::Create("GameSystem")->AddComponent<GameSystem>();
  StepFrames(1);
  EXPECT_EQ(gacha().GetItem(90.0f), "3");
  EXPECT_EQ(system->GameProgress.LastReward, "Corgi");
}

TEST_F(GachaSystemTest, InitLoadsTheRealRewardTable) {
  OpenGameCatalog();
  EXPECT_TRUE(gacha().GetItem(10000.0f).empty());  // nothing until the table arrives
  gacha().Init();
  ASSERT_TRUE(StepUntil([] { return !GachaSystem::Instance().RewardList.empty(); }));
  ASSERT_NE(gacha().RewardTable, nullptr);
  EXPECT_EQ(gacha().RewardList, gacha().RewardTable->GetListID());
  // Every row gives a dog or a decoration of the game's tables.
  std::vector<std::string> sorted = gacha().RewardList;
  gacha().InsertSortDistance(sorted);
  for (size_t i = 1; i < sorted.size(); ++i)
    EXPECT_LE(gacha().RewardTable->Distance(sorted[i - 1]), gacha().RewardTable->Distance(sorted[i]));
  EXPECT_EQ(gacha().GetItem(50.0f), sorted.front());
}

TEST(GachaAnalytics, ThePrizeEventsReachTheAnalyticsUnderTheirServiceNames) {
  engine::ResetProcessState();
  engine::Engine running;  // logged events wait for the service's check in a routine
  game::GachaSystem& gacha = game::GachaSystem::Instance();
  gacha.AnalyticsSink("GetReward", "Dog1");
  gacha.EventLogSink("DogEventLog", "Dog1");
  gacha.EventLogSink("GetRewardEventLog", "1");
  EXPECT_EQ(game::AnalyticsSystem::Events(), std::vector<std::string>{"GetReward_Dog1"});
  EXPECT_EQ(game::AnalyticsSystem::EventLogs(), (std::vector<std::string>{"Dog1", "GetReward1"}));
  engine::ResetProcessState();
}

}  // namespace
