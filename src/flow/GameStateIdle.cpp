/*
 * Shows the home HUD, at once or through a timer, and puts the camera on its home target and
 * position. The timer affects only the HUD: the camera part of StateStart runs immediately in both
 * cases.
 */
#include "flow/GameStateIdle.h"

#include "flow/GameStateControler.h"
#include "ui/CanvasMain.h"

namespace game {

GameStateIdle::GameStateIdle(engine::Handle<game::GameStateControler> owner, bool delay)
    : IGameState(owner), Delay(delay) {
  if (game::GameStateControler* c = owner.Get()) c->GameStateNow = eGameStateNow::Idle;
}

void GameStateIdle::StateStart() {
  game::GameStateControler* c = GameStateControler.Get();
  if (!c) return;
  if (!Delay) {
    if (CanvasMain* hud = c->Hud()) {
      hud->ShowMainGroup(true);
      hud->ShowPressToStart(true);
    }
  } else {
    // The callback captures the controller's handle, not this state, because the timer can fire
    // after the state has been replaced and destroyed.
    const engine::Handle<game::GameStateControler> owner = GameStateControler;
    c->After(kDelaySeconds, [owner] {
      game::GameStateControler* controler = owner.Get();
      CanvasMain* hud = controler ? controler->Hud() : nullptr;
      if (!hud) return;
      hud->ShowMainGroup(true);
      hud->ShowTopGroup(true);
      hud->ShowBottomGroup(true);
      hud->ShowPressToStart(true);
    });
  }
  c->SetCameraTarget(c->TransformCommonFollowLook);
  // The home view at once; coming back from the avatar view, the swing takes over.
  c->MoveCamera(0.0f);
}

// Undoes only the main group and the prompt; the top and bottom groups are not touched here.
void GameStateIdle::StateEnd() {
  game::GameStateControler* c = GameStateControler.Get();
  CanvasMain* hud = c ? c->Hud() : nullptr;
  if (!hud) return;
  hud->ShowMainGroup(false);
  hud->ShowPressToStart(false);
}

void GameStateIdle::SwitchLeft() {
  if (game::GameStateControler* c = GameStateControler.Get()) c->RotateToAvatar();
}

}  // namespace game
