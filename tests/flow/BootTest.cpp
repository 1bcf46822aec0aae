// The boot: the language from the device's, the start sequence one step per frame, the
// footprints, the preload of every category, and the hand-over to the game system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/data/BootFixture.h"
#include "persistence/PlayerData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routines.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Handle;

TEST(LanguageOfDeviceTest, ChineseIsTraditionalUnlessItSaysSimplified) {
  struct Case {
    const char* Tag;
    eLanguage Language;
  };
  const Case cases[] = {
      {"zh-TW", eLanguage::ZH_TW},
      {"zh", eLanguage::ZH_TW},
      {"zh-HK", eLanguage::ZH_TW},
      {"zh-MO", eLanguage::ZH_TW},
      {"zh-Hant-HK", eLanguage::ZH_TW},
      {"zh-Hant-CN", eLanguage::ZH_TW},
      {"zh-CN", eLanguage::ZH_CH},
      {"zh-SG", eLanguage::ZH_CH},
      {"zh-Hans", eLanguage::ZH_CH},
      {"zh-Hans-HK", eLanguage::ZH_CH},
      {"ZH_cn", eLanguage::ZH_CH},
      {"zh_TW.UTF-8", eLanguage::ZH_TW},
      {"ja-JP", eLanguage::JA},
      {"ja", eLanguage::JA},
      {"ko", eLanguage::EN},
      {"fr", eLanguage::EN},
      {"en-US", eLanguage::EN},
      {"", eLanguage::EN},
      {"jav", eLanguage::EN},
      {"-", eLanguage::EN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SceneLoader::LanguageOfDevice(c.Tag), c.Language) << c.Tag;
  }
}

class BootTest : public flow_test::BootFixture {};

TEST_F(BootTest, BringsTheServicesUpOneStepPerFrameAndStoresTheDeviceLanguage) {
  OpenBootCatalog();
  engine.SetScreenSize(1080, 2340);  // a tall phone: 19.5:9
  engine.targetFrameRate = 30;
  PlayerPrefsSystem::SetNowLanguage(eLanguage::JA);  // chosen on an earlier start
  SetDeviceLanguage("zh-Hant-HK");

  struct Milestone {
    const char* What;
    int Frame;  // the first frame it holds in
    std::function<bool()> Done;
  };
  const std::vector<Milestone> milestones = {
      {"frame rate 60", 1, [this] { return engine.targetFrameRate == 60; }},
      {"aspect class", 1, [] { return DpiSystem::nowDPI == eDPI::DPI_195_90; }},
      {"boot screen scaled for it", 1,
       [this] {
         SceneLoader* loader = Loader();
         return loader && loader->canvasScaler &&
                loader->canvasScaler->referenceResolution == glm::vec2(1080.0f, 2340.0f);
       }},
      {"social SDK", 2, [] { return SocialSdk::IsInitialized(); }},
      {"save loaded", 3, [] { return PlayerDataSystem::HasInstance() && PlayerDataSystem::Instance().SLMaster; }},
      {"language", 3, [] { return engine::PlayerPrefs::GetString("NowLanguage") == "ZH_TW"; }},
      {"resource station", 3, [] { return ResourceStation::HasInstance(); }},
      // Asked for on the fourth frame, up once its text table has come on the next.
      {"notifications", 5, [] { return NotificationSystem::IsInit.Get(); }},
      {"adverts", 5, [] { return AdsSystem::HasInstance() && AdsSystem::Instance().IsInitialized(); }},
      {"boot flag", 6, [] { return PlayerPrefsSystem::IsLoading.Get(); }},
      {"game scene", 7, [this] { return engine.Scenes().GetActiveScene().name() == "Game"; }},
  };
  std::vector<int> first(milestones.size(), 0);
  (void)engine.Scenes().LoadSceneAsync(kBootSceneIndex);
  for (int frame = 1; frame <= 8; ++frame) {
    StepFrames(1);
    for (size_t i = 0; i < milestones.size(); ++i) {
      if (first[i] == 0 && milestones[i].Done()) first[i] = frame;
    }
  }
  for (size_t i = 0; i < milestones.size(); ++i) {
    EXPECT_EQ(first[i], milestones[i].Frame) << milestones[i].What;
  }
  // The boot object went over with the game scene.
  ASSERT_TRUE(Loader());
  EXPECT_TRUE(Loader()->gameObject().activeInHierarchy());
}

TEST_F(BootTest, PreloadsEveryCategoryThenTheGameSystemEndsItsStartUpAndTheBootScreenGoes) {
  OpenBootCatalog();
  // A save whose player has seen the first two tips.
  PlayerData saved = PlayerData::New();
  saved.FeatureTip = 3;
  engine::PlayerPrefs::SetString("GameSave1", ToJson(saved));
  SetDeviceLanguage("ja-JP");

  (void)engine.Scenes().LoadSceneAsync(kBootSceneIndex);
  ASSERT_TRUE(StepUntil([] { return PreLoadSystem::Preloaded(); }));
  SceneLoader* loader = Loader();
  ASSERT_TRUE(loader);
  // The start-up goes on within a frame of the preload, and tells the boot a frame later.
  if (!TutorialSystem::HasInstance() || TutorialSystem::Instance().featureTip != eFeatureTip{3}) StepFrames(1);
  ASSERT_TRUE(TutorialSystem::HasInstance());
  EXPECT_EQ(TutorialSystem::Instance().featureTip, eFeatureTip{3});
  EXPECT_TRUE(loader->gameObject().activeSelf());
  StepFrames(1);
  EXPECT_FALSE(loader->gameObject().activeSelf());
  EXPECT_FALSE(loader->BootCanvas->enabled());
  // The start-up (whose frames a window draws unpaced) ends with the first frame that
  // shows the home screen alone, and not before.
  EXPECT_TRUE(engine.startingUp);
  StepFrames(1);
  EXPECT_FALSE(engine.startingUp);
  // The logo of the language, and the scene's five footprints in their order: each lit
  // (opaque white) or still in its scene colour.
  ASSERT_TRUE(loader->Logo);
  ASSERT_TRUE(loader->Logo->sprite());
  EXPECT_EQ(loader->Logo->sprite()->name, "Logo_JA");
  ASSERT_EQ(loader->ImageFootPrint.size(), 5u);
  for (size_t i = 0; i < loader->ImageFootPrint.size(); ++i) {
    const engine::Image* footprint = loader->ImageFootPrint[i].Get();
    ASSERT_TRUE(footprint);
    EXPECT_EQ(footprint->gameObject().name, "FootPrint" + std::to_string(i));
    const bool lit = loader->temppercentage >= static_cast<float>(i + 1) / 5.0f;
    EXPECT_EQ(footprint->color, lit ? engine::Color::White() : engine::Color(1, 1, 1, 0.3f)) << i;
  }

  // Every file of every preloaded category is cached under its key, as its name.
  int templates = 0;
  int assets = 0;
  for (const std::string& address : Addresses()) {
    const std::string name = std::filesystem::path(address).stem().string();
    const std::string extension = std::filesystem::path(address).extension().string();
    if (address.starts_with(ResourceStation::BundleFullPath(eBundle::Treasure))) {
      EXPECT_FALSE(ResourceStation::GetTemplateFromPool(eBundle::Treasure, name)) << address;
      continue;
    }
    for (size_t i = 0; i < PreLoadSystem::kCategories.size(); ++i) {
      const eBundle bundle = PreLoadSystem::kCategories[i];
      if (!address.starts_with(ResourceStation::BundleFullPath(bundle))) continue;
      SCOPED_TRACE(address);
      if (i < 7) {
        if (extension != sFileExtension::Template) continue;
        const auto prefab = ResourceStation::GetTemplateFromPool(bundle, name);
        EXPECT_TRUE(prefab);
        ++templates;
      } else {
        const auto asset = ResourceStation::GetAssetFromPool<engine::Asset>(ResourceStation::Key(bundle, name));
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->name, name);
        ++assets;
      }
    }
    if (extension == sFileExtension::Atlas) {
      EXPECT_TRUE(ResourceStation::GetAssetFromPool<engine::SpriteAtlas>(ResourceStation::Key(eBundle::UIAtlas, name)))
          << address;
    }
  }
  EXPECT_GT(templates, 250);
  EXPECT_GE(assets, 13);  // six tables, the curve, six fonts
  // What the popups ask for at once: the pop-in curve and the language fonts.
  EXPECT_TRUE(ResourceStation::GetAssetFromPool<engine::DataObject>(
      ResourceStation::Key(eBundle::DataObject, GUIBase::kScaleCurveFile)));

  // The icon camera is off outside the earn popup.
  GameSystem* game = Game();
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->CameraIcon3D);
  EXPECT_FALSE(game->CameraIcon3D->enabled());
  game->ShowCameraIcon3D(true);
  EXPECT_TRUE(game->CameraIcon3D->enabled());
}

// A boot object of five footprints (and no start sequence) following a load the test
// finishes itself.
class FootprintTest : public flow_test::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    GameObject* boot = GameObject::Create("Boot");
    boot->AddComponent<PreLoadSystem>();
    loader = boot->AddComponent<SceneLoader>();
    loader->SetEnabled(false);
    for (int i = 0; i < 5; ++i) {
      GameObject* footprint = GameObject::Create("FootPrint" + std::to_string(i));
      footprint->transform().SetParent(&boot->transform(), false);
      auto* image = footprint->AddComponent<engine::Image>();
      image->color = engine::Color(1, 1, 1, 0.3f);
      loader->ImageFootPrint.emplace_back(image);
    }
    // The game system it registers with, as the game scene holds one.
    PlayerPrefsSystem::IsLoading = true;
    game = GameObject::Create("GameSystem")->AddComponent<GameSystem>();
    game->SetEnabled(false);
  }

  int Lit() const {
    int lit = 0;
    for (const Handle<engine::Image>& footprint : loader->ImageFootPrint) {
      lit += footprint->color == engine::Color::White() ? 1 : 0;
    }
    return lit;
  }

  SceneLoader* loader = nullptr;
  GameSystem* game = nullptr;
};

TEST_F(FootprintTest, AdvanceByFramesWhileTheSceneLoadsThenByHundredthsUntilThePreloadEnds) {
  auto load = std::make_shared<engine::AsyncOperation::State>();
  const engine::RoutineId follow =
      engine.Routines().Start(SceneLoader::FollowSceneLoad(loader, engine::AsyncOperation(load)), loader);
  std::vector<float> shown = {loader->temppercentage};
  std::vector<int> lit = {Lit()};
  for (int frame = 1; frame <= 5; ++frame) {
    if (frame == 3) load->done = true;  // done on the fourth check
    StepFrames(1);
    shown.push_back(loader->temppercentage);
    lit.push_back(Lit());
  }
  // 0.05, 0.15, 0.25, 0.35 and, in that same frame, 0.36; then 0.01 a frame.
  EXPECT_THAT(shown, ::testing::Pointwise(::testing::FloatNear(1e-5f), {0.05f, 0.15f, 0.25f, 0.36f, 0.37f, 0.38f}));
  EXPECT_THAT(lit, ::testing::ElementsAre(0, 0, 1, 1, 1, 1));
  EXPECT_THAT(game->InitialObservers, ::testing::ElementsAre(loader));

  PreLoadSystem::preloaded = true;
  StepFrames(1);
  EXPECT_FALSE(engine.Routines().IsRunning(follow));
  EXPECT_FLOAT_EQ(loader->temppercentage, 0.38f);
}

TEST_F(FootprintTest, APreloadThatEndedFirstEndsTheWaitAtOnce) {
  PreLoadSystem::preloaded = true;
  auto load = std::make_shared<engine::AsyncOperation::State>();
  const engine::RoutineId follow =
      engine.Routines().Start(SceneLoader::FollowSceneLoad(loader, engine::AsyncOperation(load)), loader);
  StepFrames(1);
  load->done = true;
  StepFrames(1);
  EXPECT_FALSE(engine.Routines().IsRunning(follow));
  EXPECT_FLOAT_EQ(loader->temppercentage, 0.25f);
  EXPECT_THAT(game->InitialObservers, ::testing::ElementsAre(loader));
}

}  // namespace
}  // namespace game
