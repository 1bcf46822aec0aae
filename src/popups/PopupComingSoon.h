#pragma once
// The tip popup of the coming-soon notice, queued once per occasion until the player has seen it.
//
// For now its queue action only gives the queue back (the tip stays unseen, so it is
// asked for again next time): the panel with its hint, the close button that marks
// the tip seen, and the frozen game while it is up come with the tutorial work.
#include <optional>

#include "ui/GUIBase.h"
#include "ui/UiLineUp.h"
#include "ui/eUI.h"

namespace game {

class PopupComingSoon final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::ComingSoon;

  // The queue's action; its argument is the eFeatureTip to show.
  static void PopShow(const std::optional<UIArguments>& arguments);
};

}  // namespace game
