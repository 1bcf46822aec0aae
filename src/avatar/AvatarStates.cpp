/*
 * Turns the dog by the pointer's movement through two states that replace each other. The context
 * forwards drag events to the current state; Idle answers a begin by storing the pointer and
 * asking the screen for OnDrag, which finds the dog when it starts, turns it on each drag and asks
 * for Idle at the end. The states share PrevPos and StateNow, both kept on the screen.
 */
#include "avatar/AvatarStates.h"

#include <glm/gtc/quaternion.hpp>

#include "avatar/PopupAvatar.h"
#include "flow/GameStateControler.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "run/DogControler.h"

namespace game {

// --- AvatarStateContext ---

void AvatarStateContext::SetState(std::unique_ptr<IAvatarState> next) {
  if (!next) return;
  if (AvatarState) AvatarState->StateEnd();
  // Parks the outgoing state and destroys the one parked before it. The next state was built
  // before this call, so StateNow already names it while the old one's StateEnd runs.
  previous_ = std::move(AvatarState);
  AvatarState = std::move(next);
  AvatarState->StateStart();
}

void AvatarStateContext::StateOnBeginDrag(glm::vec2 pointer) {
  if (AvatarState) AvatarState->StateOnBeginDrag(pointer);
}

void AvatarStateContext::StateOnDrag(glm::vec2 pointer) {
  if (AvatarState) AvatarState->StateOnDrag(pointer);
}

void AvatarStateContext::StateOnEndDrag(glm::vec2 pointer) {
  if (AvatarState) AvatarState->StateOnEndDrag(pointer);
}

// --- AvatarStateIdle ---

AvatarStateIdle::AvatarStateIdle(engine::Handle<game::PopupAvatar> owner) : IAvatarState(owner) {
  if (game::PopupAvatar* popup = owner.Get()) popup->StateNow = eAvatarStateNow::Idle;
}

void AvatarStateIdle::StateOnBeginDrag(glm::vec2 pointer) {
  game::PopupAvatar* popup = PopupAvatar.Get();
  if (!popup) return;
  // Set before the switch so that the first drag event measures from where this drag began, not
  // from where the last one stopped.
  popup->PrevPos = glm::vec3(pointer, 0.0f);
  popup->SetState(eAvatarStateNow::OnDrag);
}

// --- AvatarStateOnDrag ---

AvatarStateOnDrag::AvatarStateOnDrag(engine::Handle<game::PopupAvatar> owner) : IAvatarState(owner) {
  if (game::PopupAvatar* popup = owner.Get()) popup->StateNow = eAvatarStateNow::OnDrag;
}

void AvatarStateOnDrag::StateStart() {
  const GameStateControler* states = GameStateControler::Current();
  DogControler* dog = states ? states->DogControler.Get() : nullptr;
  if (!dog) {
    engine::Log::Warning("PopupAvatar: there is no dog to turn; the drag turns nothing");
    return;
  }
  TransformRotate = engine::Handle<engine::Transform>(&dog->transform());
  if (!engine::Camera::main()) engine::Log::Warning("PopupAvatar: there is no main camera; the drag turns nothing");
}

void AvatarStateOnDrag::StateOnDrag(glm::vec2 pointer) {
  game::PopupAvatar* popup = PopupAvatar.Get();
  if (!popup) return;
  const glm::vec3 now(pointer, 0.0f);
  PosDelta = now - popup->PrevPos;
  // Updated even when nothing can turn, so the movement does not pile up into a jump later.
  popup->PrevPos = now;
  engine::Transform* turned = TransformRotate.Get();
  const engine::Camera* camera = engine::Camera::main();
  if (!turned || !camera) return;
  const glm::vec3 up = turned->up();
  const bool upright = glm::dot(up, glm::vec3(0.0f, 1.0f, 0.0f)) >= 0.0f;
  const glm::vec3 forward = camera->transform().forward();
  // A movement of (10, 0, 0) with a camera forward of (0.6, 0, 0.8) gives 6 degrees, or -6 with
  // the dog upside down.
  const float degrees = glm::dot(PosDelta, upright ? forward : -forward);
  // The up axis is in world space, so the new turn multiplies from the left; angleAxis needs it at
  // unit length.
  turned->SetRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(up)) * turned->rotation());
}

void AvatarStateOnDrag::StateOnEndDrag(glm::vec2) {
  if (game::PopupAvatar* popup = PopupAvatar.Get()) popup->SetState(eAvatarStateNow::Idle);
}

}  // namespace game
