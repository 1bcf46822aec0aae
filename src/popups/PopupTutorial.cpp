#include "popups/PopupTutorial.h"

#include <any>

#include "ui/UIStation.h"

namespace game {

void PopupTutorial::PopShow(const std::optional<UIArguments>& /*arguments*/) {
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
}

}  // namespace game

namespace game {

void PopupTutorial::RequestTip(eFeatureTip tip) {
  if (TutorialSystem::Instance().HadTip(tip)) return;
  if (UIStation* station = UIStation::Current())
    station->AddToLine(eUI::Tutorial, &PopupTutorial::PopShow, UIArguments{std::any(tip)});
}

}  // namespace game
