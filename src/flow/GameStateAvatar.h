#pragma once
// The avatar view: the camera has swung to the dog's side and the avatar screen comes
// up a second after the state starts; the right arrow swings back to the home view.
#include "flow/GameStateContext.h"
#include "platform/core/Task.h"

namespace game {

class GameStateAvatar final : public IGameState {
 public:
  explicit GameStateAvatar(engine::Handle<game::GameStateControler> owner);

  void StateStart() override;
  void StateUpdate() override {}
  void StateEnd() override;
  void SwitchLeft() override {}
  void SwitchRight() override;

  static constexpr double kOpenDelaySeconds = 1.0;

 private:
  static engine::Task<void> CloseAvatar();
};

}  // namespace game
