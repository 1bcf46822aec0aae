#pragma once
// The game's top-level state (home screen, a run, the avatar screen), the HUD groups
// each state shows and the camera swing between the home and the avatar views.
//
// The states (GameStateIdle, GameStatePlaying, GameStateAvatar) are made fresh on every
// change through SetState; each writes GameStateNow as it is made. The controller enters
// Idle as soon as it is created, and forwards every frame to the current state.
//
// The camera swing: MoveCamera(x) places the rig for a position x from 0 (the home
// view) to 1 (the avatar view); RotateToAvatar and RotateToIdle tween x over one second
// (sine in and out) and ignore a request while a swing runs. The swing circles the dog
// from inside the starting room out to the street, through the room's wall beside the
// doorway: the wall fades out from where it would come between the camera and the dog
// until the camera is out in front of it, and back in for the avatar view.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "flow/GameStateContext.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Tween.h"
#include "platform/render/FollowCamera.h"

namespace game {

enum class eGameStateNow : int32_t { Idle = 0, Playing = 1, Avatar = 2 };

// The member name ("Avatar"); "" for a value outside the enumeration.
std::string_view eGameStateNowName(eGameStateNow state);

class CanvasMain;
class DogControler;

class GameStateControler final : public engine::Component {
 public:
  // The current state's kind, written by each state as it is made.
  eGameStateNow GameStateNow = eGameStateNow::Idle;
  // The main camera rig: its follow and look-at targets are set by the states.
  engine::Handle<engine::FollowCamera> FollowCamera;
  // Applied after the camera body; the swing moves its y and z.
  engine::Handle<engine::CameraOffset> CameraOffset;
  // FollowCamera's body, taken when the controller is created; the swing moves its
  // follow offset.
  engine::Handle<engine::FollowCameraBody> CameraBody;
  // The dog; other parts of the game reach it through this field.
  engine::Handle<game::DogControler> DogControler;
  // What the camera follows and looks at outside a run.
  engine::Handle<engine::Transform> TransformCommonFollowLook;
  // Turned about the vertical axis by the swing (the look target sits on it).
  engine::Handle<engine::Transform> TransformCommonFollowControl;
  // Holds the current state.
  std::unique_ptr<game::GameStateContext> GameStateContext = std::make_unique<game::GameStateContext>();
  // Not read: the swings always take kSwingSeconds.
  float TweenTime = 1.0f;

  static constexpr float kSwingSeconds = 1.0f;

  // The game scene's controller, as the game system hands it out (null when none).
  static GameStateControler* Current();
  // The HUD the states show and hide: the game system's (null, with a warning, when none).
  CanvasMain* Hud() const;

  // Idle (without the delay), Playing or Avatar; any other value is ignored.
  void SetState(eGameStateNow state);
  // Only for Idle: the home HUD after a second when delay (coming back from the
  // avatar view), at once otherwise. Any other value is ignored.
  void SetState(eGameStateNow state, bool delay);
  // The switch arrows of the HUD.
  void SwitchLeft();
  void SwitchRight();

  // A swing is running.
  bool IsCameraTweening() const { return cameraTween_.IsActive(); }
  // Enters Avatar and swings the camera to the avatar view.
  void RotateToAvatar();
  // Enters Idle (delayed) and swings the camera back to the home view.
  void RotateToIdle();
  // Places the rig for a swing position between 0 (home) and 1 (avatar).
  void MoveCamera(float x);

  // Points the follow camera's follow and look-at targets at the transform.
  void SetCameraTarget(engine::Handle<engine::Transform> target);
  // Runs the callback after that many seconds of game time (a one-shot timer owned by
  // the controller: it runs on when the state that asked for it has been replaced).
  void After(double seconds, std::function<void()> callback);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void StartSwing(float from, float to);

  engine::Tween cameraTween_;
};

}  // namespace game
