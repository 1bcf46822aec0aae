#include "flow/BuildScenes.h"

#include "platform/core/Scene.h"

namespace game {

void RegisterBuildScenes(engine::SceneManager& scenes) {
  // Both scenes are still empty: their contents arrive with the scene files.
  scenes.RegisterBuildScene(kBootSceneIndex, "Boot", [](engine::Scene&) {});
  scenes.RegisterBuildScene(kGameSceneIndex, "Game", [](engine::Scene&) {});
}

}  // namespace game
