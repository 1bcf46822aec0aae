#pragma once
// The dog on the street: its rigid body, the animators of the run-up rig, the dog model
// and the treasure box taken from the object pool, and the run state machine (idle,
// run-up and take-off, flight, landing, earning; see DogStates.h).
//
// The scene sets the rig: the camera and its offset, the actor (the model's parent),
// the transform the camera follows, the box anchor, the animators, the jetpack flame and
// the take-off mark. On its first frame the controller loads the dog table, the chosen
// dog's model and the box, and asks the street for its first blocks; the first state
// (Idle) is entered once the first model has loaded.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/DogTable.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/ParticleSystem.h"

namespace game {

enum class eDogStateNow : int32_t { Idle = 0, Opening = 1, Flying = 2, Ending = 3, EndingFailed = 4, Earning = 5 };

// The member name ("Opening"); "" for a value outside the enumeration.
std::string_view eDogStateNowName(eDogStateNow state);

// The take-off grade (DogStates.h).
enum class eJumpEffect : int32_t;
class CanvasMain;
class DogPart;
class GameStateControler;
class StreetControler;
class Treasure;
class IDogState;
class DogStateContext;

class DogControler : public engine::Component {
 public:
  DogControler();
  ~DogControler() override;

  // --- Set in the scene ---
  engine::Handle<engine::Rigidbody> RigidbodyDog;
  // The run camera and its offset extension (the same rig the game states drive).
  engine::Handle<engine::FollowCamera> RunCamera;
  engine::Handle<engine::CameraOffset> CameraOffset;
  // Taken from RunCamera on the first frame.
  engine::Handle<engine::FollowCameraBody> CameraBody;
  // Parent of the dog model; its local position is part of the actor position.
  engine::Handle<engine::Transform> TransformActor;
  // What the camera follows and looks at during a run.
  engine::Handle<engine::Transform> TransformActorToFollow;
  // Parent of the treasure box.
  engine::Handle<engine::Transform> TransformBoxAnchor;
  // The run-up of the whole rig ("Idle", "Run"); disabled at take-off.
  engine::Handle<engine::Animator> AnimatorDog;
  // The rig's actor animators ("Idle", "Fail", "End_Rotation_Box", "End_Rotation").
  engine::Handle<engine::Animator> AnimatorActor;
  engine::Handle<engine::Animator> AnimatorActor2;
  // The box anchor's animator ("Hide", "Show_Rotation").
  engine::Handle<engine::Animator> AnimatorBoxAnchor;
  // The jetpack flame.
  engine::Handle<engine::ParticleSystem> ParticlePower;
  // The take-off mark; its world z is where the take-off is graded from.
  engine::Handle<engine::Transform> TransformJumpPoint;

  // --- Kept by the controller ---
  // The kind of the current run state (written by each state's constructor).
  eDogStateNow DogStateNow = eDogStateNow::Idle;
  std::unique_ptr<game::DogStateContext> DogStateContext;
  std::shared_ptr<const game::DogTable> DogTable;
  // The dog whose model is loaded ("" before the first).
  std::string NowDog;
  engine::Handle<engine::GameObject> CloneDog;
  // The loaded model's animator ("Stand", "Run", "Fly", "Roll", "Slide").
  engine::Handle<engine::Animator> AnimatorCloneDog;
  engine::Handle<game::DogPart> DogPart;
  engine::Handle<engine::GameObject> CloneBox;
  // The box model's animator ("Idle", "Show").
  engine::Handle<engine::Animator> AnimatorCloneBox;
  engine::Handle<game::Treasure> Treasure;
  // How the run's take-off was graded (Fail for a missed one); none before it.
  std::optional<eJumpEffect> TakeOffGrade;

  // Enters a new run state of that kind. A value outside the enumeration is ignored.
  virtual void SetState(eDogStateNow state);
  // Earning with the reward key won on the run; any other kind is ignored.
  virtual void SetState(eDogStateNow state, std::string itemID);

  // The dog's position along the street that every run rule reads.
  glm::vec3 ActorPosition() const;

  // Loads the dog table, then the dog and the box (not awaited).
  void Init();
  // Loads the chosen dog's model when it changed, puts its decorations on, resets the run.
  void InitDog();
  // Puts the chosen dog's saved decorations on its model.
  void InitDecorate();
  // Loads a fresh treasure box under the box anchor.
  void InitTreasure();
  // Shows the reward's icon in the box.
  void SetTreasure(const std::string& itemID);
  // Back to the start: placement, the starting room, the idle body, the Idle state.
  virtual void ResetGame();
  // Gravity and freeze constraints for the current state's kind.
  void SetRigibody();

  // The current run state; null before the first.
  IDogState* CurrentState() const;

  // What the run reaches in the game scene (through the game system; null when the
  // scene has none): the street, the HUD, the game states.
  StreetControler* Street() const;
  CanvasMain* Hud() const;
  GameStateControler* GameStates() const;

  // Plays a state from its start on an animator of the rig, when it is set.
  static void Play(const engine::Handle<engine::Animator>& animator, const std::string& state, int layer = 0);
  // Plays it on a layer unless it already plays there.
  static void PlayOnLayer(const engine::Handle<engine::Animator>& animator, const std::string& state, int layer = 0);

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  static engine::Task<void> InitRoutine(engine::Handle<DogControler> self);
  static engine::Task<void> InitDogRoutine(engine::Handle<DogControler> self);
  static engine::Task<void> InitTreasureRoutine(engine::Handle<DogControler> self);

  mutable engine::Handle<StreetControler> street_;
  mutable engine::Handle<CanvasMain> hud_;
  mutable engine::Handle<GameStateControler> gameStates_;
};

}  // namespace game
