#pragma once
// The object pool: hands out instances by name, making new ones from templates through
// the resource station only when no idle instance of that name exists, and takes them
// back deactivated for reuse. Idle instances are inactive children of the pool's own
// object, oldest first; handed-out ones are listed with the name they were asked for.
// Lists are keyed by the name alone, so files of the same name in two categories share
// one list. Nothing is ever destroyed and there is no capacity limit.
//
// A scene component singleton: PoolSystem::Instance() finds the scene's pool or makes
// one. The awaitables refer to the pool by handle, so a pool destroyed during a load
// never dangles.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "content/eBundle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"

namespace game {

class PoolSystem final : public engine::SingletonMono<PoolSystem> {
 public:
  // The game scene holds no pool: the first Instance() makes it, as intended.
  static constexpr bool kMadeOnDemand = true;
  using Instances = std::deque<engine::Handle<engine::GameObject>>;

  // The oldest idle instance of objName, moved under parent (empty: the scene root)
  // keeping its world placement and activated; else a new one (NewLoad). bundle and
  // extension are used only to make a new one. Faults when the template does not resolve.
  engine::Task<engine::Handle<engine::GameObject>> GetInstance(eBundle bundle, std::string objName,
                                                               std::string extension,
                                                               engine::Handle<engine::Transform> parent = {});
  // The same, yielding the instance's T (empty when it has none).
  template <class T>
  engine::Task<engine::Handle<T>> Get(eBundle bundle, std::string objName, std::string extension,
                                      engine::Handle<engine::Transform> parent = {}) {
    return GetAs<T>(engine::Handle<PoolSystem>(this), bundle, std::move(objName), std::move(extension), parent);
  }

  // A new instance (ResourceStation::LoadInstance: the template's local placement under
  // parent), recorded as handed out under objName.
  engine::Task<engine::Handle<engine::GameObject>> NewLoad(eBundle bundle, std::string objName, std::string extension,
                                                           engine::Handle<engine::Transform> parent = {});
  template <class T>
  engine::Task<engine::Handle<T>> NewLoad(eBundle bundle, std::string objName, std::string extension,
                                          engine::Handle<engine::Transform> parent = {}) {
    return NewLoadAs<T>(engine::Handle<PoolSystem>(this), bundle, std::move(objName), std::move(extension), parent);
  }

  // Takes the oldest idle instance of objName at once, as GetInstance does. Throws
  // std::logic_error when there is none: the caller makes sure there is.
  engine::Handle<engine::GameObject> TakeOut(const std::string& objName, engine::Handle<engine::Transform> parent = {});
  template <class T>
  engine::Handle<T> TakeOut(const std::string& objName, engine::Handle<engine::Transform> parent = {}) {
    engine::GameObject* go = TakeOut(objName, parent).Get();
    return engine::Handle<T>(go ? go->GetComponent<T>() : nullptr);
  }

  // Returns a handed-out instance: under the pool's object keeping its world placement,
  // at the end of its name's list, inactive. None logs "revover is not exist!!!"; an
  // instance the pool has not handed out (or has already taken back) logs "{0} does not
  // belong pool object" and is only deactivated.
  void Recover(engine::Handle<engine::GameObject> instance);

  // The idle instances of a name, oldest first; null before the name's first request.
  const Instances* IdleList(std::string_view objName) const;
  // How many instances are handed out now.
  size_t HandedOutCount() const { return outer.size(); }

 private:
  // Unique per live object: its slot and that slot's generation.
  static uint64_t Identity(const engine::GameObject& go);

  static engine::Task<engine::Handle<engine::GameObject>> GetIn(engine::Handle<PoolSystem> self, eBundle bundle,
                                                                std::string objName, std::string extension,
                                                                engine::Handle<engine::Transform> parent);
  static engine::Task<engine::Handle<engine::GameObject>> NewLoadIn(engine::Handle<PoolSystem> self, eBundle bundle,
                                                                    std::string objName, std::string extension,
                                                                    engine::Handle<engine::Transform> parent);
  template <class T>
  static engine::Task<engine::Handle<T>> GetAs(engine::Handle<PoolSystem> self, eBundle bundle, std::string objName,
                                               std::string extension, engine::Handle<engine::Transform> parent) {
    engine::Task<engine::Handle<engine::GameObject>> get =
        GetIn(self, bundle, std::move(objName), std::move(extension), parent);
    const engine::Handle<engine::GameObject> go = co_await get;
    co_return engine::Handle<T>(go ? go->GetComponent<T>() : nullptr);
  }
  template <class T>
  static engine::Task<engine::Handle<T>> NewLoadAs(engine::Handle<PoolSystem> self, eBundle bundle, std::string objName,
                                                   std::string extension, engine::Handle<engine::Transform> parent) {
    engine::Task<engine::Handle<engine::GameObject>> load =
        NewLoadIn(self, bundle, std::move(objName), std::move(extension), parent);
    const engine::Handle<engine::GameObject> go = co_await load;
    co_return engine::Handle<T>(go ? go->GetComponent<T>() : nullptr);
  }

  // Idle instances by object name, oldest first.
  std::unordered_map<std::string, Instances> pools;
  // Handed-out instances (by Identity) with the name they were requested under.
  std::unordered_map<uint64_t, std::string> outer;
};

}  // namespace game
