/*
 * Owns the current state and passes calls on to it, doing nothing while there is none.
 */
#include "flow/GameStateContext.h"

namespace game {

void GameStateContext::SetState(std::unique_ptr<IGameState> next) {
  if (!next) return;
  if (GameState) GameState->StateEnd();
  // This assignment destroys the state kept from the change before, not the one just ended.
  previous_ = std::move(GameState);
  GameState = std::move(next);
  GameState->StateStart();
}

void GameStateContext::StateUpdate() {
  if (GameState) GameState->StateUpdate();
}

void GameStateContext::SwitchLeft() {
  if (GameState) GameState->SwitchLeft();
}

void GameStateContext::SwitchRight() {
  if (GameState) GameState->SwitchRight();
}

}  // namespace game
