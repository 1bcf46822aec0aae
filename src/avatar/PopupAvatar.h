#pragma once
// The avatar screen: up while the game is in its avatar view (the game state opens it
// once the camera has swung round and closes it on the way back). It is shown and
// hidden directly, outside the popup queue, and covers no part of the screen with a
// dimming layer, so the dog stays in view.
//
// For now its panel is empty: the dressing buttons, the drag area that turns the dog
// and the collection counter come with the avatar work, on the same popup.
#include "ui/GUIBase.h"
#include "ui/eUI.h"

namespace game {

class PopupAvatar final : public GUIBase {
 public:
  static constexpr eUI UIType = eUI::Avatar;

  void Show() override { GUIBase::Show(); }
  void Hide() override { GUIBase::Hide(); }
};

}  // namespace game
