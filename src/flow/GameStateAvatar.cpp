#include "flow/GameStateAvatar.h"

#include "avatar/PopupAvatar.h"
#include "flow/GameStateControler.h"
#include "ui/UIStation.h"

namespace game {

GameStateAvatar::GameStateAvatar(engine::Handle<game::GameStateControler> owner) : IGameState(owner) {
  if (game::GameStateControler* c = owner.Get()) c->GameStateNow = eGameStateNow::Avatar;
}

void GameStateAvatar::StateStart() {
  // The avatar screen comes up once the camera has swung round; the station makes it
  // on first use and shows it.
  if (game::GameStateControler* c = GameStateControler.Get())
    c->After(kOpenDelaySeconds, [] { UIStation::Show<PopupAvatar>(); });
}

void GameStateAvatar::StateEnd() {
  if (game::GameStateControler* c = GameStateControler.Get()) c->StartRoutine(CloseAvatar(), "GameStateAvatar.Close");
}

void GameStateAvatar::SwitchRight() {
  if (game::GameStateControler* c = GameStateControler.Get()) c->RotateToIdle();
}

engine::Task<void> GameStateAvatar::CloseAvatar() {
  engine::Task<engine::Handle<PopupAvatar>> made = UIStation::Canvas<PopupAvatar>();
  const engine::Handle<PopupAvatar> popup = co_await made;
  if (PopupAvatar* p = popup.Get()) p->Hide();
}

}  // namespace game
