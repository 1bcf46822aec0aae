// One call gives a fresh launch: every static field and singleton of the game, and the
// engine state its launch reads, is changed the way a run changes it, then reset.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/AtlasStation.h"
#include "content/LocalizationTable.h"
#include "content/PoolSystem.h"
#include "content/ResourceStation.h"
#include "devtools/Cheater.h"
#include "economy/GachaSystem.h"
#include "economy/ValueSystem.h"
#include "flow/PreLoadSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/app/Application.h"
#include "platform/assets/Asset.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/AtlasCache.h"
#include "platform/ui/RectTransform.h"
#include "popups/TutorialSystem.h"
#include "services/AdsSystem.h"
#include "services/AnalyticsSystem.h"
#include "services/MusicSystem.h"
#include "services/NotificationSystem.h"
#include "services/SocialSdk.h"
#include "ui/DpiSystem.h"
#include "ui/UIStation.h"

namespace {

using namespace game;

// The fixture gives each test an empty in-memory preference store and process state that has just
// been reset. Its one test drives a table of rows, each pairing a change with a check that holds
// only at the launch value. The changes are made together, the checks must then fail, a single
// engine::ResetProcessState() runs, and the checks must hold. Scene objects outlive that reset, so
// the rows for stored singletons tell a forgotten pointer from a kept one by which of two objects
// is found.
class FreshLaunchTest : public engine_test::EngineFixture {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::OpenInMemory();
    engine::ResetProcessState();
  }
  void TearDown() override {
    // Mirrors SetUp: the state is reset while the preferences are still open, and the base fixture
    // finishes last, after the statics have let go of this test's objects.
    engine::ResetProcessState();
    engine::PlayerPrefs::Close();
    EngineFixture::TearDown();
  }

  // A popup layer as its template has it: a rectangle with a hidden "Disable" child.
  static UIStation* MakeStation(const std::string& name) {
    engine::GameObject* root = engine::GameObject::Create(name);
    root->AddComponent<engine::RectTransform>();
    engine::GameObject* hidden = engine::GameObject::Create("Disable");
    hidden->transform().SetParent(&root->transform());
    hidden->AddComponent<engine::RectTransform>();
    // Added last, so that the rectangle and the "Disable" child are already there when the layer's
    // Awake looks for its canvases.
    return root->AddComponent<UIStation>();
  }
};

// Asks HasInstance() rather than Instance(), because Instance() makes the singleton; a check built
// on it could never see one missing.
template <class T>
bool Unmade() {
  return !T::HasInstance();
}

TEST_F(FreshLaunchTest, EveryPieceIsBackToItsLaunchValue) {
  // Two popup layers, two pools and two audio services: the second of each is the one
  // stored, so a read after the reset that finds the first shows the stored one was forgotten.
  UIStation* firstStation = MakeStation("PopupLayer1");
  // The pointer is not kept: the check compares with the first layer, which is not the current one
  // until the reset makes the lookup start over.
  MakeStation("PopupLayer2");
  PoolSystem* firstPool = engine::GameObject::Create("Pool1")->AddComponent<PoolSystem>();
  PoolSystem* secondPool = engine::GameObject::Create("Pool2")->AddComponent<PoolSystem>();
  MusicSystem* firstMusic = engine::GameObject::Create("Music1")->AddComponent<MusicSystem>();
  MusicSystem* secondMusic = engine::GameObject::Create("Music2")->AddComponent<MusicSystem>();
  // The test and the row's lambda both own the atlas, so a failed lookup after the reset means
  // that the cache dropped its entry, not that the atlas expired.
  auto atlas = std::make_shared<engine::SpriteAtlas>();
  atlas->address = "Assets/Atlases/UIAtlas.atlas";

  // A new static or singleton needs a row here. Its check must be false once its change has run
  // and true after the reset; the lambdas copy the pointers they use.
  const struct {
    const char* name;
    std::function<void()> change;  // as a run changes it
    std::function<bool()> atLaunch;
  } pieces[] = {
      {"PreLoadSystem.preloaded", [] { PreLoadSystem::preloaded = true; }, [] { return !PreLoadSystem::Preloaded(); }},
      {"PlayerPrefsSystem.IsLoading", [] { PlayerPrefsSystem::IsLoading = true; },
       [] { return !PlayerPrefsSystem::IsLoading; }},
      {"PlayerPrefsSystem.IsDelete", [] { PlayerPrefsSystem::DeleteAll(); },
       [] { return !PlayerPrefsSystem::IsDelete; }},
      {"DpiSystem.nowDPI", [] { DpiSystem::nowDPI = eDPI::DPI_21_9; },
       [] { return DpiSystem::nowDPI == eDPI::DPI_16_9; }},
      {"UIStation.collection", [] { UIStation::collection->emplace(eUI::Pause, engine::Handle<GUIBase>()); },
       [] { return UIStation::collection->empty(); }},
      // The layers' Awake set the canvases and the current station (the second).
      {"UIStation.enableCanvas", [] {}, [] { return UIStation::enableCanvas->IsNull(); }},
      {"UIStation.disableCanvas", [] {}, [] { return UIStation::disableCanvas->IsNull(); }},
      {"UIStation current and stored", [] {},
       [=] { return UIStation::Current() == firstStation && UIStation::Instance() == firstStation; }},
      {"PoolSystem stored", [=] { PoolSystem::SetInstance(secondPool); },
       [=] { return PoolSystem::Instance() == firstPool; }},
      {"MusicSystem stored", [=] { MusicSystem::SetInstance(secondMusic); },
       [=] { return MusicSystem::Instance() == firstMusic; }},
      {"MusicSystem sounds asked for",
       [] {
         // Cached, so that the request plays without an asset store.
         ResourceStation::AddAssetToPool(ResourceStation::Key(eBundle::Sound, "Jump"),
                                         std::make_shared<engine::AudioClip>());
         // Moves both the last sound and the sound count; the check joins them, so after the reset
         // both have to be back.
         MusicSystem::PlaySound(SoundName::Jump);
       },
       [] { return MusicSystem::LastSound() == SoundName::None && MusicSystem::SoundCount() == 0; }},
      {"SocialSdk", [] { SocialSdk::Initialize(); }, [] { return !SocialSdk::IsInitialized(); }},
      {"NotificationSystem.IsInit", [] { NotificationSystem::IsInit = true; },
       [] { return !NotificationSystem::IsInit; }},
      {"NotificationSystem title and texts",
       [] {
         NotificationSystem::Title = "Dog Jump";
         // An empty table is enough, since the check looks only at whether the pointer is set.
         NotificationSystem::LocalizationTable = std::make_shared<LocalizationTable>();
       },
       [] { return NotificationSystem::Title->empty() && !NotificationSystem::LocalizationTable.Get(); }},
      {"AnalyticsSystem set-up and records",
       [] {
         AnalyticsSystem::SendAnalytics(AnalyticsSystem::WatchAds_Earn2X);
         AnalyticsSystem::IsEventLogInit = true;
         AnalyticsSystem::SendEventLogAnalytics([] { AnalyticsSystem::GetRewardEventLog("3"); });
       },
       [] {
         // Four conditions in one: both set-up flags down and both record lists empty, so a single
         // leftover entry of either kind fails the row after the reset.
         return !AnalyticsSystem::IsInit && !AnalyticsSystem::IsEventLogInit && AnalyticsSystem::Events().empty() &&
                AnalyticsSystem::EventLogs().empty();
       }},
      {"Cheater readouts",
       [] {
         // Both vectors are away from zero, the launch value, so the check stays false until the
         // reset.
         Cheater::UpdateNowHeight(glm::vec3(0.0f, 12.0f, 80.0f));
         Cheater::UpdateNowVelocity(glm::vec3(0.0f, 3.0f, 20.0f));
       },
       [] { return Cheater::NowPosition() == glm::vec3(0.0f) && Cheater::NowVelocityValue() == glm::vec3(0.0f); }},
      {"AdsSystem", [] { (void)AdsSystem::Instance(); }, Unmade<AdsSystem>},
      {"PlayerDataSystem", [] { (void)PlayerDataSystem::Instance(); }, Unmade<PlayerDataSystem>},
      {"DpiSystem", [] { (void)DpiSystem::Instance(); }, Unmade<DpiSystem>},
      {"TutorialSystem", [] { (void)TutorialSystem::Instance(); }, Unmade<TutorialSystem>},
      {"ValueSystem", [] { (void)ValueSystem::Instance(); }, Unmade<ValueSystem>},
      {"GachaSystem", [] { (void)GachaSystem::Instance(); }, Unmade<GachaSystem>},
      {"AtlasStation", [] { AtlasStation::Initialize(); }, Unmade<AtlasStation>},
      {"ResourceStation", [] { ResourceStation::Initialize(); }, Unmade<ResourceStation>},
      {"Application developer and editor switches",
       [] {
         engine::AppInfo info;
         info.DeveloperMode = true;
         info.IsEditor = true;
         info.Version = "9.8.7";
         engine::Application::SetInfo(info);
       },
       [] {
         // The launch values are those of an application nobody has described: both switches off
         // and no version text.
         return !engine::Application::isDeveloperMode() && !engine::Application::isEditor() &&
                engine::Application::version().empty();
       }},
      {"AtlasCache", [=] { engine::AtlasCache::Add(atlas); },
       [] { return engine::AtlasCache::Find("Assets/Atlases/UIAtlas.atlas") == nullptr; }},
  };

  // Every change is made before any check, so the one reset faces all of them together, and a row
  // undone by a later row's change is noticed in the next loop.
  for (const auto& piece : pieces) piece.change();
  // Without this pass, a row whose change did nothing would also succeed after the reset and prove
  // nothing. EXPECT keeps the loop going, so each such row is reported by name.
  for (const auto& piece : pieces) EXPECT_FALSE(piece.atLaunch()) << piece.name << ": the change did not take";

  engine::ResetProcessState();

  // The stored-singleton rows search the scene again here, and they must find the first object
  // made, although the second is still present.
  for (const auto& piece : pieces) EXPECT_TRUE(piece.atLaunch()) << piece.name << " is not as a launch finds it";
}

}  // namespace
