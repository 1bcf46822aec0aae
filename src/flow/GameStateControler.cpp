/*
 * Turns a request for a state into a fresh state object handed to GameStateContext, and drives the
 * camera rig from a single position x. The swing and the idle state both place the rig through
 * MoveCamera, so the camera, the dog's turn and the wall's alpha stay in step. A rotate request
 * changes the state first and starts the tween afterwards, because entering Idle moves the rig
 * itself. The states call back into the controller for the HUD, the camera target and timers.
 */
#include "flow/GameStateControler.h"

#include <algorithm>
#include <array>
#include <glm/glm.hpp>
#include <string>

#include "flow/GameStateAvatar.h"
#include "flow/GameStateIdle.h"
#include "flow/GameStatePlaying.h"
#include "flow/GameSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "run/DogControler.h"
#include "run/StreetControler.h"
#include "ui/CanvasMain.h"

namespace game {

using engine::Handle;

namespace {

// 0 up to from, 1 from to on, smooth in between.
float SmoothStep(float from, float to, float x) {
  // The clamp keeps t in 0 to 1, so the curve is flat outside the range. For the wall's fade from
  // 0.08 to 0.22, x = 0.15 gives t = 0.5 and a result of 0.5, so the wall is half transparent
  // there.
  const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The room wall's alpha at swing position x: solid in the home view while the camera
// still sees the dog through the doorway, gone from where the wall beside the doorway
// would come between them (0.22) until the camera is out in front of it (0.75), solid
// again in the avatar view.
float RoomWallAlpha(float x) { return 1.0f - SmoothStep(0.08f, 0.22f, x) + SmoothStep(0.75f, 0.9f, x); }

}  // namespace

std::string_view eGameStateNowName(eGameStateNow state) {
  constexpr std::array<std::string_view, 3> names = {"Idle", "Playing", "Avatar"};
  // A negative value turns into a huge index here, so the one size check below catches values on
  // both sides of the enumeration.
  const auto index = static_cast<size_t>(state);
  return index < names.size() ? names[index] : std::string_view();
}

GameStateControler* GameStateControler::Current() {
  GameSystem* system = GameSystem::Instance();
  return system ? system->GameStateControler.Get() : nullptr;
}

CanvasMain* GameStateControler::Hud() const {
  GameSystem* system = GameSystem::Instance();
  CanvasMain* hud = system ? system->canvasMain.Get() : nullptr;
  if (!hud) engine::Log::Warning("GameStateControler: the game system has no HUD (canvasMain) to show or hide");
  return hud;
}

void GameStateControler::Awake() {
  const std::string missing =
      engine::Log::Unset({{FollowCamera.Get() != nullptr, "FollowCamera"},
                          {CameraOffset.Get() != nullptr, "CameraOffset"},
                          {DogControler.Get() != nullptr, "DogControler"},
                          {TransformCommonFollowLook.Get() != nullptr, "TransformCommonFollowLook"},
                          {TransformCommonFollowControl.Get() != nullptr, "TransformCommonFollowControl"}});
  if (!missing.empty()) {
    engine::Log::Error("GameStateControler on {0}: {1} not set; the camera and the run work without them",
                       gameObject().name, missing);
  }
  // Must come before SetState: starting Idle calls MoveCamera(0), which can move the follow offset
  // only once CameraBody is set.
  if (engine::FollowCamera* camera = FollowCamera.Get()) CameraBody = &camera->GetBody();
  SetState(eGameStateNow::Idle);
}

void GameStateControler::Update() { GameStateContext->StateUpdate(); }

void GameStateControler::SetState(eGameStateNow state) {
  const Handle<GameStateControler> self(this);
  switch (state) {
    case eGameStateNow::Idle:
      GameStateContext->SetState(std::make_unique<GameStateIdle>(self, false));
      return;
    case eGameStateNow::Playing:
      GameStateContext->SetState(std::make_unique<GameStatePlaying>(self));
      return;
    case eGameStateNow::Avatar:
      GameStateContext->SetState(std::make_unique<GameStateAvatar>(self));
      return;
  }
  // Reached only by a value outside the enumeration, since each case returns. No state was made,
  // so GameStateNow still names the current one.
  engine::Log::Warning("GameStateControler.SetState: {0} is not a game state; the game stays {1}",
                       static_cast<int>(state), eGameStateNowName(GameStateNow));
}

void GameStateControler::SetState(eGameStateNow state, bool delay) {
  if (state != eGameStateNow::Idle) {
    engine::Log::Warning("GameStateControler.SetState: a delay is only for Idle, not {0}; the game stays {1}",
                         static_cast<int>(state), eGameStateNowName(GameStateNow));
    return;
  }
  GameStateContext->SetState(std::make_unique<GameStateIdle>(Handle<GameStateControler>(this), delay));
}

void GameStateControler::SwitchLeft() { GameStateContext->SwitchLeft(); }

void GameStateControler::SwitchRight() { GameStateContext->SwitchRight(); }

void GameStateControler::RotateToAvatar() {
  // Checked before the state changes, so a request during a swing leaves both the state and the
  // camera alone.
  if (IsCameraTweening()) return;
  SetState(eGameStateNow::Avatar);
  StartSwing(0.0f, 1.0f);
}

void GameStateControler::RotateToIdle() {
  if (IsCameraTweening()) return;
  SetState(eGameStateNow::Idle, true);
  // The idle state has just put the rig in the home view; the swing starts on the next
  // frame, so put it back where the swing starts, or this frame would flash the home view.
  MoveCamera(1.0f);
  StartSwing(1.0f, 0.0f);
}

void GameStateControler::StartSwing(float from, float to) {
  const Handle<GameStateControler> self(this);
  // The tween holds a handle rather than a bare pointer, and each step looks the controller up
  // again, so a step does nothing once the controller is gone.
  cameraTween_ = engine::Tweens::To(
      [self](float x) {
        if (GameStateControler* c = self.Get()) c->MoveCamera(x);
      },
      from, to, kSwingSeconds);
  cameraTween_.SetEase(engine::Ease::InOutSine).SetTarget(this);
}

void GameStateControler::MoveCamera(float x) {
  if (engine::FollowCameraBody* body = CameraBody.Get()) {
    body->FollowOffset = glm::vec3(0.6f - 0.6f * x, 0.65f - 0.65f * x, 2.0f * x - 4.5f);
  }
  if (engine::CameraOffset* offset = CameraOffset.Get()) {
    offset->Offset.y = 0.45f + 0.15f * x;
    offset->Offset.z = -1.0f - 1.5f * x;
  }
  if (engine::Transform* control = TransformCommonFollowControl.Get()) {
    control->SetRotation(engine::Transform::EulerToQuat(glm::vec3(0.0f, -90.0f * x, 0.0f)));
  }
  if (game::DogControler* dog = DogControler.Get()) {
    dog->transform().SetRotation(engine::Transform::EulerToQuat(glm::vec3(0.0f, -73.0f * x, 0.0f)));
  }
  // The wall belongs to the street, which is looked up through the game system on every call, so
  // the fade is simply left out while either is missing.
  GameSystem* system = GameSystem::Instance();
  StreetControler* street = system ? system->streetControler.Get() : nullptr;
  if (engine::MeshFader* wall = street ? street->RoomWall.Get() : nullptr) wall->SetAlpha(RoomWallAlpha(x));
}

// An empty handle is passed on as it is, which leaves the camera with no target; a run without a
// dog does this.
void GameStateControler::SetCameraTarget(Handle<engine::Transform> target) {
  engine::FollowCamera* camera = FollowCamera.Get();
  if (!camera) return;
  camera->Follow = target;
  camera->LookAt = target;
}

void GameStateControler::After(double seconds, std::function<void()> callback) {
  engine::Engine::Current().Routines().After(seconds, std::move(callback), false, this);
}

}  // namespace game
