#pragma once
// Inside the physics module only (this header includes Bullet): the Bullet world and the
// records that tie Rigidbody and Collider components to their Bullet objects.
//
// Frames. A body's Bullet frame is its centre of mass: "offset" places it in the frame of
// the body's object (world position and rotation of the object, no scale). A body with
// one collider takes that collider's frame, so its shape is the collider's own shape; a
// body with several has a compound shape around the middle of their volume. A static
// collider's object is placed at the collider's centre in the world.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace engine::physics_detail {

// The Debian build of Bullet that we link is the double-precision one; a file compiled
// without BT_USE_DOUBLE_PRECISION would see every Bullet type with another layout.
static_assert(sizeof(btScalar) == sizeof(double),
              "BT_USE_DOUBLE_PRECISION must be defined wherever Bullet is included");

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 ToGlm(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z())};
}

// A pose as a Transform holds it.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool operator==(const Pose&) const = default;
};
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose ToPose(const btTransform& t) { return {ToGlm(t.getOrigin()), glm::normalize(ToGlm(t.getRotation()))}; }

// What btCollisionObject::getUserIndex says the user pointer is.
enum ObjectTag : int { kStaticTag = 1, kBodyTag = 2 };

struct BodyRecord;
class WorldImpl;

struct ColliderRecord {
  Collider* collider = nullptr;
  WorldImpl* world = nullptr;
  size_t index = 0;                         // in the world's list
  BodyRecord* owner = nullptr;              // null: static (or parked)
  bool parked = false;                      // its body is out of the world: it collides with nothing
  bool resolved = false;                    // owner found at least once
  ColliderShape desc;                       // the fields as last read
  glm::vec3 scale{0.0f};                    // the world scale as last read
  std::unique_ptr<btCollisionShape> shape;  // null while the size is not valid
  double volume = 0.0;
  bool warned = false;
  // Of a body's collider: its place in the frame of the body's object. Of a static
  // one: its place in the world.
  btTransform local = btTransform::getIdentity();
  std::unique_ptr<btCollisionObject> object;  // static colliders
  bool objectInWorld = false;
};

struct BodySettings {
  float mass = 0.0f;
  float drag = -1.0f;
  float angularDrag = -1.0f;
  bool useGravity = false;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

struct BodyRecord {
  Rigidbody* body = nullptr;
  WorldImpl* world = nullptr;
  size_t index = 0;
  std::unique_ptr<btRigidBody> rb;
  btEmptyShape empty;  // the shape of a body without colliders
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRecord*> colliders;                  // its members, valid shape or not
  std::vector<ColliderRecord*> parts;                      // those in the shape, in compound child order
  btTransform offset = btTransform::getIdentity();         // the centre of mass in the object's frame
  btVector3 unitInertia{1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0};  // of one kilogram
  bool inWorld = false;
  bool shapeDirty = true;       // members or their shapes changed: build again
  bool placementDirty = false;  // members moved within the body
  bool materialDirty = true;
  bool settingsKnown = false;
  BodySettings applied;
  float mass = 1.0f;  // the last valid mass
  // Added since the last step.
  bool pending = false;
  btVector3 force{0, 0, 0};
  btVector3 acceleration{0, 0, 0};
  btVector3 impulse{0, 0, 0};
  btVector3 deltaVelocity{0, 0, 0};
  btVector3 torque{0, 0, 0};
  btVector3 angularAcceleration{0, 0, 0};
  btVector3 angularImpulse{0, 0, 0};
  btVector3 deltaAngularVelocity{0, 0, 0};
  bool movePosition = false;
  bool moveRotation = false;
  glm::vec3 movePositionTo{0.0f};
  glm::quat moveRotationTo{1.0f, 0.0f, 0.0f, 0.0f};
  Pose written;  // what the object's Transform was last set to or read from

  btVector3 LinearFactor() const;
  btVector3 AngularFactor() const;
};

class WorldImpl {
 public:
  WorldImpl();
  ~WorldImpl();

  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);

  void Sync();
  void Step(float dt);
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
               uint32_t layerMask);
  size_t RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                    std::vector<RaycastHit>& hits, uint32_t layerMask);

  size_t BodyCount() const;
  size_t ColliderCount() const;

  // The collider behind a ray or contact result: the object and, for a compound, its child.
  ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) const;

 private:
  void SyncCollider(ColliderRecord& c);
  void SyncBody(BodyRecord& b);
  void ResolveOwner(ColliderRecord& c);
  void Join(ColliderRecord& c, BodyRecord* owner, bool parked);
  void Leave(ColliderRecord& c);
  void UpdatePlacement(ColliderRecord& c);
  void PlaceStatic(ColliderRecord& c);
  void TakeOutOfWorld(BodyRecord& b);
  void Build(BodyRecord& b);
  void UpdateParts(BodyRecord& b);
  void ApplySettings(BodyRecord& b, bool force);
  void ApplyMaterial(BodyRecord& b);
  void ApplyPending(BodyRecord& b);
  void Teleport(BodyRecord& b, const Pose& pose, bool kinematicTravel);
  void WriteBack(BodyRecord& b);
  void WakeAll();
  Pose ObjectPose(const BodyRecord& b) const;

  // Contact pools sized for a street's worth of touching pairs, not Bullet's default
  // 4096 (6 MB held from the start); past them Bullet takes memory from the heap.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config_{PoolSizes()};
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::vector<BodyRecord*> bodies_;
  std::vector<ColliderRecord*> colliders_;
  bool ownersDirty_ = false;  // a body came or went: every collider looks for its body again
  float step_ = 0.02f;        // the step length the drag factors were made for
};

}  // namespace engine::physics_detail
