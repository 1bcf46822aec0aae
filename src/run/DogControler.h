#pragma once
// The dog on the street: its rig (the transforms the camera follows, the model's
// parent, the treasure box's anchor, the take-off mark) and the run state machine.
//
// For now it holds the rig that the scene sets and the kind of the current run state:
// SetState records the state asked for. The run states themselves (the run-up, the
// flight, the landing), the rigid body, the animators and the loading of the dog model
// come with the run work, behind the same calls; until then the dog the scene shows
// stays as it is.
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/FollowCamera.h"

namespace game {

enum class eDogStateNow : int32_t { Idle = 0, Opening = 1, Flying = 2, Ending = 3, EndingFailed = 4, Earning = 5 };

// The member name ("Opening"); "" for a value outside the enumeration.
std::string_view eDogStateNowName(eDogStateNow state);

class DogControler : public engine::Component {
 public:
  // The run camera and its offset extension (the same rig the game states drive).
  engine::Handle<engine::FollowCamera> RunCamera;
  engine::Handle<engine::CameraOffset> CameraOffset;
  // Taken from RunCamera on the first frame.
  engine::Handle<engine::FollowCameraBody> CameraBody;
  // Parent of the dog model.
  engine::Handle<engine::Transform> TransformActor;
  // What the camera follows and looks at during a run.
  engine::Handle<engine::Transform> TransformActorToFollow;
  // Parent of the treasure box.
  engine::Handle<engine::Transform> TransformBoxAnchor;
  // The take-off mark; its world z is where the take-off is graded from.
  engine::Handle<engine::Transform> TransformJumpPoint;

  // The kind of the current run state.
  eDogStateNow DogStateNow = eDogStateNow::Idle;

  // Enters the run state of that kind (for now: records it). A value outside the
  // enumeration is ignored, with a warning.
  virtual void SetState(eDogStateNow state);

 protected:
  void Start() override;
};

}  // namespace game
