#pragma once
// The game scene as the boot leaves it, headless: the real address map (in lockstep),
// every component type registered, the preferences in memory, a fresh save, the boot
// flag set and the language fonts cached as the boot's preload would have them. The
// UI layer is installed without GL, so layout and touches work; nothing is drawn.
// The preload itself is left undone, so the game system's start-up stops before it
// reads money and levels from the save: the tests set them.
//
//   LoadGame();                 // the scene, its first frames, the HUD's tables and sprites
//   TapCanvas({540, 1500});     // a finger on a canvas point (1080x1920, y up)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "avatar/PopupAvatar.h"
#include "content/AtlasStation.h"
#include "content/ResourceStation.h"
#include "content/data/ContentFixture.h"
#include "economy/GachaSystem.h"
#include "economy/ValueSystem.h"
#include "flow/BuildScenes.h"
#include "flow/GameComponents.h"
#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "flow/PreLoadSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/AssetStore.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/UISystem.h"
#include "popups/TutorialSystem.h"
#include "run/DogControler.h"
#include "services/MusicSystem.h"
#include "services/data/SoundCache.h"
#include "ui/BottomGroup.h"
#include "ui/CanvasMain.h"
#include "ui/DpiSystem.h"
#include "ui/GameGroup.h"
#include "ui/MainGroup.h"
#include "ui/SwitchGroup.h"
#include "ui/TopGroup.h"
#include "ui/UIStation.h"

namespace hud_test {


class HudSceneFixture : public content_test::ContentFixture {
 public:  // table tests act through a reference to the fixture
  void SetUp() override {
    ContentFixture::SetUp();
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    engine::PlayerPrefs::OpenInMemory();
    engine::ResetProcessState();
    game::PlayerPrefsSystem::SetNowLanguage(game::eLanguage::EN);
    // The boot has run (the game system does not send the game back to it).
    game::PlayerPrefsSystem::IsLoading = true;
    renderer_.Install(engine);
    ui_.Install(engine, renderer_);
  }

  void TearDown() override {
    for (const std::string& line : Errors()) ADD_FAILURE() << "unexpected error: " << line;
    ExpectErrors();  // checked above
    ContentFixture::TearDown();
    engine::PlayerPrefs::Close();
    engine::ResetProcessState();
  }

  // The real address map with absolute locations, in lockstep.
  void OpenRealCatalog() {
    const std::filesystem::path catalog = engine::AssetStore::DefaultCatalogPath();
    std::ifstream in(catalog);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object() && j.contains("entries")) << "cannot read the address map " << catalog;
    for (const auto& entry : j["entries"]) {
      std::vector<std::string> locations;
      for (const auto& l : entry[1]) {
        const std::filesystem::path location = l.get<std::string>();
        locations.push_back(location.is_absolute() ? location.string()
                                                   : (catalog.parent_path() / location).lexically_normal().string());
      }
      AddEntry(entry[0].get<std::string>(), std::move(locations));
    }
    Open().SetLockstep(true);
  }

  // The UI atlas, the language fonts, the sounds and the popups' pop-in curve, as the
  // boot's preload caches them. The atlas is decoded once for the whole test program (no
  // GL here, so it is plain pixels) and handed to each test's store.
  void CacheBootAssets() {
    static std::shared_ptr<engine::SpriteAtlas> atlas;
    if (!atlas) {
      auto sprite = Start(engine::AtlasCache::LoadSprite("UIAtlas/White"));
      ASSERT_TRUE(Finish(sprite));
      atlas = engine::AtlasCache::Find(std::string(engine::AssetStore::kAssetRoot) + "Atlases/UIAtlas.atlas");
      ASSERT_NE(atlas, nullptr) << "the UI atlas did not load";
    }
    engine::AtlasCache::Add(atlas);
    for (const char* font : {"Baloo-Regular", "GenJyuuGothic-P-Bold", "FZHei"}) {
      game::ResourceStation::AddAssetToPool(game::ResourceStation::Key(game::eBundle::Font, font),
                                            game::ResourceStation::LoadRichFont(font));
    }
    sound_test::CacheSounds(*store);
    auto curve = Start(game::ResourceStation::AddressLoad<engine::DataObject>(
        game::eBundle::DataObject, game::GUIBase::kScaleCurveFile, game::sFileExtension::DataObject));
    ASSERT_TRUE(Finish(curve));
    ASSERT_TRUE(curve->value && *curve->value);
    game::ResourceStation::AddAssetToPool(
        game::ResourceStation::Key(game::eBundle::DataObject, game::GUIBase::kScaleCurveFile), *curve->value);
  }

  // The game scene, and frames until the HUD has its tables and pictures.
  void LoadGame() {
    ASSERT_NO_FATAL_FAILURE(OpenRealCatalog());
    ASSERT_NO_FATAL_FAILURE(CacheBootAssets());
    game::RegisterBuildScenes(engine.Scenes());
    (void)engine.Scenes().LoadSceneAsync(game::kGameSceneIndex);
    ASSERT_TRUE(StepUntil([this] { return Controler() && Hud(); }, 10)) << "the game scene did not load";
    // The labels localize and the counter counts on the first frames (lockstep loads).
    StepFrames(10);
  }

  game::GameSystem* System() const { return engine::FindObjectOfType<game::GameSystem>(); }
  game::GameStateControler* Controler() const {
    game::GameSystem* system = System();
    return system ? system->GameStateControler.Get() : nullptr;
  }
  game::CanvasMain* Hud() const {
    game::GameSystem* system = System();
    return system ? system->canvasMain.Get() : nullptr;
  }
  game::GameGroup* Game() const { return Hud()->gameGroup.Get(); }
  game::MainGroup* Main() const { return Hud()->mainGroup.Get(); }
  game::TopGroup* Top() const { return Main()->topGroup.Get(); }
  game::SwitchGroup* Switch() const { return Hud()->switchGroup.Get(); }
  game::DogControler* Dog() const { return Controler()->DogControler.Get(); }
  game::eGameStateNow State() const { return Controler()->GameStateNow; }

  // The object at a path under the HUD's root.
  engine::GameObject* HudObject(const std::string& path) const {
    engine::Transform* t = Hud()->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }

  // The screen point (pixels from the bottom left) of a point of the 1080x1920 canvas.
  glm::vec2 ScreenOf(glm::vec2 canvasPoint) const {
    return canvasPoint * (static_cast<float>(engine.ScreenHeight()) / 1920.0f);
  }
  // The screen point at the centre of a UI object.
  static glm::vec2 CentreOf(const engine::GameObject& go) {
    glm::vec2 corners[4];
    go.GetComponent<engine::RectTransform>()->GetScreenCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
  }

  // A finger down on a frame and up on the next, at a screen point.
  void Tap(glm::vec2 screen) {
    engine.Step(16667, [&] {
      engine.input().SetMousePosition(screen);
      engine.input().SetMouseButton(0, true);
    });
    engine.Step(16667, [&] {
      engine.input().SetMousePosition(screen);
      engine.input().SetMouseButton(0, false);
    });
  }
  void TapCanvas(glm::vec2 canvasPoint) { Tap(ScreenOf(canvasPoint)); }
  void TapObject(const std::string& path) {
    engine::GameObject* go = HudObject(path);
    ASSERT_NE(go, nullptr) << path;
    Tap(CentreOf(*go));
  }

  engine::Renderer renderer_;
  engine::UISystem ui_;
};

}  // namespace hud_test
