/*
 * Forwards a body's state and requests to Bullet through record_, the link to the world's side of
 * this component. Velocities go straight to the Bullet body, while forces and moves are only noted
 * in the record for the world to pick up at its next step. Without a record the calls fall back to
 * the component's own velocity fields or to the Transform, and forces are dropped. Vectors with a
 * NaN or infinite part are refused before they can reach the simulation.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Zeroes the frozen components: (3, 4, 5) with only the y flag set becomes (3, 0, 5).
glm::vec3 Mask(const glm::vec3& v, RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
               RigidbodyConstraints z) {
  return {HasAll(c, x) ? 0.0f : v.x, HasAll(c, y) ? 0.0f : v.y, HasAll(c, z) ? 0.0f : v.z};
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (record_) record_->world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
  // Goes through the record's own world rather than PhysicsWorld::Current(), so the body leaves
  // the world that holds it even if another one is current by now.
  if (record_) record_->world->RemoveBody(*this);
}

bool Rigidbody::IsSimulated() const { return record_ != nullptr; }

glm::vec3 Rigidbody::velocity() const { return record_ ? ToGlm(record_->rb->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!Finite(v)) return;
  const glm::vec3 kept = Mask(v, constraints, RigidbodyConstraints::FreezePositionX,
                              RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ);
  if (!record_) {
    velocity_ = kept;
    return;
  }
  record_->rb->setLinearVelocity(ToBt(kept));
  // Bullet does not wake a sleeping body when its velocity is set. The forced activate skips
  // Bullet's own check for kinematic objects, so that check is made here.
  if (!isKinematic) record_->rb->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
  return record_ ? ToGlm(record_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!Finite(w)) return;
  const glm::vec3 kept = Mask(w, constraints, RigidbodyConstraints::FreezeRotationX,
                              RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ);
  if (!record_) {
    angularVelocity_ = kept;
    return;
  }
  record_->rb->setAngularVelocity(ToBt(kept));
  if (!isKinematic) record_->rb->activate(true);
}

// Each mode has its own sum because mass and step length enter differently; the conversion is left
// to the step. Two Force calls of (1, 0, 0) leave (2, 0, 0) in b.force.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!record_ || !Finite(force)) return;
  physics_detail::BodyRecord& b = *record_;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      b.force += f;
      break;
    case ForceMode::Acceleration:
      b.acceleration += f;
      break;
    case ForceMode::Impulse:
      b.impulse += f;
      break;
    case ForceMode::VelocityChange:
      b.deltaVelocity += f;
      break;
  }
  b.pending = true;
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!record_ || !Finite(torque)) return;
  physics_detail::BodyRecord& b = *record_;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b.torque += t;
      break;
    case ForceMode::Acceleration:
      b.angularAcceleration += t;
      break;
    case ForceMode::Impulse:
      b.angularImpulse += t;
      break;
    case ForceMode::VelocityChange:
      b.deltaAngularVelocity += t;
      break;
  }
  b.pending = true;
}

glm::vec3 Rigidbody::position() const {
  if (!record_ || !record_->inWorld) return transform().position();
  // Bullet's transform sits at the centre of mass, so the offset is undone to get back to the
  // object. With an unrotated body at (0, 5, 0) and an offset of (0, 1, 0), the object is at (0,
  // 4, 0).
  return ToGlm((record_->rb->getWorldTransform() * record_->offset.inverse()).getOrigin());
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (!record_ || !record_->inWorld) return transform().position();
  return ToGlm(record_->rb->getCenterOfMassPosition());
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  if (!Finite(p)) return;
  if (!record_) {
    transform().SetPosition(p);
    return;
  }
  record_->movePosition = true;
  record_->movePositionTo = p;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  // A quaternion of zero length describes no rotation and could not be normalized.
  if (!std::isfinite(q.w) || !Finite(glm::vec3(q.x, q.y, q.z)) || glm::dot(q, q) <= 0.0f) return;
  if (!record_) {
    transform().SetRotation(q);
    return;
  }
  record_->moveRotation = true;
  record_->moveRotationTo = q;
}

void Rigidbody::Sleep() {
  if (!record_ || !record_->inWorld || isKinematic) return;
  btRigidBody& rb = *record_->rb;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (record_ && !isKinematic) record_->rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return record_ && record_->inWorld && record_->rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
