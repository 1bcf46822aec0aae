#include "flow/BuildScenes.h"

#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/Scene.h"

namespace game {
namespace {

// The scene file by its address in the asset map, read when the scene loads; without a
// store (tools, some tests) straight from the asset source folder.
engine::SceneBuilder SceneAt(const std::string& fileName) {
  return [fileName](engine::Scene& scene) {
    std::string path;
    if (engine::AssetStore::HasCurrent()) {
      path = engine::AssetStore::Current().FileOf(std::string(engine::AssetStore::kAssetRoot) + "Scenes/" + fileName);
    }
    if (path.empty()) path = engine::AssetSourceFolder() + "/Scenes/" + fileName;
    engine::SceneFileBuilder(path)(scene);
  };
}

}  // namespace

void RegisterBuildScenes(engine::SceneManager& scenes) {
  scenes.RegisterBuildScene(kBootSceneIndex, "Boot", SceneAt("Boot.scene"));
  scenes.RegisterBuildScene(kGameSceneIndex, "Game", SceneAt("Game.scene"));
}

}  // namespace game
