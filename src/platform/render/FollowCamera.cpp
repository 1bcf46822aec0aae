/*
 * Places and turns a camera object each LateUpdate from its follow and look-at targets. The base
 * position comes first, then its damping, then the rotation seen from the damped base, and last
 * the CameraOffset along the rotated axes; each step uses the one before, so the order matters.
 */
#include "platform/render/FollowCamera.h"

#include <cmath>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace engine {
namespace {

// The target's turn about the vertical axis only (its pitch and roll are ignored).
glm::quat YawOf(const Transform& t) {
  const glm::vec3 f = t.forward();
  // A target facing straight up or down has no heading, so it counts as unturned.
  if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return glm::quat(1, 0, 0, 0);
  // Facing +z gives 0 and facing +x gives 90 degrees, which turns +z onto the heading.
  return glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0));
}

// Builds right, up and forward axes with +z along dir. A zero dir gives no turn; a vertical one is
// parallel to world up, so world x stands in for right.
glm::quat LookRotation(const glm::vec3& dir) {
  if (glm::dot(dir, dir) < 1e-12f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 r = glm::cross(glm::vec3(0, 1, 0), f);
  if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

}  // namespace

FollowCameraBody& FollowCamera::GetBody() {
  if (FollowCameraBody* b = gameObject().GetComponent<FollowCameraBody>()) return *b;
  return *gameObject().AddComponent<FollowCameraBody>();
}

void FollowCamera::LateUpdate() {
  const Transform* follow = Follow.Get();
  const Transform* look = LookAt.Get();
  if (!follow && !look) return;

  const FollowCameraBody& body = GetBody();
  glm::vec3 base = follow ? follow->position() + YawOf(*follow) * body.FollowOffset : transform().position();
  // The first placement jumps straight there, as there is no earlier base to ease from.
  if (placed_ && follow) {
    // Exponential easing per axis; a damping of zero follows exactly.
    const float dt = Time::deltaTime();
    for (int i = 0; i < 3; ++i) {
      const float d = body.Damping[i];
      // With d = 1 and dt = 0.1 the step covers 1 - exp(-0.4), about 33% of the gap. The
      // exponential makes the easing of a fixed gap independent of frame rate.
      if (d > 0.0f) base[i] = dampedBase_[i] + (base[i] - dampedBase_[i]) * (1.0f - std::exp(-dt * 4.0f / d));
    }
  }
  // Stored before the CameraOffset is added, so the offset never enters the next frame's easing.
  dampedBase_ = base;
  placed_ = true;

  const glm::quat rotation =
      look ? LookRotation(look->position() - base) : (follow ? YawOf(*follow) : transform().rotation());
  glm::vec3 position = base;
  if (const CameraOffset* extra = gameObject().GetComponent<CameraOffset>()) position += rotation * extra->Offset;
  transform().SetPosition(position);
  transform().SetRotation(rotation);
}

void RegisterFollowCameraComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<CameraOffset>("CameraOffset").Field("offset", &CameraOffset::Offset);
  registry.Register<FollowCameraBody>("FollowCameraBody")
      .Field("followOffset", &FollowCameraBody::FollowOffset)
      .Field("damping", &FollowCameraBody::Damping);
  registry.Register<FollowCamera>("FollowCamera")
      .Field("follow", &FollowCamera::Follow)
      .Field("lookAt", &FollowCamera::LookAt);
}

}  // namespace engine
