#pragma once
// The upgrade panel at the bottom of the home screen: the Jump, Jetpack and Offline
// tiles, which slide in and out with the panel's animator ("Show", "Hide").
//
// For now the panel only slides: buying levels, the prices, the button looks and the
// free offer after a run (ResetWatchAd) come with the upgrade work, on the tiles the
// HUD template lays out.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"

namespace game {

class BottomGroup final : public engine::Component {
 public:
  engine::Handle<engine::Animator> AnimatorBottom;

  // Plays "Show" or "Hide" from the start.
  void ShowBottomGroup(bool show);
  // The free-upgrade offer after a run; nothing to decide until the panel's buttons
  // exist, so nothing changes yet.
  void ResetWatchAd() {}
};

}  // namespace game
