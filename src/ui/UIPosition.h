#pragma once
// Between the 3D world and a UI rectangle: where a world point appears in the
// rectangle (relative to its pivot, in the rectangle's units), and back. For a
// rectangle with a centred pivot the two are inverse.
#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace game {

class UIPosition {
 public:
  // The camera's viewport point of worldPos (x, y), less the pivot, doubled, times
  // half the rectangle's size.
  static glm::vec2 WorldToUI(const engine::Camera& camera, const engine::RectTransform& rect,
                             const glm::vec3& worldPos);
  // The world point at the viewport point of uiPos (x, y over half the rectangle's size,
  // plus one, halved) at the distance uiPos.z from the camera.
  static glm::vec3 UIToWorld(const engine::Camera& camera, const engine::RectTransform& rect, const glm::vec3& uiPos);
};

}  // namespace game
