/*
 * Sets up a run on entry and settles it on exit. StateStart hides the switch arrows, offers the
 * grant and hands the camera to the dog; StateEnd reads the reward left in the shared
 * GameProgress, may queue the rating prompt, and brings the arrows back.
 */
#include "flow/GameStatePlaying.h"

#include <algorithm>
#include <array>

#include "economy/BigNumber.h"
#include "economy/ValueSystem.h"
#include "flow/GameStateControler.h"
#include "flow/GameSystem.h"
#include "persistence/PlayerPrefsSystem.h"
#include "platform/core/Log.h"
#include "popups/PopupRateUs.h"
#include "run/DogControler.h"
#include "ui/CanvasMain.h"
#include "ui/UIStation.h"

namespace game {

GameStatePlaying::GameStatePlaying(engine::Handle<game::GameStateControler> owner) : IGameState(owner) {
  if (game::GameStateControler* c = owner.Get()) c->GameStateNow = eGameStateNow::Playing;
}

bool GameStatePlaying::GiveFirstRunGrant() {
  ValueSystem& values = ValueSystem::Instance();
  // Money alone is not enough: a player who spent everything on an upgrade also has zero, but a
  // level above 1 rules them out.
  if (values.JumpLevel() != 1 || values.JetpackLevel() != 1 || values.OfflineLevel() != 1) return false;
  if (!values.Money().IsZero()) return false;
  values.SetMoney(values.Money() + kFirstRunGrant);
  return true;
}

bool GameStatePlaying::TakeRateUsTurn(std::string& lastReward, int shownTimes) {
  static constexpr std::array<std::string_view, 4> kRewards = {"1", "2", "3", "Dog1"};
  if (std::find(kRewards.begin(), kRewards.end(), lastReward) == kRewards.end()) return false;
  // With a limit of 4, a count of 3 still passes and 4 does not. A refusal leaves lastReward as it
  // was.
  if (shownTimes >= kMaxRateUsTimes) return false;
  lastReward.clear();
  return true;
}

void GameStatePlaying::StateStart() {
  game::GameStateControler* c = GameStateControler.Get();
  if (!c) return;
  if (CanvasMain* hud = c->Hud()) hud->ShowSwitchGroup(false);
  GiveFirstRunGrant();
  game::DogControler* dog = c->DogControler.Get();
  c->SetCameraTarget(dog ? dog->TransformActorToFollow : engine::Handle<engine::Transform>());
}

void GameStatePlaying::StateEnd() {
  game::GameStateControler* c = GameStateControler.Get();
  GameSystem* system = GameSystem::Instance();
  // LastReward is passed by reference, so the clearing happens in GameProgress itself and a later
  // run's end finds no old reward.
  if (system && TakeRateUsTurn(system->GameProgress.LastReward, PlayerPrefsSystem::ShowRateUsTimes())) {
    if (UIStation* station = UIStation::Current()) {
      station->AddToLine(eUI::RateUs, &PopupRateUs::PopShow);
    } else {
      engine::Log::Error("GameStatePlaying: no popup station to queue the rating prompt on");
    }
  }
  CanvasMain* hud = c ? c->Hud() : nullptr;
  if (hud) hud->ShowSwitchGroup(true);
}

}  // namespace game
