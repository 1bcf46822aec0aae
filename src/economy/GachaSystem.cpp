/*
 * Chooses the reward a score earns and records it. Init starts a routine that loads the reward
 * table; until that has arrived, GetItem gives nothing. GetItem then picks the unowned row with
 * the shortest distance within the score, stores it in the player data, tells the item or dog
 * observers and reports to the two sinks. The sinks are replaceable callables, set by the
 * constructor to send analytics.
 */
#include "economy/GachaSystem.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include <fmt/format.h>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "flow/GameSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "content/ResourceStation.h"
#include "platform/core/Engine.h"
#include "platform/core/FindObjects.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "services/AnalyticsSystem.h"

namespace game {

GachaSystem::GachaSystem()
    : AnalyticsSink([](const std::string& /*event*/, const std::string& id) {
        // The id is captured by copy, so the callback does not depend on the caller's string
        // whenever it runs.
        AnalyticsSystem::SendAnalytics([id] { AnalyticsSystem::GetReward(id); });
      }),
      EventLogSink([](const std::string& event, const std::string& id) {
        if (event == "DogEventLog") {
          AnalyticsSystem::SendEventLogAnalytics([id] { AnalyticsSystem::DogEventLog(id); });
        } else {
          AnalyticsSystem::SendEventLogAnalytics([id] { AnalyticsSystem::GetRewardEventLog(id); });
        }
      }) {}
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* o) {
  // Null and repeated registrations are ignored, so an observer is told once in a round.
  if (o && std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
}

// Tells each observer still listed; a copy, so one may register or unregister while
// it is told (one unregistered meanwhile is not told).
template <class T, class Call>
void Tell(const std::vector<T*>& list, Call call) {
  const std::vector<T*> observers = list;
  for (T* o : observers) {
    // The search compares pointers only, so an observer that has unregistered is skipped without
    // being dereferenced. One registered during the round waits for the next.
    if (std::find(list.begin(), list.end(), o) != list.end()) call(*o);
  }
}

// The key as a whole number; 0 when it is not one.
int KeyNumber(const std::string& key) {
  int n = 0;
  const char* end = key.data() + key.size();
  const auto [at, ec] = std::from_chars(key.data(), end, n);
  // The whole key must be used up: "12" gives 12, while "12a", an empty key and an overflowing one
  // give 0.
  return (ec == std::errc() && at == end) ? n : 0;
}

constexpr float kLeastScore = 50.0f;
constexpr float kLeastBestRecord = 10.0f;
constexpr int kLastEventLogKey = 8;

}  // namespace

void GachaSystem::Init() {
  if (!engine::Engine::HasCurrent()) {
    engine::Log::Error("GachaSystem.Init with no engine running: no reward table");
    return;
  }
  engine::StartRoutine(LoadRewardTable(), "GachaSystem.Init");
}

engine::Task<void> GachaSystem::LoadRewardTable() {
  std::shared_ptr<game::RewardTable> table;
  try {
    // Both starting the load and awaiting it stand inside the try, so a failure in either is
    // logged and leaves RewardTable as it was.
    engine::Task<std::shared_ptr<game::RewardTable>> load = ResourceStation::LoadJson<game::RewardTable>();
    table = co_await load;
  } catch (const std::exception& e) {
    engine::Log::Error("GachaSystem: the reward table did not load: {}", e.what());
    co_return;
  }
  // The singleton may have been reset while the table was on its way.
  if (!table || !HasInstance()) co_return;
  // The instance is looked up after the await, so no reference to it is held while the load is
  // suspended.
  GachaSystem& self = Instance();
  self.RewardTable = table;
  self.RewardList = table->GetListID();
}

// A stable insertion sort in place, shortest distance first: 300, 100, 200 becomes 100, 200, 300.
// Equal distances keep their order, and without a table all count as 0, so nothing moves.
std::vector<std::string>& GachaSystem::InsertSortDistance(std::vector<std::string>& list) const {
  auto distance = [this](const std::string& id) { return RewardTable ? RewardTable->Distance(id) : 0.0f; };
  for (size_t i = 1; i < list.size(); ++i) {
    std::string key = std::move(list[i]);
    const float d = distance(key);
    size_t j = i;
    for (; j > 0 && distance(list[j - 1]) > d; --j) list[j] = std::move(list[j - 1]);
    list[j] = std::move(key);
  }
  return list;
}

// Returns the key of the winning row, not the reward's id, or "" when nothing is won.
std::string GachaSystem::GetItem(float score) {
  if (score < kLeastScore) return "";
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  if (data.GetBestRecord() < kLeastBestRecord) return "";
  if (!RewardTable) return "";

  std::vector<std::string> candidates;
  for (const std::string& key : RewardList) {
    // A row whose distance equals the score still qualifies.
    if (RewardTable->Distance(key) > score) continue;
    const std::string id = RewardTable->RewardID(key);
    // Owned under either kind counts, whatever the row's kind.
    if (data.IsHaveItem(id) || data.IsHaveDog(id)) continue;
    candidates.push_back(key);
  }
  if (candidates.empty()) return "";

  // On equal distances the row that comes first in RewardList wins.
  const std::string winner = InsertSortDistance(candidates).front();
  const int n = KeyNumber(winner);
  const uint8_t type = RewardTable->Type(winner);
  const std::string id = RewardTable->RewardID(winner);

  // The in-memory progress lives on the scene hub; a scene without one has none to set.
  if (GameSystem* system = engine::FindObjectOfType<GameSystem>()) system->GameProgress.LastReward = id;

  const bool item = type == static_cast<uint8_t>(eRewardType::Item);
  if (item) {
    // Stored before the notification, so observers that read the player data find the new item
    // there.
    data.AddHaveItem(id);
    NotifyItem();
  } else if (type == static_cast<uint8_t>(eRewardType::Dog)) {
    data.AddHaveDog(id);
    NotifyDog();
  }
  if (AnalyticsSink) AnalyticsSink("GetReward", id);
  // A key that is not a number counts as 0 and so passes this limit.
  if (n <= kLastEventLogKey && EventLogSink) {
    if (item) {
      EventLogSink("GetRewardEventLog", id);
    } else if (type == static_cast<uint8_t>(eRewardType::Dog)) {
      EventLogSink("DogEventLog", id);
    }
  }
  return winner;
}

void GachaSystem::RegisterItem(INewItemObserver* observer) { AddOnce(ItemObservers, observer); }

void GachaSystem::UnRegisterItem(INewItemObserver* observer) { std::erase(ItemObservers, observer); }

void GachaSystem::NotifyItem() {
  Tell(ItemObservers, [](INewItemObserver& o) { o.OnAddItem(); });
}

void GachaSystem::RegisterDog(INewDogObserver* observer) { AddOnce(DogObservers, observer); }

void GachaSystem::UnRegisterDog(INewDogObserver* observer) { std::erase(DogObservers, observer); }

void GachaSystem::NotifyDog() {
  Tell(DogObservers, [](INewDogObserver& o) { o.OnAddDog(); });
}

std::string GachaSystem::CollectionText(const ItemTable& items, const DogTable& dogs) {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  // One is left out of both counts: 3 items and 2 dogs owned out of 20 and 10 read "4/29". The sum
  // is made signed before the subtraction, so an empty collection cannot wrap round to a huge
  // number.
  const long long owned = static_cast<long long>(data.GetHaveItem().size() + data.GetHaveDog().size()) - 1;
  const long long total = static_cast<long long>(items.Count() + dogs.Count()) - 1;
  return fmt::format("{0}/{1}", owned, total);
}

}  // namespace game
