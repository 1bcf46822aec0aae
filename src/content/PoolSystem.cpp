/*
 * Moves instances between two records: a queue of idle handles for each name, and a map from the
 * identity of a handed-out object to its name. A request drops dead handles, then takes the front
 * of the queue or awaits a load that records the new instance in the map. Recover reads the name
 * back from the map, so an object missing there joins no queue. The load tasks look the pool up
 * again after they suspend, because it can be destroyed meanwhile.
 */
#include "content/PoolSystem.h"

#include <fmt/format.h>

#include <stdexcept>

#include "content/ResourceStation.h"
#include "platform/core/Log.h"

namespace game {

using engine::GameObject;
using engine::Handle;
using engine::Task;
using engine::Transform;

uint64_t PoolSystem::Identity(const GameObject& go) {
  // The slot fills the high 32 bits and the generation the low ones: slot 3 with generation 5
  // gives 0x300000005.
  return (static_cast<uint64_t>(go.SlotIndex()) << 32) | go.SlotGeneration();
}

Task<Handle<GameObject>> PoolSystem::GetInstance(eBundle bundle, std::string objName, std::string extension,
                                                 Handle<Transform> parent) {
  return GetIn(Handle<PoolSystem>(this), bundle, std::move(objName), std::move(extension), parent);
}

Task<Handle<GameObject>> PoolSystem::NewLoad(eBundle bundle, std::string objName, std::string extension,
                                             Handle<Transform> parent) {
  return NewLoadIn(Handle<PoolSystem>(this), bundle, std::move(objName), std::move(extension), parent);
}

Task<Handle<GameObject>> PoolSystem::GetIn(Handle<PoolSystem> self, eBundle bundle, std::string objName,
                                           std::string extension, Handle<Transform> parent) {
  PoolSystem* pool = self.Get();
  if (!pool) throw std::runtime_error(fmt::format("PoolSystem: the pool is gone (asked for {})", objName));
  // The name's list exists from its first request on.
  Instances& idle = pool->pools[objName];
  // Objects destroyed while idle leave null handles behind. They go first, so that the empty test
  // below counts usable instances only.
  std::erase_if(idle, [](const Handle<GameObject>& h) { return h.IsNull(); });
  if (idle.empty()) {
    Task<Handle<GameObject>> load = NewLoadIn(self, bundle, std::move(objName), std::move(extension), parent);
    co_return co_await load;
  }
  // Nothing suspends between the test above and this call, so the list still has an entry to take.
  co_return pool->TakeOut(objName, parent);
}

Task<Handle<GameObject>> PoolSystem::NewLoadIn(Handle<PoolSystem> self, eBundle bundle, std::string objName,
                                               std::string extension, Handle<Transform> parent) {
  Task<Handle<GameObject>> load = ResourceStation::LoadInstance(bundle, objName, std::move(extension), parent);
  const Handle<GameObject> go = co_await load;
  // A pool destroyed meanwhile (its scene ended) has nothing to record the instance in.
  if (PoolSystem* pool = self.Get()) pool->outer[Identity(*go)] = std::move(objName);
  co_return go;
}

Handle<GameObject> PoolSystem::TakeOut(const std::string& objName, Handle<Transform> parent) {
  const auto list = pools.find(objName);
  if (list != pools.end()) std::erase_if(list->second, [](const Handle<GameObject>& h) { return h.IsNull(); });
  if (list == pools.end() || list->second.empty()) {
    throw std::logic_error(fmt::format("PoolSystem: no idle {} to take out", objName));
  }
  GameObject* go = list->second.front().Get();
  // ResolveParent can throw, so it runs before the queue changes: on failure the instance stays
  // idle and can be taken later.
  go->transform().SetParent(ResolveParent(parent, objName), true);
  list->second.pop_front();
  outer[Identity(*go)] = objName;
  go->SetActive(true);
  return go;
}

void PoolSystem::Recover(Handle<GameObject> instance) {
  GameObject* go = instance.Get();
  if (!go) {
    engine::Log::Error("revover is not exist!!!");
    return;
  }
  if (const auto it = outer.find(Identity(*go)); it != outer.end()) {
    // The name is moved out first because the erase destroys the map entry that holds it.
    const std::string objName = std::move(it->second);
    outer.erase(it);
    go->transform().SetParent(&transform(), true);
    pools[objName].push_back(instance);
  } else {
    engine::Log::Error("{0} does not belong pool object", go->name);
  }
  go->SetActive(false);
}

const PoolSystem::Instances* PoolSystem::IdleList(std::string_view objName) const {
  const auto it = pools.find(std::string(objName));
  return it == pools.end() ? nullptr : &it->second;
}

}  // namespace game
