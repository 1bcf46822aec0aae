/*
 * Puts the earn popup, the offline popup and the icon camera into the shared component registry,
 * each under a name and with its fields bound to members by name.
 */
#include "economy/EconomyComponents.h"

#include "economy/IconCamera.h"
#include "economy/PopupEarn.h"
#include "economy/PopupOffline.h"
#include "platform/assets/ComponentRegistry.h"

namespace game {

void RegisterEconomyComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  // This field list is separate from the one in RegisterEarnComponents, so a field added to
  // PopupEarn has to be named in each list that should know it.
  registry.Register<PopupEarn>("PopupEarn")
      .Field("PopupGroupRect", &PopupEarn::PopupGroupRect)
      .Field("ButtonDouble", &PopupEarn::ButtonDouble)
      .Field("ButtonTriple", &PopupEarn::ButtonTriple)
      .Field("ButtonGet", &PopupEarn::ButtonGet)
      .Field("TextMoney", &PopupEarn::TextMoney)
      .Field("ImageNewBest", &PopupEarn::ImageNewBest)
      .Field("IconImage", &PopupEarn::IconImage)
      .Field("TextItemEarned", &PopupEarn::TextItemEarned)
      .Field("TextTitle", &PopupEarn::TextTitle)
      .Field("IconParent", &PopupEarn::IconParent);
  // Names such as ButtonDouble recur from PopupEarn, but here they are bound to PopupOffline's own
  // members.
  registry.Register<PopupOffline>("PopupOffline")
      .Field("PopupGroupRect", &PopupOffline::PopupGroupRect)
      .Field("ButtonDouble", &PopupOffline::ButtonDouble)
      .Field("ButtonTriple", &PopupOffline::ButtonTriple)
      .Field("ButtonGet", &PopupOffline::ButtonGet)
      .Field("TextProfit", &PopupOffline::TextProfit);
  registry.Register<IconCamera>("IconCamera")
      .Field("Layer", &IconCamera::Layer)
      .Field("TextureSize", &IconCamera::TextureSize);
}

}  // namespace game
