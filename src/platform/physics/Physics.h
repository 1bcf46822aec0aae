#pragma once
// Ray casts against the colliders of the current engine's physics world.
//
//   RaycastHit hit;
//   if (Physics::Raycast(from, {0, -1, 0}, 10.0f, hit)) ground = hit.point.y;
//
// A ray sees the world as it is at the call: objects moved by code since the last
// physics step are taken where they are now. A ray that starts inside a collider does
// not hit that collider. A layer mask has bit n set for layer n (the object's layer of
// each collider). With no world installed, nothing is hit.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // of the surface, unit length, facing the ray
  float distance = 0.0f;   // from the origin along the ray
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to; null for a static one
};

namespace Physics {

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// The nearest hit within maxDistance along direction (any length but zero); false when
// nothing is hit (hit is then left as it was).
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
             uint32_t layerMask = kAllLayers);

// Every collider the ray crosses, nearest first, into hits (cleared first); the count.
size_t RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::vector<RaycastHit>& hits,
                  uint32_t layerMask = kAllLayers);

}  // namespace Physics

}  // namespace engine
