// The sample popup (the shared popup frame with the coming-soon texts) on the popup
// layer, drawn headless in each of the four languages from the game's real assets:
// its labels carry the language's text in a font that has every glyph of it, and the
// glyphs are on the screen (the title in white on its ribbon, the body in dark ink).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "HeadlessScene.h"
#include "content/ResourceStation.h"
#include "flow/GameComponents.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/EngineComponents.h"
#include "platform/assets/AssetStore.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/GlyphAtlas.h"
#include "ui/TextLocalization.h"
#include "ui/UIStation.h"
#include "ui/data/SamplePopup.h"

using namespace screenshot_test;
namespace fs = std::filesystem;

namespace {

struct Language {
  game::eLanguage language;
  const char* name;
};

// Loads the popup layer and shows the sample on it, as the game's popups are shown.
class PopupDriver final : public engine::Component {
 public:
  bool ready = false;

 protected:
  void Start() override { StartRoutine(Run(engine::Handle<PopupDriver>(this)), "popup screenshot"); }

 private:
  static engine::Task<void> Run(engine::Handle<PopupDriver> self) {
    // What the boot's preloads would have cached: the language fonts and the pop-in curve.
    for (const char* font : {"Baloo-Regular", "GenJyuuGothic-P-Bold", "FZHei"}) {
      game::ResourceStation::AddAssetToPool(game::ResourceStation::Key(game::eBundle::Font, font),
                                            game::ResourceStation::LoadRichFont(font));
    }
    engine::Task<std::shared_ptr<engine::DataObject>> curve = game::ResourceStation::AddressLoad<engine::DataObject>(
        game::eBundle::DataObject, game::GUIBase::kScaleCurveFile, game::sFileExtension::DataObject);
    std::shared_ptr<engine::DataObject> loaded = co_await curve;
    game::ResourceStation::AddAssetToPool(
        game::ResourceStation::Key(game::eBundle::DataObject, game::GUIBase::kScaleCurveFile), std::move(loaded));
    engine::Task<engine::Handle<engine::GameObject>> layer =
        game::ResourceStation::LoadInstance(game::eBundle::Element, "PopupLayer", game::sFileExtension::Template);
    co_await layer;
    engine::Task<engine::Handle<game_test::PopupSample>> popup = game::UIStation::Canvas<game_test::PopupSample>();
    const engine::Handle<game_test::PopupSample> made = co_await popup;
    if (game_test::PopupSample* p = made.Get()) p->Show();
    if (PopupDriver* d = self.Get()) d->ready = true;
  }
};

class PopupScreenshotTest : public HeadlessSceneTest, public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    HeadlessSceneTest::SetUp();
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    game_test::RegisterSamplePopup();
    engine::PlayerPrefs::OpenInMemory();
    game::PlayerPrefsSystem::SetNowLanguage(GetParam().language);
    game::ResourceStation::ResetInstance();
    game::UIStation::collection->clear();

    // The game's address map with the sample listed as the coming-soon popup.
    folder_ = fs::path(::testing::TempDir()) / ("popup_shot_" + std::string(GetParam().name) + "_" +
                                               std::to_string(getpid()));
    fs::create_directories(folder_);
    const fs::path real = engine::AssetStore::DefaultCatalogPath();
    std::ifstream in(real);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object() && j.contains("entries")) << "cannot read " << real;
    const std::string sampleAddress = "Assets/Templates/UI/PopupComingSoon.prefab";
    nlohmann::json entries = nlohmann::json::array();
    for (auto& entry : j["entries"]) {
      if (entry[0].get<std::string>() == sampleAddress) continue;  // the sample stands in for it
      for (auto& location : entry[1]) {
        const fs::path l = location.get<std::string>();
        if (!l.is_absolute()) location = (real.parent_path() / l).lexically_normal().string();
      }
      entries.push_back(entry);
    }
    entries.push_back({sampleAddress, {game_test::SamplePopupFile()}});
    j["entries"] = entries;
    std::ofstream(folder_ / "catalog.json") << j.dump();
    store_ = std::make_unique<engine::AssetStore>(engine_, (folder_ / "catalog.json").string());
    store_->SetLockstep(true);
  }

  void TearDown() override {
    engine_.Routines().Clear();
    game::ResourceStation::ResetInstance();
    store_.reset();
    game::UIStation::collection->clear();
    HeadlessSceneTest::TearDown();
    engine::PlayerPrefs::Close();
    fs::remove_all(folder_);
  }

  fs::path folder_;
  std::unique_ptr<engine::AssetStore> store_;
};

TEST_P(PopupScreenshotTest, ThePopupShowsItsTextsInTheLanguage) {
  auto* driver = engine::GameObject::Create("Driver")->AddComponent<PopupDriver>();
  for (int i = 0; i < 90 && !driver->ready; ++i) engine_.Step(16667);
  ASSERT_TRUE(driver->ready) << "the sample popup did not show";
  for (int i = 0; i < 60; ++i) engine_.Step(16667);  // the pop-in and the language fonts

  game::UIStation* station = game::UIStation::Current();
  ASSERT_NE(station, nullptr);
  auto* title = game::UIStation::Find<game::TextLocalization>(&station->transform(), "PopupSample/Panel/Title/Label");
  auto* body = game::UIStation::Find<game::TextLocalization>(&station->transform(), "PopupSample/Panel/Content/Body");
  auto* yes = game::UIStation::Find<game::TextLocalization>(&station->transform(),
                                                            "PopupSample/Panel/Buttons/ButtonYes/Label");
  ASSERT_TRUE(title && body && yes);
  const Image shot = Shoot(std::string("popup_sample_") + GetParam().name + ".png");

  // Every label carries its text in the language's font, which has all of its glyphs.
  const std::string font = title->LocalizationTable->DefaultFont();
  for (game::TextLocalization* label : {title, body, yes}) {
    SCOPED_TRACE(label->LocalizationID);
    EXPECT_EQ(label->text(), label->LocalizationTable->LocalizationText(label->LocalizationID));
    EXPECT_FALSE(label->text().empty());
    ASSERT_TRUE(label->font());
    EXPECT_EQ(label->font()->address, "Assets/Font/" + font + ".ttf");
    engine::GlyphAtlas* atlas = label->atlas();
    ASSERT_NE(atlas, nullptr);
    const std::u32string text = [&] {
      std::u32string out;
      const std::string& s = label->text();
      for (size_t i = 0; i < s.size();) {  // UTF-8 of the table's texts
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
      }
      return out;
    }();
    for (char32_t cp : text) {
      if (cp == U' ' || cp == U'\n') continue;
      EXPECT_FALSE(atlas->Get(cp).missing) << "no glyph for U+" << std::hex << static_cast<uint32_t>(cp);
    }
  }

  // On the screen: white glyphs on the title ribbon, dark ink in the body.
  EXPECT_GT(CountNear(shot, ScreenBox(*title, kHeight, 2), {1, 1, 1}, 0.1f), 150);
  EXPECT_GT(CountNear(shot, ScreenBox(*body, kHeight, 0), {0.36f, 0.29f, 0.25f}, 0.12f), 300);
  EXPECT_GT(CountNear(shot, ScreenBox(*yes, kHeight, 2), {1, 1, 1}, 0.1f), 60);
}

INSTANTIATE_TEST_SUITE_P(Languages, PopupScreenshotTest,
                         ::testing::Values(Language{game::eLanguage::EN, "EN"}, Language{game::eLanguage::ZH_TW, "ZH_TW"},
                                           Language{game::eLanguage::ZH_CH, "ZH_CH"}, Language{game::eLanguage::JA, "JA"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace
