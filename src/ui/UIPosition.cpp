/*
 * Converts between the camera's viewport, which runs from 0 to 1, and a rectangle's own units,
 * keeping no state between calls.
 */
#include "ui/UIPosition.h"

namespace game {

glm::vec2 UIPosition::WorldToUI(const engine::Camera& camera, const engine::RectTransform& rect,
                                const glm::vec3& worldPos) {
  glm::vec2 v(camera.WorldToViewportPoint(worldPos));
  // With a pivot of 0.5 and a width of 800, viewport x 0.75 becomes 0.5 here and 400 * 0.5 = 200
  // below.
  v = (v - rect.pivot) * 2.0f;
  const glm::vec2 size = rect.size();
  return {size.x * 0.5f * v.x, size.y * 0.5f * v.y};
}

glm::vec3 UIPosition::UIToWorld(const engine::Camera& camera, const engine::RectTransform& rect,
                                const glm::vec3& uiPos) {
  const glm::vec2 half = rect.size() * 0.5f;
  // A rectangle of no size has no inside to convert from: its centre.
  const float vx = half.x != 0.0f ? (uiPos.x / half.x + 1.0f) * 0.5f : 0.5f;
  // The same steps backwards: 200 / 400 = 0.5, plus 1 and halved is 0.75.
  const float vy = half.y != 0.0f ? (uiPos.y / half.y + 1.0f) * 0.5f : 0.5f;
  return camera.ViewportToWorldPoint(glm::vec3(vx, vy, uiPos.z));
}

}  // namespace game
