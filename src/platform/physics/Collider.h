#pragma once
// Collision shapes. A collider on an object with a Rigidbody, or on a descendant of one
// (down to the next Rigidbody), is part of that body (several make a compound shape, and
// the body's centre of mass is the middle of their volume); a collider with no body
// above it is static: it stays where its object is and is moved only by code.
//
// The object's scale (world scale, its parents' included) applies to the shape: a box
// takes it per axis, a sphere its largest axis, a capsule its own axis for the height
// and the largest of the other two for the radius. The fields are read by the physics
// world before each step and each ray cast, so a change takes effect there. A shape whose
// size is not positive collides with nothing (one warning, until it is fixed).
//
// Material: friction and bounciness, each combined with the other collider's by their
// average. The colliders of one body share the material of its first collider.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct ColliderRecord;
class WorldImpl;
}  // namespace physics_detail

// What a collider asks of the world, in its object's frame (before scale).
struct ColliderShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};   // box
  float radius = 0.5f;    // sphere, capsule
  float height = 2.0f;    // capsule, end to end
  int32_t direction = 1;  // capsule: its axis, 0 x, 1 y, 2 z
  float friction = 0.6f;
  float bounciness = 0.0f;
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  ~Collider() override;

  float friction = 0.6f;
  float bounciness = 0.0f;  // 0: no bounce, 1: keeps all of its speed

  virtual ColliderShape Shape() const = 0;

  // The body this collider belongs to, or null (a static collider, or no world).
  Rigidbody* attachedRigidbody() const;

 protected:
  Collider() = default;
  // A shape of the kind with what every collider has: its centre and its material.
  ColliderShape BaseShape(ColliderShape::Kind kind, const glm::vec3& center) const;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::WorldImpl;
  physics_detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  ColliderShape Shape() const override;
};

class SphereCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  ColliderShape Shape() const override;
};

// A cylinder with hemispherical ends; height is end to end (at least twice the radius:
// a shorter one is a sphere).
class CapsuleCollider final : public Collider {
 public:
  glm::vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int32_t direction = 1;  // 0: along x, 1: along y, 2: along z
  ColliderShape Shape() const override;
};

}  // namespace engine
