/*
 * Shows one feature tip in a popup queued through UIStation, whose place there is given up in
 * Hide.
 */
#include "popups/PopupComingSoon.h"

#include "popups/TipPopup.h"
#include "ui/UIStation.h"

namespace game {

void PopupComingSoon::PopShow(const std::optional<UIArguments>& arguments) { PopShowTip<PopupComingSoon>(arguments); }

void PopupComingSoon::Start() { ListenToClose(*this); }

void PopupComingSoon::Show(eFeatureTip tip) {
  GUIBase::Show();
  FeatureTip = tip;
  if (popupGroup.Get()) ShowPopupScale(popupGroup, nullptr);
}

void PopupComingSoon::Close() { CloseTip(*this); }

void PopupComingSoon::Hide() {
  GUIBase::Hide();
  // With no current station the popup still hides, and there is no queue to leave.
  if (UIStation* station = UIStation::Current()) station->RemoveAction(UIType);
}

}  // namespace game
