/*
 * Ties the names of the earn popup, the loading popup and the icon camera to their C++ classes,
 * and their field names to the members behind them, in the shared component registry.
 */
#include "economy/EarnComponents.h"

#include "economy/IconCamera.h"
#include "economy/PopupEarn.h"
#include "platform/assets/ComponentRegistry.h"
#include "popups/PopupLoading.h"

namespace game {

void RegisterEarnComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();

  // The compiler checks the member pointers but not the strings beside them, so renaming a member
  // leaves its registered name unchanged.
  registry.Register<PopupEarn>("PopupEarn")
      .Field("PopupGroupRect", &PopupEarn::PopupGroupRect)
      .Field("ButtonDouble", &PopupEarn::ButtonDouble)
      .Field("ButtonTriple", &PopupEarn::ButtonTriple)
      .Field("ButtonGet", &PopupEarn::ButtonGet)
      .Field("TextMoney", &PopupEarn::TextMoney)
      .Field("ImageNewBest", &PopupEarn::ImageNewBest)
      .Field("IconImage", &PopupEarn::IconImage)
      .Field("TextItemEarned", &PopupEarn::TextItemEarned)
      .Field("IconParent", &PopupEarn::IconParent);

  registry.Register<PopupLoading>("PopupLoading")
      .Field("BlockImage", &PopupLoading::BlockImage)
      .Field("ImageLoading", &PopupLoading::ImageLoading);

  registry.Register<IconCamera>("IconCamera")
      .Field("Layer", &IconCamera::Layer)
      .Field("TextureSize", &IconCamera::TextureSize);
}

}  // namespace game
