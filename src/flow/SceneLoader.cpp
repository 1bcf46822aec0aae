/*
 * Runs the boot as a chain of coroutines on one object that outlives the boot scene. StartSequence
 * brings the services up in order, starts ShowLogo on the side, and ends by launching
 * LoadGameScene and the preload together. FollowSceneLoad then animates the footprints and
 * registers this object with GameSystem, whose NotifyInitialEnd calls OnInitialEnd to take the
 * boot screen down. The coroutines hold a Handle and resolve it again after each wait, because the
 * object may be gone by then.
 */
#include "flow/SceneLoader.h"

#include <memory>
#include <string>

#include "content/LocalSpriteTable.h"
#include "content/ResourceStation.h"
#include "flow/BuildScenes.h"
#include "flow/GameSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/core/Transform.h"
#include "platform/ui/AtlasCache.h"
#include "services/AdsSystem.h"
#include "services/NotificationSystem.h"
#include "services/SocialSdk.h"
#include "ui/DpiSystem.h"

namespace game {
namespace {

using engine::Handle;

// The tag's subtags in lower case, "_" read as "-", without a POSIX codeset or
// modifier ("zh_TW.UTF-8@x" -> zh, tw).
std::vector<std::string> Subtags(std::string_view tag) {
  // Starts with one empty subtag so back() is valid from the first character. A separator after an
  // empty subtag adds nothing and a trailing empty one is dropped, so "_zh--TW_" gives zh, tw, and
  // an empty tag gives an empty list.
  std::vector<std::string> out(1);
  for (const char c : tag) {
    if (c == '.' || c == '@') break;
    if (c == '-' || c == '_') {
      if (!out.back().empty()) out.emplace_back();
      continue;
    }
    out.back() += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

}  // namespace

eLanguage SceneLoader::LanguageOfDevice(std::string_view tag) {
  const std::vector<std::string> subtags = Subtags(tag);
  // An empty tag, or one that begins with "." or "@", leaves no subtags; returning here keeps the
  // subtags[0] reads below in range.
  if (subtags.empty()) return eLanguage::EN;
  if (subtags[0] == "ja") return eLanguage::JA;
  if (subtags[0] != "zh") return eLanguage::EN;
  // A script says it outright; otherwise the region decides; Chinese alone is Traditional.
  for (size_t i = 1; i < subtags.size(); ++i) {
    if (subtags[i] == "hant") return eLanguage::ZH_TW;
    if (subtags[i] == "hans") return eLanguage::ZH_CH;
  }
  // A second pass, so that a script wins wherever it stands: "zh_HK_Hans" has already returned
  // Simplified above, though hk alone would give Traditional here.
  for (size_t i = 1; i < subtags.size(); ++i) {
    if (subtags[i] == "cn" || subtags[i] == "sg") return eLanguage::ZH_CH;
    if (subtags[i] == "tw" || subtags[i] == "hk" || subtags[i] == "mo") return eLanguage::ZH_TW;
  }
  return eLanguage::ZH_TW;
}

void SceneLoader::Awake() {
  preLoadSystem = GetComponent<game::PreLoadSystem>();
  // Without this component nothing would set Preloaded, and GameSystem's start-up would wait for
  // it without end, leaving the boot screen up.
  if (!preLoadSystem) {
    engine::Log::Warning("SceneLoader on {0} has no PreLoadSystem beside it; one is added", gameObject().name);
    preLoadSystem = gameObject().AddComponent<game::PreLoadSystem>();
  }
  ImageFootPrint.clear();
  if (const engine::RectTransform* row = FootPrints.Get()) {
    // Children without an Image are skipped, so N in ShowFootPrints counts images, not children.
    for (engine::Transform* child : row->transform().Children()) {
      if (engine::Image* image = child->gameObject().GetComponent<engine::Image>()) ImageFootPrint.emplace_back(image);
    }
  }
  // Loading the game scene must not destroy this object, since its routines are still following
  // that load and running the preload.
  engine::DontDestroyOnLoad(gameObject());
}

void SceneLoader::Start() { StartRoutine(StartSequence(Handle<SceneLoader>(this)), "SceneLoader"); }

void SceneLoader::ShowFootPrints(float percentage) {
  temppercentage = percentage;
  const size_t n = ImageFootPrint.size();
  // With five footprints the thresholds are 0.2, 0.4 and so on up to 1.0, so 0.05 lights none and
  // 0.45 lights two. A lower percentage later does not dim any, values above 1 light them all, and
  // with an empty row the division is not reached.
  for (size_t i = 0; i < n; ++i) {
    const float threshold = static_cast<float>(i + 1) / static_cast<float>(n);
    if (percentage < threshold) continue;
    if (engine::Image* image = ImageFootPrint[i].Get()) image->color = engine::Color::White();
  }
}

// GameSystem's start-up gets here only after Preloaded is true, so the preload on this object has
// finished its work before the object is deactivated.
void SceneLoader::OnInitialEnd() {
  if (engine::Canvas* canvas = BootCanvas.Get()) canvas->SetEnabled(false);
  gameObject().SetActive(false);
}

engine::Task<void> SceneLoader::StartSequence(Handle<SceneLoader> self) {
  // 1. Frame rate and aspect class.
  engine::Application::SetTargetFrameRate(60);
  DpiSystem::Instance().SetDPI();
  if (SceneLoader* loader = self.Get(); loader && loader->canvasScaler) {
    loader->canvasScaler->referenceResolution = DpiSystem::Instance().GetDpiValue().Resolutions;
  }
  co_await engine::NextFrame();

  // 2. The social SDK.
  if (!SocialSdk::IsInitialized()) SocialSdk::Initialize();
  co_await engine::NextFrame();

  // 3. The save, the language (the device's, on every start) and the resource station.
  PlayerDataSystem::Instance().Init();
  const std::string& device = engine::Application::systemLanguage();
  const eLanguage language = LanguageOfDevice(device);
  PlayerPrefsSystem::SetNowLanguage(language);
  engine::Log::Info("Text language {0} (device language \"{1}\")", eLanguageName(language), device);
  ResourceStation::Initialize();
  // Has to follow ResourceStation::Initialize, because ShowLogo loads its table through that
  // station. As a routine of its own it does not hold up the remaining steps.
  if (SceneLoader* loader = self.Get()) loader->StartRoutine(ShowLogo(self, language), "SceneLoader.Logo");
  co_await engine::NextFrame();

  // 4. Notifications.
  NotificationSystem::Init();
  co_await engine::NextFrame();

  // 5. Adverts.
  AdsSystem::Instance().Initialize();
  co_await engine::NextFrame();

  // 6. The boot has run: the game scene and the preload, side by side.
  PlayerPrefsSystem::IsLoading = true;
  SceneLoader* loader = self.Get();
  if (!loader) co_return;
  loader->StartRoutine(LoadGameScene(self), "SceneLoader.LoadScene");
  if (PreLoadSystem* preload = loader->preLoadSystem.Get()) {
    preload->StartRoutine(PreLoadSystem::Preload(loader->preLoadSystem), "PreLoadSystem.Preload");
  }
}

engine::Task<void> SceneLoader::LoadGameScene(Handle<SceneLoader> self) {
  const engine::AsyncOperation load = engine::Engine::Current().Scenes().LoadSceneAsync(kGameSceneIndex);
  engine::Task<void> follow = FollowSceneLoad(self, load);
  co_await follow;
}

engine::Task<void> SceneLoader::FollowSceneLoad(Handle<SceneLoader> self, engine::AsyncOperation load) {
  // Counts frames rather than measuring the load: 0.05, 0.15, 0.25 and so on, with no upper cap.
  // With five footprints the first lights on the second frame of waiting.
  float p = 0.05f;
  if (SceneLoader* loader = self.Get()) loader->ShowFootPrints(p);
  while (!load.isDone()) {
    co_await engine::NextFrame();
    p += 0.1f;
    SceneLoader* loader = self.Get();
    if (!loader) co_return;
    loader->ShowFootPrints(p);
  }
  if (load.failed()) {
    engine::Log::Error("SceneLoader: the game scene did not load; the boot screen stays up");
    // Held at the target rate from here: nothing more is coming.
    engine::Application::SetStartingUp(false);
    co_return;
  }
  // Registered before the preload wait because GameSystem waits on the same flag and notifies a
  // frame after seeing it. Registering after the loop below could miss that call and leave the
  // boot screen up.
  if (SceneLoader* loader = self.Get()) {
    if (GameSystem* game = GameSystem::Instance()) game->RegisterInitial(loader);
  }
  while (!PreLoadSystem::Preloaded()) {
    p += 0.01f;
    SceneLoader* loader = self.Get();
    if (!loader) co_return;
    loader->ShowFootPrints(p);
    co_await engine::NextFrame();
  }
}

engine::Task<void> SceneLoader::ShowLogo(Handle<SceneLoader> self, eLanguage language) {
  engine::Task<std::shared_ptr<LocalSpriteTable>> load = ResourceStation::LoadJson<LocalSpriteTable>();
  const std::shared_ptr<LocalSpriteTable> table = co_await load;
  // A table that did not load and a row without a picture both end up as an empty name, so they
  // share the error below.
  const std::string name = table ? table->ForLanguage(kLogoSpriteId, language) : std::string();
  if (name.empty()) {
    engine::Log::Error("SceneLoader: the LocalSpriteTable has no {0} picture for {1}; the boot screen shows no logo",
                       kLogoSpriteId, eLanguageName(language));
    co_return;
  }
  engine::Task<std::shared_ptr<engine::Sprite>> bind = engine::AtlasCache::LoadSprite("UIAtlas/" + name);
  std::shared_ptr<engine::Sprite> sprite = co_await bind;
  // Resolved only after both loads, as the boot object may have been destroyed while they ran.
  SceneLoader* loader = self.Get();
  engine::Image* logo = loader ? loader->Logo.Get() : nullptr;
  // A sprite that did not load has its error line from the atlas cache.
  if (!logo || !sprite) co_return;
  // The picture is bound before the object is activated, so the logo does not appear without its
  // sprite.
  logo->SetSprite(std::move(sprite));
  logo->gameObject().SetActive(true);
}

}  // namespace game
