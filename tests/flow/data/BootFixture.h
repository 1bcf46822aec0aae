#pragma once
// Scaffolding of the boot and game-system tests: the content fixture's engine with the
// game's real address map (the boot scene, every preloaded category, the popups), loads
// in lockstep (each lands on the frame after it was asked for), every component type
// registered, preferences in memory and a fresh launch (no boot yet, no preload, the
// services down). The game scene is a small one of the tests' own: the game system,
// the reward-icon camera and the popup layer.
//
// Any error line fails a test unless it says it expects some (EngineFixture).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/AtlasStation.h"
#include "content/ResourceStation.h"
#include "content/data/ContentFixture.h"
#include "economy/GachaSystem.h"
#include "economy/ValueSystem.h"
#include "flow/BuildScenes.h"
#include "flow/GameComponents.h"
#include "flow/GameSystem.h"
#include "flow/PreLoadSystem.h"
#include "flow/SceneLoader.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/FindObjects.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/TutorialSystem.h"
#include "services/AdsSystem.h"
#include "services/MusicSystem.h"
#include "services/NotificationSystem.h"
#include "services/SocialSdk.h"
#include "ui/DpiSystem.h"
#include "ui/UIStation.h"
#include "support/SourceTree.h"

namespace flow_test {

inline std::string DataFile(const std::string& name) {
  return (test_support::SourceTree() / "tests/flow/data" / name).lexically_normal().string();
}


class BootFixture : public content_test::ContentFixture {
 protected:
  static constexpr const char* kVersion = "9.8.7";

  void SetUp() override {
    ContentFixture::SetUp();
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    engine::PlayerPrefs::OpenInMemory();
    engine::ResetProcessState();
    engine::AppInfo info;
    info.Version = kVersion;
    info.SystemLanguage = "en-US";
    engine::Application::SetInfo(info);
  }

  void TearDown() override {
    ContentFixture::TearDown();
    engine::PlayerPrefs::Close();
    engine::ResetProcessState();
  }

  static void SetDeviceLanguage(const std::string& tag) {
    engine::AppInfo info = engine::Application::Info();
    info.SystemLanguage = tag;
    engine::Application::SetInfo(info);
  }

  // The real address map with absolute locations, the game scene (and any other address
  // named) replaced by the tests' files; a store on it in lockstep, and the build list.
  engine::AssetStore& OpenBootCatalog(std::map<std::string, std::string> replaced = {}) {
    replaced.try_emplace("Assets/Scenes/Game.scene", DataFile("Game.scene"));
    const std::filesystem::path catalog = engine::AssetStore::DefaultCatalogPath();
    std::ifstream in(catalog);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_TRUE(j.is_object() && j.contains("entries")) << "cannot read the address map " << catalog;
    if (j.is_object() && j.contains("entries")) {
      for (const auto& entry : j["entries"]) {
        const std::string address = entry[0].get<std::string>();
        std::vector<std::string> locations;
        if (const auto r = replaced.find(address); r != replaced.end()) {
          locations.push_back(r->second);
          replaced.erase(r);
        } else {
          for (const auto& l : entry[1]) {
            const std::string location = l.get<std::string>();
            locations.push_back(std::filesystem::path(location).is_absolute()
                                    ? location
                                    : (catalog.parent_path() / location).lexically_normal().string());
          }
        }
        addresses_.push_back(address);
        AddEntry(address, std::move(locations));
      }
    }
    for (const auto& [address, file] : replaced) AddEntry(address, {file});
    engine::AssetStore& opened = Open();
    opened.SetLockstep(true);
    game::RegisterBuildScenes(engine.Scenes());
    return opened;
  }

  // The addresses of the real map, in its order.
  const std::vector<std::string>& Addresses() const { return addresses_; }

  // The boot object (it lives in the persistent scene, and may be switched off).
  game::SceneLoader* Loader() {
    for (const auto& go : engine.Scenes().PersistentScene().Objects()) {
      if (go->IsDestroying()) continue;
      if (auto* loader = go->GetComponent<game::SceneLoader>()) return loader;
    }
    return nullptr;
  }
  static game::GameSystem* Game() { return engine::FindObjectOfType<game::GameSystem>(); }

  // Loads the boot scene and steps until the boot object has been switched off (the
  // game system's start-up has ended); false when that never happened.
  bool Boot(int maxFrames = 3000) {
    (void)engine.Scenes().LoadSceneAsync(game::kBootSceneIndex);
    return StepUntil(
        [this] {
          game::SceneLoader* loader = Loader();
          return loader && !loader->gameObject().activeSelf();
        },
        maxFrames);
  }

  // One frame in which the key goes down.
  void PressKey(engine::KeyCode key) {
    engine.Step(engine_test::SixtiethUs(0), [this, key] { engine.input().SetKey(key, true); });
    engine.Step(engine_test::SixtiethUs(0), [this, key] { engine.input().SetKey(key, false); });
  }

 private:
  std::vector<std::string> addresses_;
};

}  // namespace flow_test
