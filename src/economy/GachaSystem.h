#pragma once
// The rewards of long runs: which reward a distance wins, and handing it out (new dogs
// and decorations). Observers hear of every new item and dog.
//
// Not random despite the name: a run wins the nearest-distance prize it reaches that the
// player does not own yet, at most once per player (ownership lives in the save record).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/RewardTable.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"

namespace game {

class DogTable;
class ItemTable;

// What a reward row gives (RewardData::Type).
enum class eRewardType : uint8_t { Dog = 0, Item = 1 };

class INewItemObserver {
 public:
  virtual ~INewItemObserver() = default;
  virtual void OnAddItem() = 0;
};

class INewDogObserver {
 public:
  virtual ~INewDogObserver() = default;
  virtual void OnAddDog() = 0;
};

class INewItemSubject {
 public:
  virtual ~INewItemSubject() = default;
  virtual void RegisterItem(INewItemObserver* observer) = 0;
  virtual void UnRegisterItem(INewItemObserver* observer) = 0;
  virtual void NotifyItem() = 0;
};

class INewDogSubject {
 public:
  virtual ~INewDogSubject() = default;
  virtual void RegisterDog(INewDogObserver* observer) = 0;
  virtual void UnRegisterDog(INewDogObserver* observer) = 0;
  virtual void NotifyDog() = 0;
};

// Observers are kept in registration order, each once, and told in that order. The
// lists hold plain pointers: a scene component unregisters before it goes (the
// singleton outlives every scene).
class GachaSystem final : public engine::Singleton<GachaSystem>, public INewItemSubject, public INewDogSubject {
 public:
  // The reward table; null until Init's load has arrived (GetItem wins nothing till then).
  std::shared_ptr<game::RewardTable> RewardTable;
  // Every reward key in table order.
  std::vector<std::string> RewardList;

  // Starts loading the reward table (a routine on the current engine); returns at once.
  void Init();
  // The load itself, for a caller that awaits it.
  static engine::Task<void> LoadRewardTable();

  // The reward key a run of this score wins, recorded as owned and announced; "" for
  // nothing (score under 50, a best record under 10, or every prize in reach owned).
  std::string GetItem(float score);
  // Insertion sort by ascending Distance; equal distances keep their order.
  std::vector<std::string>& InsertSortDistance(std::vector<std::string>& list) const;

  // The collection as its counters show it, "owned/total": the decorations and dogs the
  // player owns of all the tables hold, the starting dog that everyone has counted on
  // neither side.
  static std::string CollectionText(const ItemTable& items, const DogTable& dogs);

  // Where the prize events go: (event, reward id) on the general channel and on the
  // event-log channel; by default to AnalyticsSystem under the names the analytics
  // services know ("GetReward_<id>"; "GetReward<id>" or the dog id). Empty sends nothing.
  std::function<void(const std::string&, const std::string&)> AnalyticsSink;
  std::function<void(const std::string&, const std::string&)> EventLogSink;

  void RegisterItem(INewItemObserver* observer) override;
  void UnRegisterItem(INewItemObserver* observer) override;
  void NotifyItem() override;
  void RegisterDog(INewDogObserver* observer) override;
  void UnRegisterDog(INewDogObserver* observer) override;
  void NotifyDog() override;

  const std::vector<INewItemObserver*>& ItemObserverList() const { return ItemObservers; }
  const std::vector<INewDogObserver*>& DogObserverList() const { return DogObservers; }

 private:
  friend class engine::Singleton<GachaSystem>;
  GachaSystem();

  std::vector<INewItemObserver*> ItemObservers;
  std::vector<INewDogObserver*> DogObservers;
};

}  // namespace game
