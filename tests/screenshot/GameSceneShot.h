#pragma once
// The game scene drawn headless as the boot leaves it: every component type
// registered, the preferences in memory, a fresh save, the boot flag set, the real
// address map in lockstep and the language fonts cached as the boot's preload has them.
//
//   class MyShot : public GameSceneShot {
//     void SetUp() override { OpenGame(game::eLanguage::EN, "my_shot"); }
//   };
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "HeadlessScene.h"
#include "content/AtlasStation.h"
#include "content/ResourceStation.h"
#include "economy/GachaSystem.h"
#include "economy/ValueSystem.h"
#include "flow/BuildScenes.h"
#include "flow/GameComponents.h"
#include "flow/PreLoadSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/TutorialSystem.h"
#include "services/AdsSystem.h"
#include "services/MusicSystem.h"
#include "services/data/SoundCache.h"
#include "ui/DpiSystem.h"
#include "ui/UIStation.h"

namespace screenshot_test {


class GameSceneShot : public HeadlessSceneTest {
 protected:
  explicit GameSceneShot(int width = kWidth, int height = kHeight) : HeadlessSceneTest(width, height) {}

  // The set-up before the game scene loads; folder names the test's temporary folder.
  void OpenGame(game::eLanguage language, const std::string& folder) {
    HeadlessSceneTest::SetUp();
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    engine::PlayerPrefs::OpenInMemory();
    engine::ResetProcessState();
    game::PlayerPrefsSystem::SetNowLanguage(language);
    game::PlayerPrefsSystem::IsLoading = true;  // the boot has run
    game::DpiSystem::Instance().SetDPI();          // the screen's aspect class, as the boot finds it

    // The game's address map with absolute locations, in lockstep.
    folder_ = std::filesystem::path(::testing::TempDir()) / (folder + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    const std::filesystem::path real = engine::AssetStore::DefaultCatalogPath();
    std::ifstream in(real);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object() && j.contains("entries")) << "cannot read " << real;
    for (auto& entry : j["entries"]) {
      for (auto& location : entry[1]) {
        const std::filesystem::path l = location.get<std::string>();
        if (!l.is_absolute()) location = (real.parent_path() / l).lexically_normal().string();
      }
    }
    std::ofstream(folder_ / "catalog.json") << j.dump();
    store_ = std::make_unique<engine::AssetStore>(engine_, (folder_ / "catalog.json").string());
    store_->SetLockstep(true);
    // What the boot's preload caches: the language fonts and the sounds.
    for (const char* font : {"Baloo-Regular", "GenJyuuGothic-P-Bold", "FZHei"}) {
      game::ResourceStation::AddAssetToPool(game::ResourceStation::Key(game::eBundle::Font, font),
                                            game::ResourceStation::LoadRichFont(font));
    }
    sound_test::CacheSounds(*store_);
    game::RegisterBuildScenes(engine_.Scenes());
  }

  void TearDown() override {
    engine_.Routines().Clear();
    engine_.Scenes().UnloadAll();
    engine_.Step(16667);
    game::ResourceStation::ResetInstance();
    store_.reset();
    HeadlessSceneTest::TearDown();
    engine::PlayerPrefs::Close();
    engine::ResetProcessState();
    std::filesystem::remove_all(folder_);
  }

  // The popups' pop-in curve, which the boot's preload caches too; run as a routine.
  static engine::Task<void> CacheScaleCurve() {
    engine::Task<std::shared_ptr<engine::DataObject>> curve = game::ResourceStation::AddressLoad<engine::DataObject>(
        game::eBundle::DataObject, game::GUIBase::kScaleCurveFile, game::sFileExtension::DataObject);
    std::shared_ptr<engine::DataObject> loaded = co_await curve;
    game::ResourceStation::AddAssetToPool(
        game::ResourceStation::Key(game::eBundle::DataObject, game::GUIBase::kScaleCurveFile), std::move(loaded));
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Step(16667);
  }

  std::filesystem::path folder_;
  std::unique_ptr<engine::AssetStore> store_;
};

}  // namespace screenshot_test
