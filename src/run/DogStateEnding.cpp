// The end of a run: the landing (with the treasure box when the flight won a prize) or
// the failed take-off, then the scoring, the earn popup and the prize put on the dog.
#include <any>
#include <charconv>
#include <utility>

#include "content/DogTable.h"
#include "content/ItemTable.h"
#include "content/ResourceStation.h"
#include "content/RewardTable.h"
#include "economy/GachaSystem.h"
#include "economy/PopupEarn.h"
#include "flow/GameStateControler.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/core/Tween.h"
#include "popups/PopupComingSoon.h"
#include "popups/TutorialSystem.h"
#include "replay/ReplayRecorder.h"
#include "run/DogStates.h"
#include "run/StreetControler.h"
#include "services/MusicSystem.h"
#include "ui/CanvasMain.h"
#include "ui/UIStation.h"

namespace game {
namespace {

// The reward key as a whole number; none when it is not one.
std::optional<int> WholeNumber(const std::string& key) {
  int n = 0;
  const char* end = key.data() + key.size();
  // Only a key that is a number from first to last character counts. "17" gives 17; "17a" stops at
  // the "a" with ptr short of end and gives none, as do an empty key and a value too large for
  // int.
  const auto [ptr, ec] = std::from_chars(key.data(), end, n);
  if (ec != std::errc() || ptr != end || key.empty()) return std::nullopt;
  return n;
}

}  // namespace

// --- DogStateEnding ---

DogStateEnding::DogStateEnding(DogControler* dog) : IDogState(dog) { dog->DogStateNow = eDogStateNow::Ending; }

// Clears what the flight left on the body: its momentum, its spin and the nose-up pitch, which the
// flight eases to 15°.
void DogStateEnding::StopDog() const {
  Dog->SetRigibody();
  if (engine::Rigidbody* body = Dog->RigidbodyDog.Get()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  Dog->transform().SetLocalEulerAngles(glm::vec3(0.0f));
}

void DogStateEnding::StateStart() {
  StopDog();
  engine::Transform& t = Dog->transform();
  const engine::Handle<engine::Transform> handle(&t);
  // The flight ends as soon as the actor is below 0.1, so the small height left over is eased to 0
  // in a tenth of a second. The setter reads the position afresh and replaces only y, keeping any
  // change to x and z made meanwhile.
  engine::Tweens::To([handle] { return handle ? handle->localPosition().y : 0.0f; },
                     [handle](float y) {
                       if (!handle) return;
                       glm::vec3 p = handle->localPosition();
                       p.y = y;
                       handle->SetLocalPosition(p);
                     },
                     0.0f, 0.1f)
      .SetTarget(Dog);
  // The token must be made here, not in the constructor: the context raises its change count just
  // before StateStart, so a token taken earlier would already be stale and the routine would quit
  // at once.
  Dog->StartRoutine(DelayEarn(DogStateToken(Dog)), "DogStateEnding.DelayEarn");
}

// Plays the landing on a timer and then moves on to Earning. Each wait is followed by a look at
// the token, which yields null once the dog is gone or another state has begun, so a reset in
// mid-landing stops the remaining sounds and animations and can't force Earning on the new state.
engine::Task<void> DogStateEnding::DelayEarn(DogStateToken state) {
  const engine::Handle<DogControler> dog(state.Get());
  if (!dog) co_return;
  // The prize is looked up 15 ahead of where the actor is: a landing at 100 asks for 115. An empty
  // key means no prize and takes the shorter sequence below.
  const std::string key = GachaSystem::Instance().GetItem(dog->ActorPosition().z + 15.0f);
  if (!key.empty()) {
    dog->SetTreasure(key);
    MusicSystem::PlaySound(SoundName::Land);
    DogControler::Play(dog->AnimatorActor, "End_Rotation_Box");
    DogControler::PlayOnLayer(dog->AnimatorActor2, "End_Rotation");
    DogControler::Play(dog->AnimatorCloneDog, "Roll");
    DogControler::Play(dog->AnimatorBoxAnchor, "Show_Rotation");
    // With a prize the waits add up to 5.5 s (1 + 0.06 + 2.49 + 0.5 + 1.45); without one, to 4 s
    // (1 + 0.06 + 2.94).
    co_await engine::Seconds(1.0);
    if (!state.Get()) co_return;
    DogControler::Play(dog->AnimatorCloneDog, "Slide");
    co_await engine::Seconds(0.06);
    if (!state.Get()) co_return;
    MusicSystem::PlaySound(SoundName::Land);
    co_await engine::Seconds(2.49);
    if (!state.Get()) co_return;
    DogControler::Play(dog->AnimatorCloneBox, "Show");
    MusicSystem::PlaySound(SoundName::TreasureOpen);
    co_await engine::Seconds(0.5);
    if (!state.Get()) co_return;
    MusicSystem::PlaySound(SoundName::Reward);
    co_await engine::Seconds(1.45);
    if (DogControler* controler = state.Get()) controler->SetState(eDogStateNow::Earning, key);
    co_return;
  }
  MusicSystem::PlaySound(SoundName::Land);
  DogControler::Play(dog->AnimatorActor, "End_Rotation");
  DogControler::PlayOnLayer(dog->AnimatorActor2, "End_Rotation");
  DogControler::Play(dog->AnimatorCloneDog, "Roll");
  co_await engine::Seconds(1.0);
  if (!state.Get()) co_return;
  DogControler::Play(dog->AnimatorCloneDog, "Slide");
  co_await engine::Seconds(0.06);
  if (!state.Get()) co_return;
  MusicSystem::PlaySound(SoundName::Land);
  co_await engine::Seconds(2.94);
  if (DogControler* controler = state.Get()) controler->SetState(eDogStateNow::Earning);
}

void DogStateEnding::StateLateUpdate() {
  const glm::vec3 actor = Dog->ActorPosition();
  // Holds the furthest point reached, so the distance shown never drops if the actor moves back,
  // while the height shown is the current one.
  if (BestPosition.z < actor.z) BestPosition = actor;
  if (CanvasMain* hud = Dog->Hud()) hud->UpdateFlightReadout(BestPosition.z, actor.y);
  StreetControler* street = Dog->Street();
  if (!street) return;
  street->UpdateTextPosition(BestPosition.x, BestPosition.y, BestPosition.z);
  // The stored record is still the old one here, since Scoring writes it only in the next state.
  // The marker must be showing, so the new-best effect isn't started again after the flight has
  // already hidden the marker.
  if (BestPosition.z > PlayerDataSystem::Instance().GetBestRecord() && street->IsShowBestScore()) {
    street->ShowBestScore(false);
    if (CanvasMain* hud = Dog->Hud()) hud->PlayNewBest(true);
  }
}

// --- DogStateEndingFailed ---

// Reads as Ending too: the failed ending moves the body like the normal one.
DogStateEndingFailed::DogStateEndingFailed(DogControler* dog) : DogStateEnding(dog) {
  dog->DogStateNow = eDogStateNow::Ending;
}

void DogStateEndingFailed::StateStart() {
  StopDog();
  Dog->StartRoutine(DelayEarn(DogStateToken(Dog)), "DogStateEndingFailed.DelayEarn");
}

// Reached by a tap too far past the mark or by no tap in time. No prize is looked up. The raw
// pointer is used only before the wait; afterwards the dog has to come from the token again.
engine::Task<void> DogStateEndingFailed::DelayEarn(DogStateToken state) {
  DogControler* dog = state.Get();
  if (!dog) co_return;
  DogControler::Play(dog->AnimatorActor, "Fail");
  DogControler::PlayOnLayer(dog->AnimatorActor2, "Fail");
  DogControler::Play(dog->AnimatorCloneDog, "Slide");
  co_await engine::Seconds(kFailSeconds);
  if (DogControler* controler = state.Get()) controler->SetState(eDogStateNow::Earning);
}

// --- DogStateEarning ---

DogStateEarning::DogStateEarning(DogControler* dog, std::string itemID) : IDogState(dog), ItemID(std::move(itemID)) {
  dog->DogStateNow = eDogStateNow::Earning;
}

void DogStateEarning::StateStart() {
  Dog->SetRigibody();
  if (CanvasMain* hud = Dog->Hud()) {
    hud->PlayNewBest(false);
    hud->ShowFlightReadout(false);
  }
  Scoring();
}

void DogStateEarning::Scoring() {
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  // The score is the actor's position now, not the furthest point that Ending kept.
  const float z = Dog->ActorPosition().z;
  engine::Log::Info("Run scored: {0:.2f}m{1}", z, ItemID.empty() ? "" : ", reward " + ItemID);
  ReplayRecorder::Instance().EndRun(z, ItemID);
  // Equalling the record leaves it as it was.
  if (z > data.GetBestRecord()) {
    data.SetBestRecord(z);
    if (CanvasMain* hud = Dog->Hud()) hud->UpdateScore(z);
  }
  if (UIStation* station = UIStation::Current()) {
    // The order matters, as the values carry no names: distance, prize key, then the grade, which
    // is left out when no take-off was graded.
    UIArguments arguments{std::any(Dog->ActorPosition().z), std::any(ItemID)};
    // The popup's title follows the take-off.
    if (Dog->TakeOffGrade) arguments.emplace_back(*Dog->TakeOffGrade);
    station->AddToLine(eUI::Earn, &PopupEarn::PopShow, std::move(arguments));
  } else {
    engine::Log::Warning("DogStateEarning.Scoring: no popup layer; the earning of {0:.2f}m cannot be shown", z);
  }
  // The callback holds a handle and its own copy of the key rather than this state, which may have
  // been replaced before the second is up. It isn't bound to a state token, so leaving Earning
  // early doesn't lose the prize.
  const engine::Handle<DogControler> dog(Dog);
  engine::Engine::Current().Routines().After(
      1.0, [dog, key = ItemID] { CheckReward(dog, key); }, false, Dog);
}

void DogStateEarning::CheckReward(engine::Handle<DogControler> dog, const std::string& rewardKey) {
  if (!dog || rewardKey.empty()) return;
  dog->StartRoutine(CheckRewardRoutine(dog, rewardKey), "DogStateEarning.CheckReward");
}

// The key is taken by value because the routine outlives the caller's string across its wait.
engine::Task<void> DogStateEarning::CheckRewardRoutine(engine::Handle<DogControler> dog, std::string rewardKey) {
  // Key "17" passes only the first threshold, "25" passes both, and a key that isn't a number
  // skips the tips. This comes before the table load, so a failed load doesn't hold the tips back.
  if (const std::optional<int> n = WholeNumber(rewardKey)) {
    TutorialSystem& tips = TutorialSystem::Instance();
    if (*n >= 17 && !tips.HadTip(eFeatureTip::ComingSoon_4)) tips.TouchTip(eFeatureTip::ComingSoon_4);
    if (*n >= 25 && !tips.HadTip(eFeatureTip::ComingSoon_8)) {
      if (UIStation* station = UIStation::Current())
        station->AddToLine(eUI::ComingSoon, &PopupComingSoon::PopShow,
                           UIArguments{std::any(eFeatureTip::ComingSoon_8)});
    }
  }
  engine::Task<std::shared_ptr<RewardTable>> load = ResourceStation::LoadJson<RewardTable>();
  const std::shared_ptr<RewardTable> table = co_await load;
  if (!dog || !table) co_return;
  // Types other than Dog and Item change nothing on the dog.
  const auto type = static_cast<eRewardType>(table->Type(rewardKey));
  if (type == eRewardType::Dog) {
    ChangeDog(dog, table->RewardID(rewardKey));
  } else if (type == eRewardType::Item) {
    ChangeDogDecorate(dog, table->RewardID(rewardKey));
  }
}

void DogStateEarning::ChangeDog(engine::Handle<DogControler> dog, const std::string& dogID) {
  if (!dog || dogID.empty()) return;
  dog->StartRoutine(ChangeDogRoutine(dog, dogID), "DogStateEarning.ChangeDog");
}

engine::Task<void> DogStateEarning::ChangeDogRoutine(engine::Handle<DogControler> dog, std::string dogID) {
  // Only the wait counts: the table isn't read, and a null one doesn't stop the change of dog.
  engine::Task<std::shared_ptr<DogTable>> load = ResourceStation::LoadJson<DogTable>();
  (void)co_await load;
  if (!dog) co_return;
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  // The new dog wears what the old one wore.
  const DogDecorate worn = data.GetDogDecorate(data.GetNowDog());
  // The old dog's decorations have to be read before this line, as afterwards GetNowDog would name
  // the new dog. They replace whatever was stored for the new one.
  data.SetNowDog(dogID);
  data.SetDogDecorate(dogID, worn);
  dog->StartRoutine(DelayInitDog(dog), "DogStateEarning.DelayInitDog");
}

// The saved data has already changed, but the model is rebuilt only once the game is no longer
// Playing, checked every frame. The handle is tested on each pass because the dog may be destroyed
// between frames.
engine::Task<void> DogStateEarning::DelayInitDog(engine::Handle<DogControler> dog) {
  while (dog) {
    const GameStateControler* states = dog->GameStates();
    if (!states || states->GameStateNow != eGameStateNow::Playing) break;
    co_await engine::NextFrame();
  }
  if (DogControler* controler = dog.Get()) controler->InitDog();
}

void DogStateEarning::ChangeDogDecorate(engine::Handle<DogControler> dog, const std::string& itemID) {
  if (!dog || itemID.empty()) return;
  dog->StartRoutine(ChangeDogDecorateRoutine(dog, itemID), "DogStateEarning.ChangeDogDecorate");
}

engine::Task<void> DogStateEarning::ChangeDogDecorateRoutine(engine::Handle<DogControler> dog, std::string itemID) {
  engine::Task<std::shared_ptr<ItemTable>> load = ResourceStation::LoadJson<ItemTable>();
  const std::shared_ptr<ItemTable> table = co_await load;
  if (!dog || !table) co_return;
  PlayerDataSystem& data = PlayerDataSystem::Instance();
  // Read after the load, so the prize goes to the dog that is current by then.
  const std::string nowDog = data.GetNowDog();
  DogDecorate decorate = data.GetDogDecorate(nowDog);
  // Slot points into this local copy, so the change takes effect only through SetDogDecorate. A
  // type without a slot gives null and the decorations are stored back unchanged.
  if (std::string* slot = decorate.Slot(table->Type(itemID))) *slot = itemID;
  data.SetDogDecorate(nowDog, decorate);
  // Unlike a new dog, a decoration is refreshed at once, without waiting for Playing to end.
  dog->InitDecorate();
}

// The distance text and best marker in the street are put away only now, so they can stay in view
// while the run is scored.
void DogStateEarning::StateEnd() {
  if (StreetControler* street = Dog->Street()) {
    street->ShowTextPosition(false);
    street->ShowBestScore(false);
  }
}

}  // namespace game
