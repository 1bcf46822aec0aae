/*
 * Ties the names used in templates to component classes and their members. The strings are the
 * keys that template data is matched by, so changing one, even the spelling of AppVertion, cuts
 * off the templates that carry it.
 */
#include "ui/UIGameComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/UIComponents.h"
#include "ui/TextLocalization.h"
#include "ui/UIStation.h"

namespace game {

void RegisterUIGameComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.Register<UIStation>("UIStation").Field("AppVertion", &UIStation::AppVertion);

  auto text = registry.Register<TextLocalization>("TextLocalization");
  // The general Text fields go on the same entry as the label's own, so one component in a
  // template can set both.
  engine::RegisterTextFields(text);
  text.Field("LocalizationID", &TextLocalization::LocalizationID).Field("Language", &TextLocalization::Language);

  auto rich = registry.Register<RichTextLocalization>("RichTextLocalization");
  engine::RegisterTextFields(rich);
  rich.Field("LocalizationID", &RichTextLocalization::LocalizationID)
      .Field("IsAutoAssign", &RichTextLocalization::IsAutoAssign)
      .Field("Language", &RichTextLocalization::Language);

  auto version = registry.Register<TextAppVersion>("TextAppVersion");
  engine::RegisterTextFields(version);
  version.Field("AppVersion", &TextAppVersion::AppVersion);
}

}  // namespace game
