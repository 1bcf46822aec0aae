// The flight: a second of coasting on the take-off impulse, then gravity, the jetpack
// while the screen is held, glide lift, air drag and a soft ceiling, with the street
// kept under and ahead of the dog, until it is down again.
#include <algorithm>

#include "devtools/Cheater.h"
#include "economy/ValueSystem.h"
#include "persistence/PlayerDataSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"
#include "popups/PopupTutorial.h"
#include "run/DogStates.h"
#include "run/StreetControler.h"
#include "services/MusicSystem.h"
#include "ui/CanvasMain.h"

namespace game {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr glm::vec3 kBack{0.0f, 0.0f, -1.0f};

// The screen is held this step: the space key or any key, touch or mouse button.
bool Held() { return engine::Input::anyKey(); }

void PlayFlame(const DogControler& dog) {
  if (engine::ParticleSystem* flame = dog.ParticlePower.Get(); flame && !flame->isEmitting()) flame->Play();
}

void StopFlame(const DogControler& dog) {
  if (engine::ParticleSystem* flame = dog.ParticlePower.Get()) flame->Stop();
}

// The flight camera's offset for x in [0, 1]: back and down by 3 plus a little per Jump level.
void PlaceCamera(const DogControler& dog, float x) {
  engine::CameraOffset* offset = dog.CameraOffset.Get();
  if (!offset) return;
  const int level = DogStateOpening::FlightJumpLevel(ValueSystem::Instance().JumpLevel());
  const float k = -3.0f - 0.01f * static_cast<float>(level);
  offset->Offset.y = 0.65f + k * x;
  offset->Offset.z = -2.5f + k * x;
}

}  // namespace

DogStateFlying::DogStateFlying(DogControler* dog)
    : IDogState(dog), JetpackTime(FuelSeconds(ValueSystem::Instance().JetpackLevel())) {
  dog->DogStateNow = eDogStateNow::Flying;
}

float DogStateFlying::FuelSeconds(int jetpackLevel) {
  return 1.0f + static_cast<float>(std::max<int64_t>(jetpackLevel, 1) - 1) * 0.2f;
}

void DogStateFlying::StateStart() {
  DogControler::Play(Dog->AnimatorCloneDog, "Fly");
  if (CanvasMain* hud = Dog->Hud()) hud->ShowFlightReadout(true);
  const engine::Handle<DogControler> dog(Dog);
  engine::Tweens::To([dog](float x) { if (dog) PlaceCamera(*dog, x); }, 0.0f, 1.0f, 0.5f)
      .SetTarget(Dog)
      .OnComplete([dog] {
        if (!dog) return;
        engine::Tweens::To([dog](float x) { if (dog) PlaceCamera(*dog, x); }, 1.0f, 0.0f, 4.0f).SetTarget(dog.Get());
      });
  // The run-up's camera sits a little to the side; in the air it comes in straight
  // behind the dog with the first pull-back, so the dog flies over the road it follows.
  const engine::Handle<engine::FollowCameraBody> body = Dog->CameraBody;
  if (body) {
    engine::Tweens::To([body](float x) { if (engine::FollowCameraBody* b = body.Get()) b->FollowOffset.x = x; },
                       body->FollowOffset.x, 0.0f, 0.5f)
        .SetTarget(Dog);
  }
  // Nose 45° up, easing to 15° over two seconds.
  Dog->transform().SetLocalEulerAngles(glm::vec3(-45.0f, 0.0f, 0.0f));
  engine::Tweens::LocalRotate(Dog->transform(), glm::vec3(-15.0f, 0.0f, 0.0f), 2.0f).SetTarget(Dog);
}

void DogStateFlying::MoveCamera(float x) const { PlaceCamera(*Dog, x); }

glm::vec3 DogStateFlying::Thrust(const glm::vec3& direction, float verticalVelocity) {
  glm::vec3 thrust = direction * kThrust;
  if (verticalVelocity < 0.0f) thrust.y = verticalVelocity > -10.0f ? 9.8f : 0.0f;
  return thrust;
}

float DogStateFlying::Drag(float forwardVelocity) {
  if (forwardVelocity <= 0.1f) return 0.0f;
  return 10.0f * std::clamp(forwardVelocity - 20.0f, 0.0f, 500.0f) / 500.0f;
}

float DogStateFlying::Lift(float verticalVelocity) {
  const float fall = std::min(-verticalVelocity, 100.0f);
  return fall <= 20.0f ? 3.8f : 3.8f + 9.8f * fall / 100.0f;
}

float DogStateFlying::Ceiling(float height, float verticalVelocity) {
  if (height <= kCeiling || verticalVelocity <= 0.0f) return 0.0f;
  return 15.0f + 35.0f * std::min(height - kCeiling, 10.0f) / 10.0f;
}

void DogStateFlying::StateFixedUpdate() {
  const float step = engine::Time::fixedDeltaTime();
  lockframe += step;
  if (lockframe > 1.0f) ShowUI();
  // The street under the dog and ahead of it before the step moves it (a step covers
  // about 20 at the fastest take-off, the span reaches 1000 ahead).
  if (StreetControler* street = Dog->Street()) LastMap = street->ShowStreetAt(Dog->ActorPosition().z);

  engine::Rigidbody* body = Dog->RigidbodyDog.Get();
  const glm::vec3 velocity = body ? body->velocity() : glm::vec3(0.0f);
  const bool held = Held();

  if (held && IsShowUI && JetpackTime > 0.0f) {
    JetpackTime -= step;
    if (JetpackTime < 0.0f) {
      MusicSystem::StopSoundLoop();
      StopFlame(*Dog);
      JetpackTime = 0.0f;
    }
    if (CanvasMain* hud = Dog->Hud()) hud->UpdateEnergyTank(JetpackTime);
    if (body) body->AddForce(Thrust(force, velocity.y));
    MusicSystem::PlaySoundLoop(SoundName::Jetpack);
    PlayFlame(*Dog);
  } else if (IsShowUI) {
    MusicSystem::StopSoundLoop();
    StopFlame(*Dog);
  } else {
    // The take-off flame of the first second.
    PlayFlame(*Dog);
  }

  if (IsShowUI && body) {
    if (velocity.z > 0.1f) body->AddForce(kBack * Drag(velocity.z));
    const bool boostingUp = held && JetpackTime > 0.0f && velocity.y >= 0.0f;
    if (!boostingUp) body->AddForce(kUp * Lift(velocity.y));
  }

  const float push = Ceiling(Dog->ActorPosition().y, velocity.y);
  if (push > 0.0f && body) body->AddForce(kDown * push);
}

void DogStateFlying::ShowUI() {
  if (IsShowUI) return;
  if (StreetControler* street = Dog->Street()) street->ShowTextPosition(true);
  if (CanvasMain* hud = Dog->Hud()) hud->ShowEnergyTank(true, JetpackTime);
  Dog->SetRigibody();
  IsShowUI = true;
  PopupTutorial::RequestTip(eFeatureTip::HoldToBoost);
}

void DogStateFlying::StateUpdate() {
  const glm::vec3 actor = Dog->ActorPosition();
  if (IsShowUI && actor.y < 0.1f) Dog->SetState(eDogStateNow::Ending);
}

void DogStateFlying::StateLateUpdate() {
  const glm::vec3 actor = Dog->ActorPosition();
  // The HUD's readout rolls from the take-off on; the street's text waits for ShowUI.
  if (CanvasMain* hud = Dog->Hud()) hud->UpdateFlightReadout(actor.z, actor.y);
  if (!IsShowUI) return;
  StreetControler* street = Dog->Street();
  if (street) street->UpdateTextPosition(actor.x, actor.y, actor.z);
  Cheater::UpdateNowHeight(actor);
  if (engine::Rigidbody* body = Dog->RigidbodyDog.Get()) Cheater::UpdateNowVelocity(body->velocity());
  const float best = PlayerDataSystem::Instance().GetBestRecord();
  if (actor.z > best - 100.0f && !IsShowTheBest) {
    if (street) street->ShowBestScore(true);
    IsShowTheBest = true;
  }
  if (actor.z > best && street && street->IsShowBestScore()) {
    street->ShowBestScore(false);
    if (CanvasMain* hud = Dog->Hud()) hud->PlayNewBest(true);
  }
}

void DogStateFlying::StateEnd() {
  MusicSystem::StopSoundLoop();
  StopFlame(*Dog);
  if (CanvasMain* hud = Dog->Hud()) hud->ShowEnergyTank(false, 1.0f);
}

}  // namespace game
