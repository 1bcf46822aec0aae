/*
 * Tells the engine's component registry which UI classes can be named in a template and which of
 * their members can be filled in. One function makes a single pass: for each class it registers a
 * type name, then pairs field names with member pointers. The names are plain strings, separate
 * from the C++ identifiers, and have to agree with what the template files write. Nothing here
 * creates a component.
 */
#include "ui/UiComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIComponents.h"
#include "ui/BottomGroup.h"
#include "ui/CanvasMain.h"
#include "ui/GameGroup.h"
#include "ui/MainGroup.h"
#include "ui/SwitchGroup.h"
#include "ui/TextLocalization.h"
#include "ui/TopGroup.h"
#include "ui/UIStation.h"

namespace game {

// A member missing from these lists cannot be set by name through this registration, so a new
// template field needs an entry here as well as in its class. Renaming a member breaks the build
// here, while a changed string still compiles.
void RegisterUiComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  // Only the version string is offered to the template; the station's scaler, queue and observers
  // are not. The key has the member's spelling, AppVertion, while TextAppVersion below uses
  // AppVersion, so the two keys are not interchangeable.
  registry.Register<UIStation>("UIStation").Field("AppVertion", &UIStation::AppVertion);

  // The registration is held in a variable because the engine helper needs it to add the shared
  // Text fields before the label's own are chained on.
  auto text = registry.Register<TextLocalization>("TextLocalization");
  engine::RegisterTextFields(text);
  text.Field("LocalizationID", &TextLocalization::LocalizationID).Field("Language", &TextLocalization::Language);

  // Unlike the other labels, this one gets no shared Text fields: LocalizationID is the one key
  // registered here.
  registry.Register<WorldTextLocalization>("WorldTextLocalization")
      .Field("LocalizationID", &WorldTextLocalization::LocalizationID);

  auto rich = registry.Register<RichTextLocalization>("RichTextLocalization");
  engine::RegisterTextFields(rich);
  rich.Field("LocalizationID", &RichTextLocalization::LocalizationID)
      .Field("IsAutoAssign", &RichTextLocalization::IsAutoAssign)
      .Field("Language", &RichTextLocalization::Language);

  auto version = registry.Register<TextAppVersion>("TextAppVersion");
  engine::RegisterTextFields(version);
  version.Field("AppVersion", &TextAppVersion::AppVersion);

  // The HUD's references form a tree: CanvasMain points to three groups, and mainGroup leads on to
  // topGroup and bottomGroup.
  registry.Register<CanvasMain>("CanvasMain")
      .Field("gameGroup", &CanvasMain::gameGroup)
      .Field("mainGroup", &CanvasMain::mainGroup)
      .Field("switchGroup", &CanvasMain::switchGroup);
  registry.Register<GameGroup>("GameGroup")
      .Field("ImagePressToStart", &GameGroup::ImagePressToStart)
      .Field("PromptTapToStart", &GameGroup::PromptTapToStart)
      .Field("ImageEnergyTank", &GameGroup::ImageEnergyTank)
      .Field("ImageOutOfPower", &GameGroup::ImageOutOfPower)
      .Field("AnimatorNewBest", &GameGroup::AnimatorNewBest)
      .Field("ImageNewBest", &GameGroup::ImageNewBest)
      .Field("FlightReadout", &GameGroup::FlightReadout)
      .Field("TextFlightDistance", &GameGroup::TextFlightDistance)
      .Field("TextFlightHeight", &GameGroup::TextFlightHeight)
      .Field("HintTooEarly", &GameGroup::HintTooEarly)
      .Field("AnimatorTooEarly", &GameGroup::AnimatorTooEarly);
  registry.Register<MainGroup>("MainGroup")
      .Field("topGroup", &MainGroup::topGroup)
      .Field("bottomGroup", &MainGroup::bottomGroup);
  registry.Register<TopGroup>("TopGroup")
      .Field("ImageMoney", &TopGroup::ImageMoney)
      .Field("TextMoney", &TopGroup::TextMoney)
      .Field("ButtonOption", &TopGroup::ButtonOption)
      .Field("ImageBest", &TopGroup::ImageBest)
      .Field("TextScore", &TopGroup::TextScore)
      .Field("AnimatorTop", &TopGroup::AnimatorTop);
  // Jump, Jetpack and Offline have the same seven fields each, and four more serve the whole
  // group: 3 x 7 + 4 = 25 keys.
  registry.Register<BottomGroup>("BottomGroup")
      .Field("ButtonJumpLevel", &BottomGroup::ButtonJumpLevel)
      .Field("SpriteJump", &BottomGroup::SpriteJump)
      .Field("TextJump", &BottomGroup::TextJump)
      .Field("TextJumpLevel", &BottomGroup::TextJumpLevel)
      .Field("TextJumpCost", &BottomGroup::TextJumpCost)
      .Field("ImageCoinJump", &BottomGroup::ImageCoinJump)
      .Field("JumpWatchAd", &BottomGroup::JumpWatchAd)
      .Field("ButtonJetpackLevel", &BottomGroup::ButtonJetpackLevel)
      .Field("SpriteJetpack", &BottomGroup::SpriteJetpack)
      .Field("TextJetpack", &BottomGroup::TextJetpack)
      .Field("TextJetpackLevel", &BottomGroup::TextJetpackLevel)
      .Field("TextJetpackCost", &BottomGroup::TextJetpackCost)
      .Field("ImageCoinJetpack", &BottomGroup::ImageCoinJetpack)
      .Field("JetpackWatchAd", &BottomGroup::JetpackWatchAd)
      .Field("ButtonOfflineLevel", &BottomGroup::ButtonOfflineLevel)
      .Field("SpriteOffline", &BottomGroup::SpriteOffline)
      .Field("TextOffline", &BottomGroup::TextOffline)
      .Field("TextOfflineLevel", &BottomGroup::TextOfflineLevel)
      .Field("TextOfflineCost", &BottomGroup::TextOfflineCost)
      .Field("ImageCoinOffline", &BottomGroup::ImageCoinOffline)
      .Field("OfflineWatchAd", &BottomGroup::OfflineWatchAd)
      .Field("AnimatorBottom", &BottomGroup::AnimatorBottom)
      .Field("SpriteCoin", &BottomGroup::SpriteCoin)
      .Field("ColorDown", &BottomGroup::ColorDown)
      .Field("ColorInactive", &BottomGroup::ColorInactive);
  // Left and right have a transform, a button and an animator each; TextCount is single.
  registry.Register<SwitchGroup>("SwitchGroup")
      .Field("TransformLeft", &SwitchGroup::TransformLeft)
      .Field("TransformRight", &SwitchGroup::TransformRight)
      .Field("ButtonLeft", &SwitchGroup::ButtonLeft)
      .Field("ButtonRight", &SwitchGroup::ButtonRight)
      .Field("TextCount", &SwitchGroup::TextCount)
      .Field("AnimatorSwitchLeft", &SwitchGroup::AnimatorSwitchLeft)
      .Field("AnimatorSwitchRight", &SwitchGroup::AnimatorSwitchRight);
}

}  // namespace game
