#include "popups/PopupComingSoon.h"

#include "ui/UIStation.h"

namespace game {

void PopupComingSoon::PopShow(const std::optional<UIArguments>& /*arguments*/) {
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
}

}  // namespace game
