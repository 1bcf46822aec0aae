/*
 * Turns a camera's placement and lens into view and projection matrices, and carries points
 * between world, viewport and screen pixels. WorldToViewportPoint goes through the matrices, while
 * ViewportToWorldPoint works the same lens out from the field of view and aspect, so a change to
 * one must be matched in the other. Enabling and disabling keep the camera in RenderRegistry,
 * whose list main() and allCameras() read. A single query shared by all cameras decides whether
 * those with a render texture draw.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) {
  struct Named {
    std::string_view Name;
    int Layer;
  };
  static constexpr Named kLayers[] = {{"Default", 0}, {"Icon3D", 8}};
  for (const Named& n : kLayers) {
    if (n.Name == name) return n.Layer;
  }
  return -1;
}

// The registry hands out plain pointers, so the camera is also taken out here in case it is
// destroyed without OnDisable having run.
Camera::~Camera() { RenderRegistry::Remove(*this); }

void Camera::OnEnable() { RenderRegistry::Add(*this); }
void Camera::OnDisable() { RenderRegistry::Remove(*this); }

int Camera::pixelWidth() const {
  if (targetTexture) return std::max(1, targetTexture->width);
  // With neither a target nor an engine the size is 1 by 1, which gives aspect() a valid divisor.
  return Engine::HasCurrent() ? Engine::Current().ScreenWidth() : 1;
}

int Camera::pixelHeight() const {
  if (targetTexture) return std::max(1, targetTexture->height);
  return Engine::HasCurrent() ? Engine::Current().ScreenHeight() : 1;
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const glm::mat4 placement = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(placement);
}

glm::mat4 Camera::ProjectionMatrix(float aspectRatio) const {
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  // Keeps the far plane beyond the near one, since the projection divides by their difference:
  // near 0.3 with far 0.1 gives a far plane of 0.3003.
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspectRatio, 1e-4f), nearPlane, farPlane);
}

glm::mat4 Camera::projectionMatrix() const { return ProjectionMatrix(aspect()); }

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * view;
  // At the camera's own plane the point has no place on the screen; keep it finite.
  const float w = std::abs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  // The z returned is the view distance, not the clip depth, because ViewportToWorldPoint scales
  // by it. Behind the camera w is negative, so x and y come out mirrored and z is negative.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  // Half the height of the view at distance 1. At 60 degrees it is about 0.577, so viewport y = 1
  // at z = 10 lies 5.77 above the axis. The clamp has to equal the one in ProjectionMatrix.
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
  const float z = viewport.z;
  const glm::vec3 view((viewport.x * 2.0f - 1.0f) * tanHalf * aspect() * z, (viewport.y * 2.0f - 1.0f) * tanHalf * z,
                       z);
  const Transform& t = transform();
  return t.position() + t.rotation() * view;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::vec3 nearPoint = ViewportToWorldPoint({viewport, nearClipPlane});
  // Points with the same viewport x and y lie on one line through the camera, so a second point
  // one unit deeper gives the direction. Away from the centre the two are more than one unit
  // apart, hence the normalize.
  const glm::vec3 farPoint = ViewportToWorldPoint({viewport, nearClipPlane + 1.0f});
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  return ViewportPointToRay(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight())});
}

Camera* Camera::main() {
  for (Camera* c : RenderRegistry::Cameras()) {
    if (c->gameObject().tag == "MainCamera") return c;
  }
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return RenderRegistry::Cameras(); }

namespace {
struct ShownQuery {
  Camera::TargetShownQuery query = nullptr;
  void* context = nullptr;
};
ShownQuery& InstalledShownQuery() {
  static ShownQuery installed;
  return installed;
}
}  // namespace

bool Camera::DrawsThisFrame() const {
  const ShownQuery& shown = InstalledShownQuery();
  // The order matters: a screen camera has no texture to pass, and the query may be null.
  return !targetTexture || !shown.query || shown.query(shown.context, *targetTexture);
}

void Camera::SetTargetShownQuery(TargetShownQuery query, void* context) {
  InstalledShownQuery() = {query, query ? context : nullptr};
}

void Camera::RemoveTargetShownQuery(const void* context) {
  // The context check lets an owner that goes away late leave alone a query that another has
  // installed since.
  if (InstalledShownQuery().context == context) InstalledShownQuery() = {};
}

}  // namespace engine
