/*
 * Keeps a Bullet world in line with the Rigidbody and Collider components and answers ray casts
 * from it. Adding a component only makes a record; Sync later reads fields and Transforms, finds
 * each collider's body, makes shapes and places everything. Step syncs, applies what was queued,
 * runs one Bullet step and writes the poses back to the Transforms; ray casts sync first as well.
 * Records and components point at each other, and Bullet holds raw pointers into the records, so
 * an object must leave the Bullet world before its record or shape is freed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeName.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

namespace physics_detail {
namespace {

// Bullet allocates through its own hooks (malloc underneath); counting them shows what a
// step allocates, which the program's operator new does not see.
std::atomic<uint64_t> g_libraryAllocations{0};

// Counts calls, not bytes. Relaxed order is enough because the counter guards no other data.
void* CountedAlloc(size_t size) {
  g_libraryAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountedFree(void* p) { std::free(p); }

// Two materials meet with the average of their friction and of their bounciness (Bullet
// would multiply them, so two 0.6 surfaces would grip like 0.36).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
// Bounciness 0 against 1 gives 0.5, where a product would give 0.
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Once per program, before the first Bullet object exists.
void SetUpBullet() {
  // A local static is initialised once, even with several threads. The hooks must be in place
  // before Bullet allocates, or memory taken with one allocator would be released with another.
  static const bool done = [] {
    btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    return true;
  }();
  (void)done;
}

// A body slower than this (units a second, radians a second) for two seconds goes to sleep.
constexpr btScalar kSleepLinear = 0.05;
constexpr btScalar kSleepAngular = 0.05;
// Ray casts reach at most this far.
constexpr double kMaxRayLength = 1e6;
constexpr double kPi = 3.14159265358979323846;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet damps by (1 - d)^dt a step; drag scales the velocity by 1 - drag * dt a step.
btScalar DampingFor(float drag, float dt) {
  // Written as a negation so that NaN, like zero and negative drag, gives no damping.
  if (!(drag > 0.0f)) return 0;
  // Drag 2 at a step of 0.02 keeps 0.96 of the velocity. The result is 1 - 0.96^50 = 0.870, and
  // Bullet's (1 - 0.870)^0.02 gives the 0.96 back.
  const double keep = 1.0 - static_cast<double>(drag) * dt;
  // Drag 60 at 0.02 would keep -0.2: the body stops within the step instead of turning round, and
  // pow never sees a negative base.
  if (keep <= 0.0) return 1;
  return static_cast<btScalar>(1.0 - std::pow(keep, 1.0 / dt));
}

// Equal, or both not a number (so that a NaN setting is noticed once, not every step).
bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Leaves out the centre, friction and bounciness: they can change while the Bullet shape stays.
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.size == b.size && a.radius == b.radius && a.height == b.height &&
         a.direction == b.direction;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

std::string Vec(const glm::vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

// The collider's shape at the object's world scale; null with the reason when its size
// is not usable.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& d, const glm::vec3& scale, double& volume,
                                            std::string& problem) {
  // A mirrored object has a negative scale; box, sphere and capsule are symmetric, so its absolute
  // value gives the same shape. Zero would flatten the shape and is refused.
  const glm::vec3 s = glm::abs(scale);
  if (!Finite(s) || s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f) {
    problem = "its object's scale " + Vec(scale) + " is not positive";
    return nullptr;
  }
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      if (!Finite(d.size) || d.size.x <= 0.0f || d.size.y <= 0.0f || d.size.z <= 0.0f) {
        problem = "size " + Vec(d.size) + " is not positive";
        return nullptr;
      }
      // Bullet wants half extents: size (2, 1, 4) at scale 1 gives (1, 0.5, 2), and the volume is
      // 8 * 1 * 0.5 * 2 = 8.
      const btVector3 half = ToBt(d.size * s * 0.5f);
      volume = 8.0 * half.x() * half.y() * half.z();
      return std::make_unique<btBoxShape>(half);
    }
    case ColliderShape::Kind::Sphere: {
      if (!(d.radius > 0.0f) || !std::isfinite(d.radius)) {
        problem = fmt::format("radius {} is not positive", d.radius);
        return nullptr;
      }
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      const double r = static_cast<double>(d.radius) * std::max({s.x, s.y, s.z});
      volume = 4.0 / 3.0 * kPi * r * r * r;
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Kind::Capsule: {
      if (d.direction < 0 || d.direction > 2) {
        problem = fmt::format("direction {} is not 0, 1 or 2", d.direction);
        return nullptr;
      }
      // Height 0 is accepted, since a capsule too short for its caps becomes a sphere below.
      if (!(d.radius > 0.0f) || !std::isfinite(d.radius) || !(d.height >= 0.0f) || !std::isfinite(d.height)) {
        problem = fmt::format("radius {} and height {} are not positive", d.radius, d.height);
        return nullptr;
      }
      const int axis = d.direction;
      // The modulo picks the two axes across the capsule: for axis 2 they are 0 and 1.
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const double r = static_cast<double>(d.radius) * across;
      // Height runs from tip to tip, while Bullet takes the distance between the cap centres:
      // radius 0.5 and height 2 leave 1. Radius 0.3 and height 0.5 leave -0.1, which makes a
      // sphere of radius 0.3.
      const double cylinder = static_cast<double>(d.height) * s[axis] - 2.0 * r;
      if (cylinder <= 0.0) {
        volume = 4.0 / 3.0 * kPi * r * r * r;
        return std::make_unique<btSphereShape>(r);
      }
      volume = kPi * r * r * cylinder + 4.0 / 3.0 * kPi * r * r * r;
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  problem = "unknown shape";
  return nullptr;
}

// Gives 0 for a frozen axis and 1 for a free one, to be multiplied into velocities: with only x
// frozen the result is (0, 1, 1).
btVector3 FactorsOf(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
  return {HasAll(c, x) ? 0.0 : 1.0, HasAll(c, y) ? 0.0 : 1.0, HasAll(c, z) ? 0.0 : 1.0};
}

// The ray's hits, filtered by layer, as the collider components see them.
class RayCollector final : public btCollisionWorld::RayResultCallback {
 public:
  // With all null the collector keeps the nearest hit in best; otherwise it appends each accepted
  // hit to the caller's vector, unsorted, and best stays empty.
  RayCollector(const WorldImpl& world, const btVector3& from, const btVector3& to, double length, uint32_t mask,
               std::vector<RaycastHit>* all)
      : world_(world), from_(from), to_(to), length_(length), mask_(mask), all_(all) {}

  // Bullet passes over whatever lies beyond m_closestHitFraction. A rejected hit must therefore
  // leave it unchanged, or a collider on a masked layer would hide the ones behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound shape Bullet puts the child's index into m_triangleIndex; a plain shape has
    // no local info.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderRecord* c = world_.ColliderOf(result.m_collisionObject, child);
    if (!c) return m_closestHitFraction;
    const int layer = c->collider->gameObject().layer;
    // The range test comes first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined. Layer 3 passes when the mask contains 8.
    if (layer < 0 || layer >= 32 || ((mask_ >> layer) & 1u) == 0) return m_closestHitFraction;
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
    // A zero normal stays zero instead of being divided by its length.
    if (normal.length2() > 0) normal.normalize();
    RaycastHit hit;
    // The fraction runs from 0 at the origin to 1 at the ray's end: 0.25 on a ray of length 10 is
    // a distance of 2.5.
    hit.point = ToGlm(from_.lerp(to_, result.m_hitFraction));
    hit.normal = ToGlm(normal);
    hit.distance = static_cast<float>(result.m_hitFraction * length_);
    hit.collider = c->collider;
    hit.rigidbody = c->owner ? c->owner->body : nullptr;
    // hasHit() tests this pointer, so Raycast depends on it being set.
    m_collisionObject = result.m_collisionObject;
    if (all_) {
      all_->push_back(hit);
      return m_closestHitFraction;  // stays 1: every hit along the ray
    }
    best = hit;
    m_closestHitFraction = result.m_hitFraction;
    return result.m_hitFraction;
  }

  RaycastHit best;

 private:
  const WorldImpl& world_;
  btVector3 from_, to_;
  double length_;
  uint32_t mask_;
  std::vector<RaycastHit>* all_;
};

// Removes in constant time by moving the last record into the gap, so the list's order is not
// kept: taking A from [A, B, C] leaves [C, B] with C's index now 0. The record itself is not
// deleted; that is left to the caller.
template <class T>
void EraseRecord(std::vector<T*>& list, T* record) {
  const size_t i = record->index;
  if (i >= list.size() || list[i] != record) return;
  list[i] = list.back();
  list[i]->index = i;
  list.pop_back();
}

}  // namespace

btVector3 BodyRecord::LinearFactor() const {
  return FactorsOf(body->constraints, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                   RigidbodyConstraints::FreezePositionZ);
}

btVector3 BodyRecord::AngularFactor() const {
  return FactorsOf(body->constraints, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                   RigidbodyConstraints::FreezeRotationZ);
}

// The dispatcher and the world keep pointers to members declared before them. Members are
// destroyed in reverse order, so that declaration order must stay.
WorldImpl::WorldImpl() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  world_.setGravity(ToBt(gravity_));
  // Static colliders keep their bounds until we move them (and say so).
  world_.setForceUpdateAllAabbs(false);
}

// Hands the last velocities back to the components and clears their record_, so that they no
// longer point at this world. Body records are deleted last because the collider records still
// hold owner pointers to them until then.
WorldImpl::~WorldImpl() {
  for (BodyRecord* b : bodies_) {
    if (b->inWorld) world_.removeRigidBody(b->rb.get());
    b->body->velocity_ = ToGlm(b->rb->getLinearVelocity());
    b->body->angularVelocity_ = ToGlm(b->rb->getAngularVelocity());
    b->body->record_ = nullptr;
  }
  for (ColliderRecord* c : colliders_) {
    if (c->objectInWorld) world_.removeCollisionObject(c->object.get());
    c->collider->record_ = nullptr;
    delete c;
  }
  for (BodyRecord* b : bodies_) delete b;
}

// Counts bodies inside the Bullet world; one that was just added appears after the next sync.
size_t WorldImpl::BodyCount() const {
  return static_cast<size_t>(
      std::count_if(bodies_.begin(), bodies_.end(), [](const BodyRecord* b) { return b->inWorld; }));
}

// Static colliders count by their own object, a body's colliders by the parts in its shape. Those
// that are parked or have no valid shape are left out.
size_t WorldImpl::ColliderCount() const {
  size_t n = 0;
  for (const ColliderRecord* c : colliders_) {
    if (c->objectInWorld) ++n;
  }
  for (const BodyRecord* b : bodies_) {
    if (b->inWorld) n += b->parts.size();
  }
  return n;
}

// ---------------------------------------------------------------------------------------
// Components coming and going.

void WorldImpl::AddBody(Rigidbody& body) {
  // A component has at most one record, so adding it twice changes nothing.
  if (body.record_) return;
  auto* b = new BodyRecord;
  b->body = &body;
  b->world = this;
  b->index = bodies_.size();
  // Mass 1 and the empty shape are placeholders: shapeDirty starts true, so the first SyncBody
  // builds the real ones and only then adds the body to the Bullet world. There is no motion
  // state; poses are read straight from the body.
  btRigidBody::btRigidBodyConstructionInfo info(1.0, nullptr, &b->empty, b->unitInertia);
  b->rb = std::make_unique<btRigidBody>(info);
  b->rb->setUserPointer(b);
  b->rb->setUserIndex(kBodyTag);
  // Each body's gravity is its own (useGravity); the world's never overwrites it.
  b->rb->setFlags(b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
  // A body that was removed and added again goes on with the velocity it had.
  b->rb->setLinearVelocity(ToBt(body.velocity_));
  b->rb->setAngularVelocity(ToBt(body.angularVelocity_));
  bodies_.push_back(b);
  body.record_ = b;
  // Colliders already in the world may sit on or below this object and must now find it.
  ownersDirty_ = true;
}

void WorldImpl::RemoveBody(Rigidbody& body) {
  BodyRecord* b = body.record_;
  if (!b) return;
  // The velocities have to be read while the Bullet body still exists.
  body.velocity_ = ToGlm(b->rb->getLinearVelocity());
  body.angularVelocity_ = ToGlm(b->rb->getAngularVelocity());
  TakeOutOfWorld(*b);
  // Its colliders look for their body again at the next sync (a parent's, or none).
  for (ColliderRecord* c : b->colliders) {
    // Until that sync they belong to no body and collide with nothing. ownersDirty_ below makes it
    // search again even for colliders that did not move.
    c->owner = nullptr;
    c->parked = true;
  }
  EraseRecord(bodies_, b);
  body.record_ = nullptr;
  delete b;
  ownersDirty_ = true;
  WakeAll();
}

// Nothing reaches Bullet yet. The record starts with resolved false, which makes the next
// SyncCollider do the full work.
void WorldImpl::AddCollider(Collider& collider) {
  if (collider.record_) return;
  auto* c = new ColliderRecord;
  c->collider = &collider;
  c->world = this;
  c->index = colliders_.size();
  colliders_.push_back(c);
  collider.record_ = c;
}

void WorldImpl::RemoveCollider(Collider& collider) {
  ColliderRecord* c = collider.record_;
  if (!c) return;
  // Must come before the delete: the record owns the shape that a body or a static object may be
  // using.
  Leave(*c);
  EraseRecord(colliders_, c);
  collider.record_ = nullptr;
  delete c;
}

void WorldImpl::Leave(ColliderRecord& c) {
  if (c.owner) {
    BodyRecord& b = *c.owner;
    TakeOutOfWorld(b);  // its shape may be this collider's, about to change or go
    // Keeps the order of the others, which matters because ApplyMaterial reads the first one. The
    // body itself comes back at the next SyncBody, which builds again whatever is out of the
    // world.
    std::erase(b.colliders, &c);
    c.owner = nullptr;
  }
  if (c.objectInWorld) {
    world_.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
    WakeAll();  // what rested on it falls
  }
  c.parked = false;
}

// Only links the two records; the caller still has to place the collider. Leave must have run
// before, or the collider would remain in its former body's list.
void WorldImpl::Join(ColliderRecord& c, BodyRecord* owner, bool parked) {
  c.owner = owner;
  c.parked = parked;
  if (owner) {
    owner->colliders.push_back(&c);
    owner->shapeDirty = true;
  }
}

// Afterwards the Bullet body points at no collider shape, so those shapes may be replaced or
// freed. It may be called on a body that is already out.
void WorldImpl::TakeOutOfWorld(BodyRecord& b) {
  if (b.inWorld) {
    world_.removeRigidBody(b.rb.get());
    b.inWorld = false;
  }
  b.rb->setCollisionShape(&b.empty);
  if (b.compound) {
    // Goes from the last child down so that the remaining indices stay valid. The emptied compound
    // is kept for the next build.
    for (int i = b.compound->getNumChildShapes() - 1; i >= 0; --i) b.compound->removeChildShapeByIndex(i);
  }
  b.parts.clear();
  b.shapeDirty = true;
}

// A sleeping body does not notice that its support was moved or taken away, so every change of
// that kind wakes them all.
void WorldImpl::WakeAll() {
  for (BodyRecord* b : bodies_) {
    if (b->inWorld) b->rb->activate(true);
  }
}

// ---------------------------------------------------------------------------------------
// Bringing the world in line with the objects.

void WorldImpl::Sync() {
  // Colliders go first: they find their bodies and make the shapes that SyncBody builds from.
  // ownersDirty_ is cleared only after the loop because SyncCollider tests it for each collider.
  for (ColliderRecord* c : colliders_) SyncCollider(*c);
  ownersDirty_ = false;
  for (BodyRecord* b : bodies_) SyncBody(*b);
  // Seen: what code moves from now on shows again.
  for (ColliderRecord* c : colliders_) c->collider->transform().hasChanged = false;
  // The flags are cleared after both passes because a body and its collider may share one
  // Transform; clearing it in SyncCollider would hide the move from SyncBody.
  for (BodyRecord* b : bodies_) b->body->transform().hasChanged = false;
}

// Climbs from the collider's own object and stops at the nearest Rigidbody. If that one has no
// record in this world, the collider is parked rather than given to a body further up or made
// static.
void WorldImpl::ResolveOwner(ColliderRecord& c) {
  BodyRecord* owner = nullptr;
  bool parked = false;
  for (Transform* t = &c.collider->transform(); t; t = t->parent()) {
    if (Rigidbody* r = t->gameObject().GetComponent<Rigidbody>()) {
      if (r->record_ && r->record_->world == this) {
        owner = r->record_;
      } else {
        parked = true;
      }
      break;
    }
  }
  c.resolved = true;
  // Without this exit, each search would take the body out of the world and build it again for
  // nothing.
  if (owner == c.owner && parked == c.parked) return;
  Leave(c);
  Join(c, owner, parked);
}

void WorldImpl::SyncCollider(ColliderRecord& c) {
  Collider& collider = *c.collider;
  Transform& t = collider.transform();
  const ColliderShape desc = collider.Shape();
  const bool first = !c.resolved;
  // The cheap way out for a collider that was seen before, did not move, kept its fields and has
  // no body change to follow.
  if (!first && !t.hasChanged && !ownersDirty_ && desc == c.desc) return;

  ResolveOwner(c);
  const glm::vec3 scale = t.lossyScale();
  // The scale is compared too because it is built into the shape. On the first visit there is no
  // shape yet, so one is made whatever the values are.
  if (first || !SameShape(desc, c.desc) || scale != c.scale) {
    // A new shape: nothing may point at the old one any more.
    if (c.owner) TakeOutOfWorld(*c.owner);
    // UpdatePlacement finds the object out of the world and puts it back with the new shape, or
    // leaves it out if there is none.
    if (c.objectInWorld) {
      world_.removeCollisionObject(c.object.get());
      c.objectInWorld = false;
    }
    std::string problem;
    c.shape = MakeShape(desc, scale, c.volume, problem);
    if (!c.shape) {
      // Warns once for each spell of bad values; a valid shape arms the warning again.
      if (!c.warned) {
        Log::Warning("{} on \"{}\": {}; it collides with nothing until that is fixed", DynamicTypeName(collider),
                     collider.gameObject().name, problem);
      }
      c.warned = true;
    } else {
      c.warned = false;
    }
  }
  // Compared before c.desc is overwritten. A static collider's material is set in UpdatePlacement
  // instead.
  if (c.owner && (desc.friction != c.desc.friction || desc.bounciness != c.desc.bounciness)) {
    c.owner->materialDirty = true;
  }
  c.desc = desc;
  c.scale = scale;
  UpdatePlacement(c);
}

void WorldImpl::UpdatePlacement(ColliderRecord& c) {
  const Transform& t = c.collider->transform();
  // TransformPoint applies the object's scale to the centre; a Bullet transform holds only
  // rotation and position.
  const btTransform world(ToBt(t.rotation()), ToBt(t.TransformPoint(c.desc.center)));
  if (c.owner) {
    const Transform& bt = c.owner->body->transform();
    const btTransform object(ToBt(bt.rotation()), ToBt(bt.position()));
    // The collider's place as seen from the body's object: with the body at x = 10 and the
    // collider at x = 12, both unrotated, it is x = 2. While the two move together it stays the
    // same and the parts need no update.
    const btTransform local = object.inverse() * world;
    if (!SameTransform(local, c.local)) {
      c.local = local;
      c.owner->placementDirty = true;
    }
    return;
  }
  // A parked collider only remembers its place; it gets no static object.
  if (c.parked) {
    c.local = world;
    return;
  }
  if (c.objectInWorld) {
    // Static and still there: only its material may have changed.
    c.object->setFriction(std::max(0.0f, c.desc.friction));
    c.object->setRestitution(std::clamp(c.desc.bounciness, 0.0f, 1.0f));
    if (SameTransform(world, c.local)) return;
  }
  // Reached when the collider moved or is not in the world yet, which is also the case after its
  // shape was replaced.
  c.local = world;
  PlaceStatic(c);
}

void WorldImpl::PlaceStatic(ColliderRecord& c) {
  // Without a valid shape the collider stays out of the world.
  if (!c.shape) return;
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    // The pointer and the tag lead ColliderOf from a ray hit back to this record. The address
    // holds because records are allocated one by one and the lists store only pointers.
    c.object->setUserPointer(&c);
    c.object->setUserIndex(kStaticTag);
    c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  }
  c.object->setCollisionShape(c.shape.get());
  c.object->setWorldTransform(c.local);
  c.object->setFriction(std::max(0.0f, c.desc.friction));
  c.object->setRestitution(std::clamp(c.desc.bounciness, 0.0f, 1.0f));
  if (!c.objectInWorld) {
    // Static objects go into the static group and meet every group but their own, so two of them
    // are never paired.
    world_.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    c.objectInWorld = true;
  } else {
    // Bullet does not refresh the bounds of static objects here, since the constructor switched
    // that off; without this call the collider would still be found at its old place.
    world_.updateSingleAabb(c.object.get());
  }
  WakeAll();  // the ground moved: whatever rested on it (or now overlaps it) looks again
}

Pose WorldImpl::ObjectPose(const BodyRecord& b) const {
  const Transform& t = b.body->transform();
  return {t.position(), t.rotation()};
}

// Either builds the body anew, when its shape is dirty or it is out of the world, or applies only
// what changed. Requested moves come last, so they win over the Transform's own pose.
void WorldImpl::SyncBody(BodyRecord& b) {
  Rigidbody& body = *b.body;
  Transform& t = body.transform();
  if (b.settingsKnown && body.isKinematic != b.applied.isKinematic) b.shapeDirty = true;  // flags and filters change
  if (b.shapeDirty || !b.inWorld) {
    Build(b);
  } else {
    // Remembered because UpdateParts clears the flag. A new offset moves the centre of mass, so
    // the Bullet body must be placed again even if its object stood still.
    const bool placed = b.placementDirty;
    if (placed) UpdateParts(b);
    ApplySettings(b, false);
    if (b.materialDirty) ApplyMaterial(b);
    if (t.hasChanged || placed) Teleport(b, ObjectPose(b), false);
  }
  if (b.movePosition || b.moveRotation) {
    // Starts from the current pose, so that a move of position alone keeps the rotation, and the
    // other way round.
    Pose target = ObjectPose(b);
    if (b.movePosition) target.position = b.movePositionTo;
    if (b.moveRotation) target.rotation = glm::normalize(b.moveRotationTo);
    b.movePosition = b.moveRotation = false;
    Teleport(b, target, body.isKinematic);
    // The Transform follows when the step's pose is written back.
    b.written = ObjectPose(b);
  }
}

// Centre of mass and inertia (of one kilogram) of the parts placed in the object's frame.
void WorldImpl::UpdateParts(BodyRecord& b) {
  b.placementDirty = false;
  if (b.parts.empty()) return;
  // A single part is used directly as the body's shape, so the body takes over that collider's
  // frame, rotation included.
  if (b.parts.size() == 1) {
    b.offset = b.parts[0]->local;
    b.unitInertia = btVector3(0, 0, 0);
    b.parts[0]->shape->calculateLocalInertia(1.0, b.unitInertia);
  } else {
    // The centre is weighted by volume: volume 1 at x = 0 and volume 3 at x = 4 give x = 3.
    double total = 0.0;
    btVector3 centre(0, 0, 0);
    for (const ColliderRecord* c : b.parts) {
      total += c->volume;
      centre += c->local.getOrigin() * c->volume;
    }
    centre /= total;
    b.offset = btTransform(btQuaternion::getIdentity(), centre);
    // Each part's share of the mass by volume, its own inertia turned into the body's
    // axes (the diagonal of it), and the parallel-axis term.
    btVector3 inertia(0, 0, 0);
    for (size_t i = 0; i < b.parts.size(); ++i) {
      ColliderRecord& c = *b.parts[i];
      // The shares add up to one kilogram; for volumes 1 and 3 they are 0.25 and 0.75.
      const double m = c.volume / total;
      btVector3 own(0, 0, 0);
      c.shape->calculateLocalInertia(m, own);
      const btMatrix3x3& r = c.local.getBasis();
      const btVector3 d = c.local.getOrigin() - centre;
      for (int axis = 0; axis < 3; ++axis) {
        double turned = 0.0;
        // The diagonal of R * diag(own) * transpose(R); an unrotated part keeps its own values.
        for (int k = 0; k < 3; ++k) turned += r[axis][k] * r[axis][k] * own[k];
        // The bracket is the squared distance from the axis. The two parts above lie at x = -3 and
        // x = 1 from the centre, which adds 0.25 * 9 + 0.75 * 1 = 3 about y and z.
        inertia[axis] += turned + m * (d.length2() - d[axis] * d[axis]);
      }
      const btTransform child(c.local.getBasis(), d);
      // The last argument has the compound's bounds recomputed, which is enough once, after the
      // last child.
      b.compound->updateChildTransform(static_cast<int>(i), child, i + 1 == b.parts.size());
    }
    b.unitInertia = inertia;
  }
  // ApplySettings compares settings only and would miss a changed inertia. A kinematic body keeps
  // mass 0, and at the first build the settings are not known yet.
  if (b.settingsKnown && !b.applied.isKinematic) {
    b.rb->setMassProps(b.mass, b.unitInertia * b.mass);
    b.rb->updateInertiaTensor();
  }
}

void WorldImpl::Build(BodyRecord& b) {
  TakeOutOfWorld(b);
  for (ColliderRecord* c : b.colliders) {
    // The order of parts must match the order of the compound's children, because ColliderOf uses
    // the child index to look up a part.
    if (c->shape) b.parts.push_back(c);
  }
  btCollisionShape* shape = &b.empty;
  if (b.parts.size() == 1) {
    shape = b.parts[0]->shape.get();
  } else if (b.parts.size() > 1) {
    // Without the compound's own bounding-volume tree: a body has a few parts, and a
    // linear walk over them allocates nothing in ray casts.
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
    // The children go in with their places in the object's frame; UpdateParts then shifts them
    // around the centre of mass.
    for (ColliderRecord* c : b.parts) b.compound->addChildShape(c->local, c->shape.get());
    shape = b.compound.get();
  }
  if (b.parts.empty()) {
    b.offset = btTransform::getIdentity();
    b.unitInertia = btVector3(1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0);  // a cube of one unit
    b.placementDirty = false;
  } else {
    UpdateParts(b);
  }
  b.rb->setCollisionShape(shape);
  // Must precede addRigidBody, which chooses the collision group from the kinematic flag. Forced,
  // so that flags, mass, damping, gravity and factors are all set.
  ApplySettings(b, true);
  ApplyMaterial(b);

  // Continuous collision against fast falls: a part moving more than its smallest half
  // size in a step is swept (as a sphere inside it) so that it cannot pass through the
  // street's ground.
  if (!b.parts.empty()) {
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5;
    // A box of size (1, 0.4, 2) has a smallest half size of 0.2: it is swept once it moves more
    // than 0.2 in a step, with a sphere of radius 0.16.
    const btScalar smallest = std::min({half.x(), half.y(), half.z()});
    b.rb->setCcdMotionThreshold(smallest);
    b.rb->setCcdSweptSphereRadius(smallest * 0.8);
  } else {
    // A threshold of 0 turns the sweep off.
    b.rb->setCcdMotionThreshold(0);
  }

  const Pose pose = ObjectPose(b);
  // Bullet places a body by its centre of mass, hence the object's pose times the offset.
  // WriteBack undoes this with the inverse.
  b.rb->setCenterOfMassTransform(ToBt(pose) * b.offset);
  b.written = pose;
  world_.addRigidBody(b.rb.get());
  b.inWorld = true;
  b.shapeDirty = false;
  if (!b.applied.isKinematic) b.rb->activate(true);
}

// Compares the component's fields with those last applied and passes on the differences. With
// force, Build has everything set again, but warnings still depend on a changed value, so a
// rebuild does not repeat them.
void WorldImpl::ApplySettings(BodyRecord& b, bool force) {
  const Rigidbody& body = *b.body;
  const BodySettings& was = b.applied;
  const bool kinematicChanged = force || body.isKinematic != was.isKinematic;
  bool changed = false;

  const bool known = b.settingsKnown;
  const bool massChanged = !known || !SameValue(body.mass, was.mass);
  if (massChanged) {
    // An unusable mass leaves b.mass at the last valid one, which is 1 at the start.
    if (body.mass > 0.0f && std::isfinite(body.mass)) {
      b.mass = body.mass;
    } else {
      Log::Warning("Rigidbody on \"{}\": mass {} is not positive; it keeps {}", body.gameObject().name, body.mass,
                   b.mass);
    }
  }
  if (kinematicChanged) {
    int flags = b.rb->getCollisionFlags();
    if (body.isKinematic) {
      b.rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      // A kinematic body must stay active for Bullet to follow its moves. setActivationState does
      // not lift this state again, so the other branch uses forceActivationState.
      b.rb->setActivationState(DISABLE_DEACTIVATION);
      b.rb->setLinearVelocity(btVector3(0, 0, 0));
      b.rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      b.rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      b.rb->forceActivationState(ACTIVE_TAG);
    }
  }
  if (kinematicChanged || massChanged) {
    if (body.isKinematic) {
      // Bullet treats mass 0 as infinite: nothing that touches the body can push it.
      b.rb->setMassProps(0, btVector3(0, 0, 0));
    } else {
      b.rb->setMassProps(b.mass, b.unitInertia * b.mass);
    }
    b.rb->updateInertiaTensor();
    changed = true;
  }
  const bool dragChanged = !known || !SameValue(body.drag, was.drag) || !SameValue(body.angularDrag, was.angularDrag);
  if (force || dragChanged) {
    if (dragChanged && (!(body.drag >= 0.0f) || !(body.angularDrag >= 0.0f))) {
      Log::Warning("Rigidbody on \"{}\": drag {} and angular drag {} must not be negative; taken as 0",
                   body.gameObject().name, body.drag, body.angularDrag);
    }
    b.rb->setDamping(DampingFor(body.drag, step_), DampingFor(body.angularDrag, step_));
    changed = true;
  }
  if (kinematicChanged || body.useGravity != was.useGravity) {
    b.rb->setGravity(body.useGravity && !body.isKinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    changed = true;
  }
  if (force || body.constraints != was.constraints) {
    const btVector3 linear = b.LinearFactor();
    const btVector3 angular = b.AngularFactor();
    b.rb->setLinearFactor(linear);
    b.rb->setAngularFactor(angular);
    // The factors limit only later changes, so the velocity already present on a frozen axis has
    // to be removed here.
    b.rb->setLinearVelocity(b.rb->getLinearVelocity() * linear);
    b.rb->setAngularVelocity(b.rb->getAngularVelocity() * angular);
    changed = true;
  }
  // Stores the values as given, bad ones too, so that each is reported once and not at every sync.
  b.applied = {body.mass, body.drag, body.angularDrag, body.useGravity, body.isKinematic, body.constraints};
  b.settingsKnown = true;
  // A sleeping body would ignore the new settings. After a forced call, Build wakes it itself.
  if (changed && !force && !body.isKinematic) b.rb->activate(true);
}

// A Bullet body has one friction and one bounciness for its whole shape. The first collider in the
// list decides both, even if it has no valid shape.
void WorldImpl::ApplyMaterial(BodyRecord& b) {
  b.materialDirty = false;
  if (b.colliders.empty()) return;
  const ColliderShape& first = b.colliders.front()->desc;
  b.rb->setFriction(std::max(0.0f, first.friction));
  b.rb->setRestitution(std::clamp(first.bounciness, 0.0f, 1.0f));
}

void WorldImpl::Teleport(BodyRecord& b, const Pose& pose, bool kinematicTravel) {
  const btTransform to = ToBt(pose) * b.offset;
  if (kinematicTravel) {
    // Bullet gives a kinematic body the velocity of this move during the step.
    b.rb->setWorldTransform(to);
  } else {
    b.rb->setCenterOfMassTransform(to);
    // (Bullet keeps a kinematic body's old pose as where it came from; a teleport has none.)
    b.rb->setInterpolationWorldTransform(to);
    // Object and body now agree, so WriteBack sets the Transform only if the step moves the body
    // on.
    b.written = pose;
    if (!b.applied.isKinematic) b.rb->activate(true);
  }
  // Bounds are otherwise refreshed only in a step, and a ray cast right after the sync would look
  // for the body at its old place. Outside the world it has no bounds to update.
  if (b.inWorld) world_.updateSingleAabb(b.rb.get());
}

// ---------------------------------------------------------------------------------------
// The step.

void WorldImpl::ApplyPending(BodyRecord& b) {
  // Turns everything queued since the last step into forces and velocity changes. A kinematic body
  // gets none of it, and the sums are cleared in either case, so nothing is carried into a later
  // step.
  b.pending = false;
  if (b.inWorld && !b.applied.isKinematic) {
    btRigidBody& rb = *b.rb;
    const btScalar mass = b.mass;
    // Acceleration times mass makes the effect independent of mass; Bullet divides by it again in
    // the step.
    rb.applyCentralForce(b.force + b.acceleration * mass);
    rb.applyTorque(b.torque);
    // An impulse of 6 on mass 2 adds 3 to the velocity, while deltaVelocity is added as it is.
    // Setting a velocity bypasses Bullet's factors, so they are multiplied in here to hold frozen
    // axes.
    rb.setLinearVelocity(rb.getLinearVelocity() +
                         (b.impulse * rb.getInvMass() + b.deltaVelocity) * rb.getLinearFactor());
    // The angular impulse goes through the world-space inverse inertia; the acceleration is
    // multiplied by the step length because it is added straight to the velocity.
    rb.setAngularVelocity(rb.getAngularVelocity() + (rb.getInvInertiaTensorWorld() * b.angularImpulse +
                                                     b.angularAcceleration * step_ + b.deltaAngularVelocity) *
                                                        rb.getAngularFactor());
    rb.activate(true);
  }
  const btVector3 zero(0, 0, 0);
  b.force = b.acceleration = b.impulse = b.deltaVelocity = zero;
  b.torque = b.angularAcceleration = b.angularImpulse = b.deltaAngularVelocity = zero;
}

void WorldImpl::Step(float dt) {
  // Zero, negative, NaN and infinite steps do nothing, and queued forces wait for the next valid
  // one.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  if (dt != step_) {
    step_ = dt;
    // Makes ApplySettings see a changed drag in the Sync below, so the damping is computed for the
    // new length.
    for (BodyRecord* b : bodies_) b->applied.drag = -1.0f;  // the damping is made for the step length
  }
  Sync();
  // After Sync, so that new bodies are in the world and the mass and inertia used are current.
  for (BodyRecord* b : bodies_) {
    if (b->pending) ApplyPending(*b);
  }
  // With 0 substeps Bullet advances by exactly dt in one step, without saving up time or
  // interpolating, so the poses read next are those of the step.
  world_.stepSimulation(dt, 0, dt);
  for (BodyRecord* b : bodies_) WriteBack(*b);
}

void WorldImpl::WriteBack(BodyRecord& b) {
  if (!b.inWorld) return;
  // Takes the centre-of-mass offset back out to get the object's pose.
  const Pose pose = ToPose(b.rb->getWorldTransform() * b.offset.inverse());
  if (pose == b.written) return;
  Transform& t = b.body->transform();
  // Position and rotation are written separately, so a body that only slides does not touch its
  // rotation.
  if (pose.position != b.written.position) t.SetPosition(pose.position);
  if (pose.rotation != b.written.rotation) t.SetRotation(pose.rotation);
  b.written = pose;
  // Moved by the world, not by code: no teleport at the next sync.
  t.hasChanged = false;
  // Colliders on child objects were carried along, but their place within the body is unchanged;
  // without this each would be worked through again at the next sync.
  for (ColliderRecord* c : b.colliders) c->collider->transform().hasChanged = false;
}

// ---------------------------------------------------------------------------------------
// Ray casts.

ColliderRecord* WorldImpl::ColliderOf(const btCollisionObject* object, int childIndex) const {
  if (!object) return nullptr;
  if (object->getUserIndex() == kStaticTag) return static_cast<ColliderRecord*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyTag) return nullptr;
  const auto* b = static_cast<const BodyRecord*>(object->getUserPointer());
  // A single part is not wrapped in a compound, so there is no child index to go by.
  if (b->parts.size() == 1) return b->parts[0];
  if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->parts.size())
    return b->parts[static_cast<size_t>(childIndex)];
  return nullptr;
}

namespace {
bool RayEnds(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, btVector3& from, btVector3& to,
             double& length) {
  // Refuses rays that would feed NaN or infinity to Bullet. The negated test also refuses a NaN
  // distance, while an infinite one is cut to kMaxRayLength below.
  if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0.0f)) return false;
  // Measured in double, because the squares of very small or very large float components would
  // underflow or overflow.
  const double d = glm::length(glm::dvec3(direction));
  if (!(d > 0.0)) return false;
  length = std::min(static_cast<double>(maxDistance), kMaxRayLength);
  from = ToBt(origin);
  // Direction (0, -2, 0) with distance 10 ends 10 below the origin: the direction's length does
  // not matter.
  to = from + ToBt(direction) / d * length;
  return true;
}
}  // namespace

bool WorldImpl::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask) {
  btVector3 from, to;
  double length = 0.0;
  if (!RayEnds(origin, direction, maxDistance, from, to, length)) return false;
  Sync();
  RayCollector collector(*this, from, to, length, layerMask, nullptr);
  world_.rayTest(from, to, collector);
  if (!collector.hasHit()) return false;
  hit = collector.best;
  return true;
}

size_t WorldImpl::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             std::vector<RaycastHit>& hits, uint32_t layerMask) {
  // Cleared before the ray is checked, so a refused ray also leaves an empty list.
  hits.clear();
  btVector3 from, to;
  double length = 0.0;
  if (!RayEnds(origin, direction, maxDistance, from, to, length)) return 0;
  Sync();
  RayCollector collector(*this, from, to, length, layerMask, &hits);
  world_.rayTest(from, to, collector);
  // Bullet reports hits in the order it visits the objects, not by distance. The order of equal
  // distances is not defined.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits.size();
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------

namespace {
// The world installed last; Current() returns it only while its own engine is the current one.
PhysicsWorld* g_installed = nullptr;
}  // namespace

// The hooks must be set before WorldImpl, whose members are Bullet objects.
PhysicsWorld::PhysicsWorld() {
  physics_detail::SetUpBullet();
  impl_ = std::make_unique<physics_detail::WorldImpl>();
}

// engine_ may already be gone, so it is only compared with the current engine and used when the
// two are the same.
PhysicsWorld::~PhysicsWorld() {
  // An engine that outlives its world must stop stepping it.
  if (engine_ && Engine::HasCurrent() && &Engine::Current() == engine_) engine_->SetPhysicsStep({});
  if (g_installed == this) g_installed = nullptr;
}

void PhysicsWorld::Install(Engine& engine) {
  engine_ = &engine;
  g_installed = this;
  // The callback captures this, which is why the destructor has to take it back.
  engine.SetPhysicsStep([this](float dt) { Step(dt); });
}

PhysicsWorld* PhysicsWorld::Current() {
  if (!g_installed || !Engine::HasCurrent() || &Engine::Current() != g_installed->engine_) return nullptr;
  return g_installed;
}

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask) {
  return impl_->Raycast(origin, direction, maxDistance, hit, layerMask);
}

size_t PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                std::vector<RaycastHit>& hits, uint32_t layerMask) {
  return impl_->RaycastAll(origin, direction, maxDistance, hits, layerMask);
}

size_t PhysicsWorld::BodyCount() const { return impl_->BodyCount(); }
size_t PhysicsWorld::ColliderCount() const { return impl_->ColliderCount(); }

// A running total for the whole program, over all worlds; what one step allocates is the
// difference between two readings.
uint64_t PhysicsWorld::LibraryAllocations() {
  return physics_detail::g_libraryAllocations.load(std::memory_order_relaxed);
}

}  // namespace engine
