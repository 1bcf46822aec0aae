#pragma once
// The camera rig of the game: a follow camera places its object (the one holding the
// Camera) behind a follow target and aims it at a look-at target, every LateUpdate,
// after the targets have moved.
//
//   position = follow target + (target's turn about the vertical axis) * body follow offset
//   rotation = looking from there at the look-at target, world up
//   then a CameraOffset on the same object moves the result by its offset in the
//   camera's own axes (x right, y up, z forward), so a negative z pulls the camera back.
//
// Damping (seconds, per axis of the body) eases the camera towards where it should be;
// zero follows exactly.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

// The body of a follow camera (on the same object): where it sits relative to its
// follow target.
inline constexpr glm::vec3 kDefaultFollowOffset{0.0f, 2.0f, -6.0f};

class FollowCameraBody final : public Component {
 public:
  glm::vec3 FollowOffset = kDefaultFollowOffset;
  glm::vec3 Damping{0.0f};
};

// The offset extension of a follow camera.
class CameraOffset final : public Component {
 public:
  glm::vec3 Offset{0.0f};
};

class FollowCamera final : public Component {
 public:
  Handle<Transform> Follow;
  Handle<Transform> LookAt;

  // The body on this object (made with its defaults when there is none).
  FollowCameraBody& GetBody();

 protected:
  void LateUpdate() override;

 private:
  bool placed_ = false;
  glm::vec3 dampedBase_{0.0f};
};

// Registers FollowCamera (follow, lookAt), FollowCameraBody (followOffset, damping) and
// CameraOffset (offset) for scene and template files.
void RegisterFollowCameraComponents();

}  // namespace engine
