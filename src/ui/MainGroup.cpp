/*
 * Passes the HUD calls on to the top bar and the bottom panel through handles that are looked up
 * anew on each call. When a handle yields nothing, the call is dropped and an error line names
 * this object, so callers need no check of their own.
 */
#include "ui/MainGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "ui/BottomGroup.h"
#include "ui/TopGroup.h"

namespace game {

// Switches the whole object, while ShowTopGroup and ShowBottomGroup leave its active state alone
// and pass the flag on.
void MainGroup::ShowMainGroup(bool show) { gameObject().SetActive(show); }

void MainGroup::UpdateScore(float score) {
  if (TopGroup* top = topGroup.Get()) {
    top->UpdateScore(score);
  } else {
    engine::Log::Error("MainGroup on {0}: topGroup is not set", gameObject().name);
  }
}

void MainGroup::ShowTopGroup(bool show) {
  if (TopGroup* top = topGroup.Get()) {
    top->ShowTopGroup(show);
  } else {
    engine::Log::Error("MainGroup on {0}: topGroup is not set", gameObject().name);
  }
}

void MainGroup::ShowBottomGroup(bool show) {
  if (BottomGroup* bottom = bottomGroup.Get()) {
    bottom->ShowBottomGroup(show);
  } else {
    engine::Log::Error("MainGroup on {0}: bottomGroup is not set", gameObject().name);
  }
}

void MainGroup::ResetWatchAd() {
  if (BottomGroup* bottom = bottomGroup.Get()) {
    bottom->ResetWatchAd();
  } else {
    engine::Log::Error("MainGroup on {0}: bottomGroup is not set", gameObject().name);
  }
}

}  // namespace game
