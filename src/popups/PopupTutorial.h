#pragma once
// The tip popup of the control hints (tap to jump, hold to boost), queued once per occasion until the player has seen it.
//
// For now its queue action only gives the queue back (the tip stays unseen, so it is
// asked for again next time): the panel with its hint, the close button that marks
// the tip seen, and the frozen game while it is up come with the tutorial work.
#include <optional>

#include "popups/TutorialSystem.h"
#include "ui/GUIBase.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class PopupTutorial final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Tutorial;

  // The queue's action; its argument is the eFeatureTip to show.
  static void PopShow(const std::optional<UIArguments>& arguments);
  // Queues the tip's popup, unless the player has seen the tip.
  static void RequestTip(eFeatureTip tip);
};

}  // namespace game
