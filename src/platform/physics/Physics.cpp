/*
 * Forwards the free ray-cast functions to the world installed for the current engine; with none,
 * Raycast returns false and leaves hit alone, while RaycastAll still empties hits so that no old
 * results stay in it.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace engine::Physics {

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
             uint32_t layerMask) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world && world->Raycast(origin, direction, maxDistance, hit, layerMask);
}

size_t RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::vector<RaycastHit>& hits,
                  uint32_t layerMask) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) {
    hits.clear();
    return 0;
  }
  return world->RaycastAll(origin, direction, maxDistance, hits, layerMask);
}

}  // namespace engine::Physics
