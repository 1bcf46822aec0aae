#pragma once
// A run: the switch arrows are away, the camera follows the dog, a brand-new player
// gets a starting grant, and the end of the run may queue the rating prompt.
#include <cstdint>
#include <string>
#include <string_view>

#include "flow/GameStateContext.h"

namespace game {

class GameStatePlaying final : public IGameState {
 public:
  explicit GameStatePlaying(engine::Handle<game::GameStateControler> owner);

  void StateStart() override;
  void StateUpdate() override {}
  void StateEnd() override;
  void SwitchLeft() override {}
  void SwitchRight() override {}

  // Money given to a player who has never bought or earned anything, as the first run starts.
  static constexpr int64_t kFirstRunGrant = 150;
  // The rating prompt is asked for while it has been shown fewer times than this.
  static constexpr int kMaxRateUsTimes = 4;

  // Gives the grant when the player is brand new (every level 1, no money). True when given.
  static bool GiveFirstRunGrant();
  // Whether the run that granted lastReward earns the rating prompt: one of the first
  // rewards ("1", "2", "3") or the first dog ("Dog1"), while the prompt has been shown
  // fewer than kMaxRateUsTimes times. When it does, lastReward is cleared (so the
  // prompt follows that run only).
  static bool TakeRateUsTurn(std::string& lastReward, int shownTimes);
};

}  // namespace game
