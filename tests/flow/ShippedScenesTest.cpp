// The boot and game scene files the program ships build with every component type and
// template they name, and hold the objects the game looks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/GameComponents.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {

TEST(ShippedScenesTest, BothScenesBuild) {
  engine::RegisterEngineComponents();
  game::RegisterGameComponents();
  engine::Engine engine;
  engine::AssetStore store(engine, engine::AssetStore::DefaultCatalogPath());
  engine::LogCapture log;
  const struct {
    const char* file;
    std::vector<std::string> roots;
  } scenes[] = {{"Boot.scene", {"SceneLoader"}}, {"Game.scene", {"Street", "Dog", "GameSystem"}}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.file);
    engine::Scene scene(s.file, 0);
    ASSERT_NO_THROW(engine::SceneFileBuilder(engine::AssetSourceFolder() + "/Scenes/" + s.file)(scene));
    std::vector<std::string> names;
    for (const engine::GameObject* go : scene.GetRootGameObjects()) names.push_back(go->name);
    for (const std::string& root : s.roots) {
      EXPECT_NE(std::find(names.begin(), names.end(), root), names.end()) << root;
    }
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
}

}  // namespace
