#pragma once
// The rewards of long runs: which reward a distance wins, and handing it out (new dogs
// and decorations). Observers hear of every new item and dog.
//
// For now it holds the two observer lists and tells them; choosing and recording the
// reward (GetItem, the reward table) comes with the rewards work, which calls
// NotifyItem / NotifyDog once it has added a prize to the save record.
#include <vector>

#include "platform/core/Singleton.h"

namespace game {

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
  void Init() {}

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
  GachaSystem() = default;

  std::vector<INewItemObserver*> ItemObservers;
  std::vector<INewDogObserver*> DogObservers;
};

}  // namespace game
