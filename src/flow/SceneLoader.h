#pragma once
// The boot object: brings the services up one step per frame, picks the text language
// from the device's, then opens the game scene while its PreLoadSystem fills the
// caches. It survives into the game scene and keeps its screen (a background, the logo
// and a row of footprints that light up as the load goes on) over it until the game
// system reports that its start-up has ended.
//
// Start sequence, from the first frame, one step per frame:
//   1. frame rate 60; the aspect class, and the boot screen's reference resolution from it
//   2. the social SDK (unless it is up already)
//   3. the save data; the language, stored in NowLanguage; the resource station
//   4. notifications
//   5. adverts
//   6. IsLoading = true; then the scene load (with the footprints) and the preload, at once
#include <string_view>
#include <vector>

#include "flow/IInitialObservers.h"
#include "flow/PreLoadSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Task.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

class SceneLoader final : public engine::Component, public IInitialObserver {
 public:
  // The footprints, lit from first to last; taken when the object is created from the
  // images on the children of FootPrints, in their order.
  std::vector<engine::Handle<engine::Image>> ImageFootPrint;
  // The boot screen's scaler, whose reference resolution follows the aspect class.
  engine::Handle<engine::CanvasScaler> canvasScaler;
  // The PreLoadSystem of this object, taken when it is created.
  engine::Handle<game::PreLoadSystem> preLoadSystem;
  // The progress last shown by ShowFootPrints.
  float temppercentage = 0.0f;

  // Set in the scene: the boot screen's canvas, the row that holds the footprints and
  // the logo (shown once its language's picture is bound).
  engine::Handle<engine::Canvas> BootCanvas;
  engine::Handle<engine::RectTransform> FootPrints;
  engine::Handle<engine::Image> Logo;

  // The LocalSpriteTable row of the logo picture.
  static constexpr const char* kLogoSpriteId = "Logo";

  // The text language for a device language tag ("zh-TW", "zh_Hans_CN", "ja-JP"):
  // Chinese is Traditional unless it says Simplified (Hans, or the mainland and
  // Singapore), Japanese is JA, anything else EN. Case does not matter, "_" reads as "-".
  static eLanguage LanguageOfDevice(std::string_view tag);

  // Footprint i (of N) turns opaque white once percentage reaches (i + 1) / N; the
  // others keep their colour.
  void ShowFootPrints(float percentage);

  // IInitialObserver: the game scene is ready; the boot screen goes.
  void OnInitialEnd() override;

  // The scene load's progress display: 0.05 at once, 0.1 more every frame until the
  // load is done; then registers with the game system and adds 0.01 a frame until the
  // preload has finished. A load that failed leaves the boot screen up, with an error line.
  static engine::Task<void> FollowSceneLoad(engine::Handle<SceneLoader> self, engine::AsyncOperation load);

 protected:
  void Awake() override;
  void Start() override;

 private:
  static engine::Task<void> StartSequence(engine::Handle<SceneLoader> self);
  static engine::Task<void> LoadGameScene(engine::Handle<SceneLoader> self);
  static engine::Task<void> ShowLogo(engine::Handle<SceneLoader> self, eLanguage language);
};

}  // namespace game
