// The state holder, the idle state and the run-up with its take-off.
#include "run/DogStates.h"

#include <algorithm>
#include <cmath>

#include "content/PoolSystem.h"
#include "content/eBundle.h"
#include "economy/ValueSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routines.h"
#include "platform/core/Tween.h"
#include "platform/input/Input.h"
#include "popups/PopupTutorial.h"
#include "replay/ReplayRecorder.h"
#include "run/JumpEffectElement.h"
#include "run/StreetControler.h"
#include "services/MusicSystem.h"
#include "ui/CanvasMain.h"
#include "ui/UIStation.h"

namespace game {

// --- DogStateContext ---

void DogStateContext::SetState(std::unique_ptr<IDogState> next) {
  if (DogState) DogState->StateEnd();
  previous_ = std::move(DogState);
  DogState = std::move(next);
  ++changes_;
  if (DogState) DogState->StateStart();
}

DogStateToken::DogStateToken(DogControler* dog)
    : dog_(dog), change_(dog && dog->DogStateContext ? dog->DogStateContext->Changes() : 0) {}

DogControler* DogStateToken::Get() const {
  DogControler* dog = dog_.Get();
  if (!dog || !dog->DogStateContext || dog->DogStateContext->Changes() != change_) return nullptr;
  return dog;
}

void DogStateContext::StateUpdate() {
  if (DogState) DogState->StateUpdate();
}

void DogStateContext::StateFixedUpdate() {
  if (DogState) DogState->StateFixedUpdate();
}

void DogStateContext::StateLateUpdate() {
  if (DogState) DogState->StateLateUpdate();
}

// --- DogStateIdle ---

DogStateIdle::DogStateIdle(DogControler* dog) : IDogState(dog) { dog->DogStateNow = eDogStateNow::Idle; }

void DogStateIdle::StateStart() {
  // A run that comes back here unscored (a reset) is not kept.
  ReplayRecorder::Instance().CancelRun();
  Dog->SetRigibody();
  if (engine::Animator* rig = Dog->AnimatorDog.Get()) rig->SetEnabled(true);
  DogControler::PlayOnLayer(Dog->AnimatorDog, "Idle");
  DogControler::PlayOnLayer(Dog->AnimatorActor, "Idle");
  DogControler::PlayOnLayer(Dog->AnimatorActor2, "Idle");
  DogControler::Play(Dog->AnimatorCloneDog, "Stand");
  DogControler::Play(Dog->AnimatorBoxAnchor, "Hide");
  DogControler::Play(Dog->AnimatorCloneBox, "Idle");
  if (StreetControler* street = Dog->Street()) {
    street->ResetStreetBlock();
    street->ShowTextPosition(false);
  }
  if (CanvasMain* hud = Dog->Hud()) hud->ShowFlightReadout(false);
}

// --- DogStateOpening ---

namespace {

// A tap this frame: the space key or any key, touch or mouse button went down.
bool Tapped() { return engine::Input::anyKeyDown(); }

// How far the dog is past the take-off mark (negative before it).
float DistanceToMark(const DogControler& dog) {
  const float markZ = dog.TransformJumpPoint ? dog.TransformJumpPoint->position().z : 0.0f;
  return dog.ActorPosition().z - markZ;
}

void SetCameraOffsetZ(const DogControler& dog, float z) {
  if (engine::CameraOffset* offset = dog.CameraOffset.Get()) offset->Offset.z = z;
}

// The camera offset's z while the run-up pulls back (z 0 → 1: −1 → −6.5) and while it
// comes in before the mark (z 1 → 0: −6.5 → −2.5).
float ZoomOut(float z) { return -5.5f * z - 1.0f; }
float ZoomIn(float z) { return -4.0f * z - 2.5f; }

}  // namespace

constexpr const char* kGradeNames[] = {"Fail", "OK", "Good", "Super"};

DogStateOpening::DogStateOpening(DogControler* dog) : IDogState(dog) { dog->DogStateNow = eDogStateNow::Opening; }

void DogStateOpening::StateStart() {
  MusicSystem::PlaySound(SoundName::Doge);
  Dog->SetRigibody();
  Dog->StartRoutine(DelayJump(DogStateToken(Dog)), "DogStateOpening.DelayJump");
}

engine::Task<void> DogStateOpening::DelayJump(DogStateToken state) {
  // 0 s: the camera pulls back while the rig starts running.
  const engine::Handle<DogControler> dog(state.Get());
  if (!dog) co_return;
  engine::Tweens::To([dog](float z) { if (dog) SetCameraOffsetZ(*dog, ZoomOut(z)); }, 0.0f, 1.0f, 1.0f)
      .SetTarget(dog.Get());
  DogControler::Play(dog->AnimatorDog, "Run");
  co_await engine::Seconds(0.15);
  if (!state.Get()) co_return;
  DogControler::Play(dog->AnimatorCloneDog, "Run");
  co_await engine::Seconds(0.15);
  if (!state.Get()) co_return;
  MusicSystem::PlaySoundLoop(SoundName::Run);
  co_await engine::Seconds(0.65);
  if (!state.Get()) co_return;
  if (StreetControler* street = dog->Street()) street->ShowRoom(false);
  co_await engine::Seconds(0.8);
  if (!state.Get()) co_return;
  // 1.75 s: the tap hint, and the camera comes in towards the mark.
  PopupTutorial::RequestTip(eFeatureTip::TapToJump);
  engine::Tweens::To([dog](float z) { if (dog) SetCameraOffsetZ(*dog, ZoomIn(z)); }, 1.0f, 0.0f, 3.5f)
      .SetTarget(dog.Get());
  co_await engine::Seconds(2.85);
  // 4.6 s: no tap came in time.
  DogControler* controler = state.Get();
  if (!controler) co_return;
  if (auto* opening = dynamic_cast<DogStateOpening*>(controler->CurrentState())) opening->JumpFailed();
}

void DogStateOpening::StateUpdate() {
  const float dt = engine::Time::deltaTime();
  runUp_ += dt;
  const float d = DistanceToMark(*Dog);
  PulseMark(d, dt);
  if (!Tapped()) return;
  if (d > kTapFrom) {
    Jump();
  } else if (dt > 0.0f && runUp_ > kEarlyTapAfter) {
    // A frozen frame (a tip or the pause popup up) has no game time: a tap there was
    // meant for the popup, not the run-up.
    if (CanvasMain* hud = Dog->Hud()) hud->ShowTooEarly();
  }
}

namespace {

// 0 from kPulseFrom before the mark, growing to 1 at the mark and after it.
float MarkNearness(float d) { return std::clamp(1.0f - d / DogStateOpening::kPulseFrom, 0.0f, 1.0f); }

}  // namespace

float DogStateOpening::MarkPulse(float d, float phase) {
  // Far off, or past the last band that grades a take-off: the mark rests.
  if (d <= kPulseFrom || Grade(d) == eJumpEffect::Fail) return 1.0f;
  const float nearness = MarkNearness(d);
  const float wave = 0.5f - 0.5f * std::cos(6.2831855f * phase);
  return 1.0f + kPulseScale * nearness * wave;
}

void DogStateOpening::PulseMark(float d, float deltaTime) {
  engine::Transform* mark = Dog->TransformJumpPoint.Get();
  if (!mark) return;
  // Two beats a second far off, four at the mark.
  pulsePhase_ = std::fmod(pulsePhase_ + deltaTime * (2.0f + 2.0f * MarkNearness(d)), 1.0f);
  const float s = MarkPulse(d, pulsePhase_);
  mark->SetLocalScale(glm::vec3(s, 1.0f, s));
}

eJumpEffect DogStateOpening::Grade(float d) {
  if (d < -1.5f) return eJumpEffect::OK;
  if (d < -0.5f) return eJumpEffect::Good;
  if (d < 0.7f) return eJumpEffect::Super;
  if (d < 1.7f) return eJumpEffect::Good;
  if (d < 2.9f) return eJumpEffect::OK;
  return eJumpEffect::Fail;
}

float DogStateOpening::Power(eJumpEffect grade) {
  switch (grade) {
    case eJumpEffect::OK:
      return 0.75f;
    case eJumpEffect::Good:
      return 0.9f;
    case eJumpEffect::Super:
      return 1.0f;
    case eJumpEffect::Fail:
      break;
  }
  return 0.0f;
}

int DogStateOpening::FlightJumpLevel(int jumpLevel) { return std::clamp(jumpLevel, 1, kTopJumpLevel); }

float DogStateOpening::ImpulseMagnitude(int jumpLevel, float power) {
  return (static_cast<float>(FlightJumpLevel(jumpLevel)) - 1.0f + 10.0f) * power;
}

void DogStateOpening::Jump() {
  ReplayRecorder::Instance().MarkTakeOff();
  MusicSystem::PlaySound(SoundName::Jump);
  if (engine::Animator* rig = Dog->AnimatorDog.Get()) rig->SetEnabled(false);
  const float d = DistanceToMark(*Dog);
  const eJumpEffect grade = Grade(d);
  engine::Log::Info("Take-off: {0} at {1:.2f} from the mark", kGradeNames[static_cast<size_t>(grade)], d);
  Dog->TakeOffGrade = grade;
  if (grade == eJumpEffect::Fail) {
    JumpFailed();
    return;
  }
  ShowJumpEffect(grade);
  const float magnitude = ImpulseMagnitude(ValueSystem::Instance().JumpLevel(), Power(grade));
  if (engine::Rigidbody* body = Dog->RigidbodyDog.Get())
    body->AddForce(glm::vec3(0.0f, 0.70710677f, 0.70710677f) * magnitude, engine::ForceMode::Impulse);
  const glm::vec3 at = Dog->transform().position();
  if (StreetControler* street = Dog->Street()) street->ShowSmoke(at.x, at.y, at.z);
  Dog->SetState(eDogStateNow::Flying);
}

void DogStateOpening::JumpFailed() {
  Dog->TakeOffGrade = eJumpEffect::Fail;
  if (engine::Animator* rig = Dog->AnimatorDog.Get()) rig->SetEnabled(false);
  ShowJumpEffect(eJumpEffect::Fail);
  Dog->SetState(eDogStateNow::EndingFailed);
}

void DogStateOpening::ShowJumpEffect(eJumpEffect grade) {
  PoolSystem* pool = PoolSystem::Instance();
  UIStation* station = UIStation::Current();
  if (!pool || !station) return;
  pool->StartRoutine(
      [](engine::Handle<PoolSystem> pool, engine::Handle<engine::Transform> parent, eJumpEffect grade) -> engine::Task<void> {
        engine::Task<engine::Handle<JumpEffectElement>> get =
            pool->Get<JumpEffectElement>(eBundle::Element, "JumpEffectElement", sFileExtension::Template, parent);
        const engine::Handle<JumpEffectElement> element = co_await get;
        if (JumpEffectElement* e = element.Get()) e->Show(grade);
      }(engine::Handle<PoolSystem>(pool), engine::Handle<engine::Transform>(&station->transform()), grade),
      "DogStateOpening.ShowJumpEffect");
}

void DogStateOpening::ZoomOutCamera(float z) const { SetCameraOffsetZ(*Dog, ZoomOut(z)); }

void DogStateOpening::ZoomInCamera(float z) const { SetCameraOffsetZ(*Dog, ZoomIn(z)); }

void DogStateOpening::StateEnd() {
  MusicSystem::StopSoundLoop();
  if (engine::Transform* mark = Dog->TransformJumpPoint.Get()) mark->SetLocalScale(glm::vec3(1.0f));
}

}  // namespace game
