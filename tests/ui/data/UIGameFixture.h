#pragma once
// Scaffolding of the popup layer tests: the content fixture's engine and temporary
// address map, filled with the game's real map (tables, fonts, templates) plus test
// popups, with every component type registered and the preferences in memory.
//
// Test popups: TestPopup<id> stands for the id and is made from a one-object template
// at that id's address ("Assets/Templates/UI/PopupPause.prefab"); the coming-soon
// address holds the sample popup (SamplePopup.h) made from the real popup frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/ResourceStation.h"
#include "content/data/ContentFixture.h"
#include "flow/GameComponents.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/TutorialSystem.h"
#include "services/MusicSystem.h"
#include "ui/DpiSystem.h"
#include "ui/GUIBase.h"
#include "ui/UIStation.h"
#include "ui/data/SamplePopup.h"

namespace game_test {

// A popup of the id that counts its calls and, as every queued popup does, leaves the
// queue when it hides.
template <game::eUI Id>
class TestPopup final : public game::GUIBase {
 public:
  static constexpr game::eUI UIType = Id;
  int Shows = 0;
  int Escapes = 0;

  void Show() override {
    ++Shows;
    GUIBase::Show();
  }
  void Hide() override {
    GUIBase::Hide();
    if (game::UIStation* station = game::UIStation::Current()) station->RemoveAction(Id);
  }
  void EscapeDo() override {
    ++Escapes;
    GUIBase::EscapeDo();
  }
};

using PausePopup = TestPopup<game::eUI::Pause>;
using OptionPopup = TestPopup<game::eUI::Option>;
using EarnPopup = TestPopup<game::eUI::Earn>;
// Its address lists no template.
using BrokenPopup = TestPopup<game::eUI::Tutorial>;

class UIGameFixture : public content_test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    RegisterSamplePopup();
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<PausePopup>("TestPopupPause");
    registry.Register<OptionPopup>("TestPopupOption");
    registry.Register<EarnPopup>("TestPopupEarn");
    registry.Register<BrokenPopup>("TestPopupTutorial");

    engine::PlayerPrefs::OpenInMemory();
    engine::ResetProcessState();
    game::PlayerPrefsSystem::SetNowLanguage(game::eLanguage::EN);
  }

  void TearDown() override {
    // Images of the frame name sprites of the UI atlas, which a build may not have yet.
    if (!hasAtlas_) allowed_.push_back("Assets/Atlases/UIAtlas.atlas");
    for (const std::string& line : Errors()) {
      bool ok = false;
      for (const std::string& fragment : allowed_) ok = ok || line.find(fragment) != std::string::npos;
      if (!ok) ADD_FAILURE() << "unexpected error: " << line;
    }
    ExpectErrors();  // checked above
    ContentFixture::TearDown();
    engine::PlayerPrefs::Close();
  }

  // Error lines containing the fragment are expected.
  void AllowError(std::string fragment) { allowed_.push_back(std::move(fragment)); }

  // The real address map with absolute locations (so they resolve from the temporary
  // folder), less the addresses dropped, plus the test popups; then a store on it.
  engine::AssetStore& OpenGameCatalog(const std::set<std::string>& dropped = {}) {
    const std::filesystem::path catalog = engine::AssetStore::DefaultCatalogPath();
    std::ifstream in(catalog);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_TRUE(j.is_object() && j.contains("entries")) << "cannot read the address map " << catalog;
    if (j.is_object() && j.contains("entries")) {
      // The test popups below stand in for the game's own templates at their addresses;
      // the broken popup's address lists nothing.
      const std::set<std::string> replaced = {
          "Assets/Templates/UI/PopupPause.prefab", "Assets/Templates/UI/PopupOption.prefab",
          "Assets/Templates/UI/PopupEarn.prefab", "Assets/Templates/UI/PopupComingSoon.prefab",
          "Assets/Templates/UI/PopupTutorial.prefab"};
      for (const auto& entry : j["entries"]) {
        const std::string address = entry[0].get<std::string>();
        if (dropped.contains(address) || replaced.contains(address)) continue;
        std::vector<std::string> locations;
        for (const auto& l : entry[1]) {
          const std::filesystem::path location = l.get<std::string>();
          locations.push_back(location.is_absolute() ? location.string()
                                                     : (catalog.parent_path() / location).lexically_normal().string());
        }
        hasAtlas_ = hasAtlas_ || address == "Assets/Atlases/UIAtlas.atlas";
        AddEntry(address, std::move(locations));
      }
    }
    Add("Assets/Templates/UI/PopupPause.prefab", PopupTemplate("PopupPause", "TestPopupPause"));
    Add("Assets/Templates/UI/PopupOption.prefab", PopupTemplate("PopupOption", "TestPopupOption"));
    Add("Assets/Templates/UI/PopupEarn.prefab", PopupTemplate("PopupEarn", "TestPopupEarn"));
    AddEntry("Assets/Templates/UI/PopupComingSoon.prefab", {SamplePopupFile()});
    return Open();
  }

  static std::string PopupTemplate(const std::string& name, const std::string& component) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": ")" + component + R"("}]})";
  }

  // Caches what the boot would have: the language fonts and the pop-in curve.
  void CacheBootAssets() {
    for (const char* font : {"Baloo-Regular", "GenJyuuGothic-P-Bold", "FZHei"}) {
      game::ResourceStation::AddAssetToPool(game::ResourceStation::Key(game::eBundle::Font, font),
                                            game::ResourceStation::LoadRichFont(font));
    }
    auto curve = Start(game::ResourceStation::AddressLoad<engine::DataObject>(
        game::eBundle::DataObject, game::GUIBase::kScaleCurveFile, game::sFileExtension::DataObject));
    ASSERT_TRUE(Finish(curve));
    ASSERT_TRUE(curve->value && *curve->value);
    game::ResourceStation::AddAssetToPool(
        game::ResourceStation::Key(game::eBundle::DataObject, game::GUIBase::kScaleCurveFile), *curve->value);
  }

  // The popup layer from its template.
  game::UIStation* LoadLayer() {
    auto layer = Start(game::ResourceStation::LoadInstance(game::eBundle::Element, "PopupLayer",
                                                           game::sFileExtension::Template));
    EXPECT_TRUE(Finish(layer)) << "the popup layer did not load";
    EXPECT_EQ(layer->error, "");
    engine::GameObject* go = layer->value ? layer->value->Get() : nullptr;
    return go ? go->GetComponent<game::UIStation>() : nullptr;
  }

  // The game's map, the boot's assets and the popup layer.
  game::UIStation* OpenLayer() {
    OpenGameCatalog();
    CacheBootAssets();
    return LoadLayer();
  }

  // Canvas<T> as a routine, to the end.
  template <class T>
  T* MakePopup() {
    auto made = Start(game::UIStation::Canvas<T>());
    EXPECT_TRUE(Finish(made));
    return made->value ? made->value->Get() : nullptr;
  }

 private:
  std::vector<std::string> allowed_;
  bool hasAtlas_ = false;
};

}  // namespace game_test
