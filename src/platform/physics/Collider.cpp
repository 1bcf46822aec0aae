/*
 * Ties colliders to the physics world and describes their shapes to it. Enabling registers a
 * collider with the current world, if there is one; disabling or destroying it goes through
 * record_, and so reaches the world that holds it even if another is current by then.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  if (record_) record_->world->RemoveCollider(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (record_) record_->world->RemoveCollider(*this);
}

// Starts at the collider's own object, so a body there wins over one on a parent.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>()) return body;
  }
  return nullptr;
}

// Fields the kind does not use keep their ColliderShape defaults.
ColliderShape Collider::BaseShape(ColliderShape::Kind kind, const glm::vec3& center) const {
  ColliderShape s;
  s.kind = kind;
  s.center = center;
  s.friction = friction;
  s.bounciness = bounciness;
  return s;
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s = BaseShape(ColliderShape::Kind::Box, center);
  s.size = size;
  return s;
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s = BaseShape(ColliderShape::Kind::Sphere, center);
  s.radius = radius;
  return s;
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s = BaseShape(ColliderShape::Kind::Capsule, center);
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace engine
