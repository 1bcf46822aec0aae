/*
 * Start hands the address to a coroutine, which asks the asset store for the template, suspends
 * until the load ends, then instantiates it under this transform, records it in instance and plays
 * the named Animator state.
 */
#include "platform/assets/TemplateSpawner.h"

#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"

namespace engine {

void TemplateSpawner::Start() {
  if (templateAddress.empty()) return;
  StartRoutine(Spawn(templateAddress), "TemplateSpawner");
}

// The address is taken by value so that the coroutine owns its copy across the co_await.
Task<void> TemplateSpawner::Spawn(std::string address) {
  if (!AssetStore::HasCurrent()) {
    Log::Error("TemplateSpawner on \"{}\": no asset store for {}", gameObject().name, address);
    co_return;
  }
  LoadHandle load = AssetStore::Current().Load(address, AssetKind::Template);
  std::shared_ptr<Asset> asset = co_await load.Wait();
  const std::string error = load.Error();
  load.Release();
  // The cast gives null for a failed load and also for an asset that is not a Prefab.
  auto prefab = std::dynamic_pointer_cast<Prefab>(asset);
  if (!prefab) {
    Log::Error("TemplateSpawner on \"{}\": cannot load {}: {}", gameObject().name, address, error);
    co_return;
  }
  GameObject* go = prefab->Instantiate(&transform());
  instance = go;
  if (go && !playState.empty()) {
    if (Animator* animator = go->GetComponentInChildren<Animator>()) animator->Play(playState);
  }
}

void RegisterTemplateSpawner() {
  ComponentRegistry::Instance()
      .Register<TemplateSpawner>("TemplateSpawner")
      .Field("template", &TemplateSpawner::templateAddress)
      .Field("play", &TemplateSpawner::playState);
}

}  // namespace engine
