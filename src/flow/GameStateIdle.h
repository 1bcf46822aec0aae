#pragma once
// The home screen: the main group (top bar and upgrade panel) and the press-to-start
// prompt are up, the camera looks at the common target, and the left arrow turns to
// the avatar view.
#include "flow/GameStateContext.h"

namespace game {

class GameStateIdle final : public IGameState {
 public:
  // delay: coming back from the avatar view, the home HUD comes up after a second.
  GameStateIdle(engine::Handle<game::GameStateControler> owner, bool delay);

  bool Delay = false;

  void StateStart() override;
  void StateUpdate() override {}
  void StateEnd() override;
  void SwitchLeft() override;
  void SwitchRight() override {}

  static constexpr double kDelaySeconds = 1.0;
};

}  // namespace game
