/*
 * Starts one routine per asset category plus one for the sprite atlases, and raises a single
 * static flag once none of them is running. Preload does the starting and the waiting, while
 * PreloadCategory picks the asset type each bundle is loaded as. SceneLoader's progress display
 * and GameSystem's start-up both poll that flag, so it is set as the very last step.
 */
#include "flow/PreLoadSystem.h"

#include <string>
#include <vector>

#include "content/AtlasStation.h"
#include "content/ResourceStation.h"
#include "platform/assets/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Routines.h"

namespace game {

// A bundle without a case of its own is loaded as templates, so a new category of plain assets in
// kCategories needs a case here as well.
engine::Task<void> PreLoadSystem::PreloadCategory(eBundle bundle) {
  switch (bundle) {
    case eBundle::Table: {
      engine::Task<void> load = ResourceStation::PreLoadAllAsset<engine::TextAsset>(bundle);
      co_await load;
      break;
    }
    case eBundle::DataObject: {
      engine::Task<void> load = ResourceStation::PreLoadAllAsset<engine::DataObject>(bundle);
      co_await load;
      break;
    }
    case eBundle::BGM:
    case eBundle::Sound: {
      engine::Task<void> load = ResourceStation::PreLoadAllAsset<engine::AudioClip>(bundle);
      co_await load;
      break;
    }
    case eBundle::Font: {
      engine::Task<void> load = ResourceStation::PreLoadAllAsset<engine::FontAsset>(bundle);
      co_await load;
      break;
    }
    default: {
      engine::Task<void> load = ResourceStation::PreLoadAllTemplate(bundle);
      co_await load;
      break;
    }
  }
}

engine::Task<void> PreLoadSystem::Preload(engine::Handle<PreLoadSystem> self) {
  PreLoadSystem* system = self.Get();
  if (!system) co_return;
  std::vector<engine::RoutineId> started;
  started.reserve(kCategories.size());
  for (eBundle bundle : kCategories) {
    started.push_back(
        system->StartRoutine(PreloadCategory(bundle), "PreLoadSystem." + std::string(eBundleName(bundle))));
  }

  AtlasStation::Initialize();
  // Its own routine too, so that a failure ends only the atlas preload, not the boot.
  const engine::RoutineId atlases = system->StartRoutine(
      ResourceStation::PreLoadAllAsset<engine::SpriteAtlas>(eBundle::UIAtlas), "PreLoadSystem.UIAtlas");
  {
    // The wait is for the routine to stop running, not for success, so a failed atlas load ends it
    // too.
    engine::Until done([atlases] { return !engine::Engine::Current().Routines().IsRunning(atlases); });
    co_await done;
  }
  // Routines that ended during an earlier wait pass straight through, so the total wait is set by
  // the slowest one, not by the sum.
  for (const engine::RoutineId id : started) {
    engine::Until done([id] { return !engine::Engine::Current().Routines().IsRunning(id); });
    co_await done;
  }
  preloaded = true;
}

}  // namespace game
