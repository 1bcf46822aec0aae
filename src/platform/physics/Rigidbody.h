#pragma once
// A body moved by the physics world: gravity, forces, impulses and the contacts of its
// colliders (those on its object and on its children, down to the next Rigidbody).
// After every physics step the body's pose is written to its Transform (world position
// and rotation; no interpolation between steps). A Transform moved by code (its own
// placement, or a parent's) teleports the body before the next step; the velocity stays.
//
//   auto* body = dog->AddComponent<Rigidbody>();
//   body->useGravity = false;
//   body->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY;
//   body->AddForce({0, 7.07f, 7.07f}, ForceMode::Impulse);
//
// The settings below are plain fields, read by the world before each step: a change
// takes effect at the next step. Disabling the component or deactivating its object
// takes the body (and its colliders) out of the world until it is enabled again; it
// keeps its velocity meanwhile. Without a PhysicsWorld installed a body only holds its
// values.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace engine {

namespace physics_detail {
struct BodyRecord;
class WorldImpl;
}  // namespace physics_detail

// How AddForce and AddTorque read their vector. The change lands in the next step.
enum class ForceMode : uint8_t {
  Force,           // newtons, spread over the step: velocity += F / mass * step
  Acceleration,    // like Force, without the mass: velocity += a * step
  Impulse,         // newton seconds, at once: velocity += J / mass
  VelocityChange,  // velocity += v
};

// Axes (world axes) along which the body does not move or about which it does not turn.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 0,
  FreezePositionY = 1u << 1,
  FreezePositionZ = 1u << 2,
  FreezeRotationX = 1u << 3,
  FreezeRotationY = 1u << 4,
  FreezeRotationZ = 1u << 5,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                           static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a | b; }
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a & b; }
// True when every axis of the flags is frozen in the set.
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass = 1.0f;          // kilograms; a value that is not positive is refused (one warning)
  float drag = 0.0f;          // linear damping: each 0.02 s step scales the velocity by 1 - drag * 0.02 (not below 0)
  float angularDrag = 0.05f;  // the same for the angular velocity
  bool useGravity = true;
  // Moved only by code (its Transform, MovePosition): it pushes dynamic bodies and
  // ignores forces, gravity and contacts.
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  // Of the centre of mass, in world units a second; a frozen axis reads and stays 0.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  // Radians a second about world axes.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);

  // Added up until the next step, applied there and then cleared. Ignored while the
  // body is out of the world and for kinematic bodies.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // About the centre of mass, in world axes (Force: newton metres).
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // The position of the body's object as the world has it (its Transform's before the
  // body first enters a world).
  glm::vec3 position() const;
  glm::vec3 worldCenterOfMass() const;
  // Moves the body to the pose at the next step: a kinematic body travels there during
  // the step (pushing what is in its way), a dynamic one is put there, keeping its velocity.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& q);

  // A sleeping body is not simulated until something wakes it: a force, a velocity, a
  // teleport, a touch of an awake body, WakeUp. The world also puts bodies to sleep that
  // have been all but still for two seconds.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // True while the body is part of a physics world (enabled, active, a world installed).
  bool IsSimulated() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::WorldImpl;
  physics_detail::BodyRecord* record_ = nullptr;
  // Kept while the body is out of the world, handed over when it enters.
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
};

}  // namespace engine
