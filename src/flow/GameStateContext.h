#pragma once
// The game's top-level state machine: the state interface (IGameState, kept here beside
// its holder) and the holder of the current state.
//
// A change goes: the new state is made (its constructor writes the controller's
// GameStateNow), then the old state's StateEnd, then the new state's StateStart. Timers
// and routines a state started run on after it has been replaced.
#include <memory>

#include "platform/core/Object.h"

namespace game {

class GameStateControler;

class IGameState {
 public:
  explicit IGameState(engine::Handle<game::GameStateControler> owner) : GameStateControler(owner) {}
  virtual ~IGameState() = default;
  IGameState(const IGameState&) = delete;
  IGameState& operator=(const IGameState&) = delete;

  // The owner.
  engine::Handle<game::GameStateControler> GameStateControler;

  virtual void StateStart() = 0;
  virtual void StateUpdate() = 0;
  virtual void StateEnd() = 0;
  virtual void SwitchLeft() = 0;
  virtual void SwitchRight() = 0;
};

class GameStateContext {
 public:
  // The current state (none before the first SetState).
  std::unique_ptr<IGameState> GameState;

  // Ends the current state (if any), stores next and starts it.
  void SetState(std::unique_ptr<IGameState> next);
  // Forward to the current state; nothing before the first one.
  void StateUpdate();
  void SwitchLeft();
  void SwitchRight();

 private:
  // The state replaced last, kept alive until the next change: a change is often asked
  // for from inside the old state's own operation (the idle state's SwitchLeft), which
  // must not find itself destroyed when the call returns to it.
  std::unique_ptr<IGameState> previous_;
};

}  // namespace game
