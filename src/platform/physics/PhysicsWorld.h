#pragma once
// The physics world of one engine (Bullet behind it). Installed on the engine, it runs
// one simulation step of exactly the engine's fixed step (0.02 s) after each FixedUpdate
// pass, with no substeps of its own:
//
//   PhysicsWorld physics;       // outlives the engine's objects, like the renderer
//   physics.Install(engine);
//
// A step: the bodies and colliders are brought in line with their objects (new, gone or
// changed components; Transforms moved by code teleport their bodies), the forces added
// since the last step are applied, Bullet steps, and every body that moved writes its
// pose to its Transform. Gravity is (0, -9.81, 0).
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"

namespace engine {

class Engine;

namespace physics_detail {
class WorldImpl;
}

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Makes the engine step this world once per fixed step.
  void Install(Engine& engine);
  // The world installed on the current engine; null when there is none.
  static PhysicsWorld* Current();

  // One step of dt seconds (the engine calls this with its fixed step).
  void Step(float dt);

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
               uint32_t layerMask = Physics::kAllLayers);
  size_t RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                    std::vector<RaycastHit>& hits, uint32_t layerMask = Physics::kAllLayers);

  // What the world holds now: bodies in the simulation and colliders in it (static ones
  // and those of bodies).
  size_t BodyCount() const;
  size_t ColliderCount() const;

  // Heap allocations Bullet has made so far, in every world (Bullet allocates through
  // its own allocator, which the program's operator new does not see).
  static uint64_t LibraryAllocations();

  // For the physics components (the type is complete only inside the module).
  physics_detail::WorldImpl& Impl() { return *impl_; }

 private:
  Engine* engine_ = nullptr;
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
