/*
 * Registers seven popup types with the component registry, pairing each type and its template-set
 * fields with the strings they are looked up by.
 */
#include "popups/PopupComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "popups/PopupComingSoon.h"
#include "popups/PopupLoading.h"
#include "popups/PopupOption.h"
#include "popups/PopupPause.h"
#include "popups/PopupQuit.h"
#include "popups/PopupRateUs.h"
#include "popups/PopupTutorial.h"

namespace game {

void RegisterPopupComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  // The string and the member pointer are independent: renaming the C++ member means changing only
  // the pointer, while changing the string breaks the match with data that uses the old name.
  registry.Register<PopupPause>("PopupPause")
      .Field("popupGroup", &PopupPause::popupGroup)
      .Field("ButtonClose", &PopupPause::ButtonClose);
  // The panel's field is PopupGroupRect here and in PopupRateUs, but popupGroup in the other
  // popups that have one, so a block copied between types needs its strings checked.
  registry.Register<PopupQuit>("PopupQuit")
      .Field("PopupGroupRect", &PopupQuit::PopupGroupRect)
      .Field("ButtonYes", &PopupQuit::ButtonYes)
      .Field("ButtonNo", &PopupQuit::ButtonNo);
  registry.Register<PopupOption>("PopupOption")
      .Field("popupGroup", &PopupOption::popupGroup)
      .Field("BGM", &PopupOption::BGM)
      .Field("SpriteBGM", &PopupOption::SpriteBGM)
      .Field("Sound", &PopupOption::Sound)
      .Field("SpriteSound", &PopupOption::SpriteSound)
      .Field("Ghost", &PopupOption::Ghost)
      .Field("SpriteGhost", &PopupOption::SpriteGhost)
      .Field("ButtonRateUs", &PopupOption::ButtonRateUs)
      .Field("ButtonClose", &PopupOption::ButtonClose)
      .Field("CheatImage", &PopupOption::CheatImage)
      .Field("TextAppVersion", &PopupOption::TextAppVersion);
  registry.Register<PopupRateUs>("PopupRateUs")
      .Field("PopupGroupRect", &PopupRateUs::PopupGroupRect)
      .Field("ButtonRateUs", &PopupRateUs::ButtonRateUs)
      .Field("ButtonClose", &PopupRateUs::ButtonClose);
  registry.Register<PopupLoading>("PopupLoading")
      .Field("BlockImage", &PopupLoading::BlockImage)
      .Field("ImageLoading", &PopupLoading::ImageLoading);
  registry.Register<PopupTutorial>("PopupTutorial")
      .Field("popupGroup", &PopupTutorial::popupGroup)
      .Field("PromptTapToStart", &PopupTutorial::PromptTapToStart)
      .Field("PromptHoldToBoost", &PopupTutorial::PromptHoldToBoost)
      .Field("ButtonClose", &PopupTutorial::ButtonClose);
  // FeatureTip is left out because it is not template data: Show sets it each time the popup
  // opens.
  registry.Register<PopupComingSoon>("PopupComingSoon")
      .Field("popupGroup", &PopupComingSoon::popupGroup)
      .Field("ButtonClose", &PopupComingSoon::ButtonClose);
}

}  // namespace game
