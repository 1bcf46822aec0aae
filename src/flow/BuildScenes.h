#pragma once
// The build list: the boot scene (index 0) and the game scene (index 1).
namespace engine {
class SceneManager;
}

namespace game {
constexpr int kBootSceneIndex = 0;
constexpr int kGameSceneIndex = 1;

void RegisterBuildScenes(engine::SceneManager& scenes);
}  // namespace game
