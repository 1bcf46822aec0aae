#include "economy/GachaSystem.h"

#include <algorithm>

namespace game {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* o) {
  if (o && std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
}

// Tells each observer still listed; a copy, so one may register or unregister while
// it is told (one unregistered meanwhile is not told).
template <class T, class Call>
void Tell(const std::vector<T*>& list, Call call) {
  const std::vector<T*> observers = list;
  for (T* o : observers) {
    if (std::find(list.begin(), list.end(), o) != list.end()) call(*o);
  }
}

}  // namespace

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

}  // namespace game
