/*
 * Ties the names used in data to members of the physics components, through the registry's chained
 * Field calls. The box, sphere and capsule registrations each end in one shared helper that adds
 * the surface fields.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
// The members belong to the base Collider while the registration is for T, so the field type is
// given explicitly. "template" is needed because Field is a dependent name. The parameter is an
// lvalue reference, so the Field chain passed in must return one.
template <class T>
void Material(ComponentRegistry::Registration<T>& registration) {
  registration.template Field<float>("friction", &Collider::friction)
      .template Field<float>("bounciness", &Collider::bounciness);
}
}  // namespace

void RegisterPhysicsComponents() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints);
  Material(registry.Register<BoxCollider>("BoxCollider")
               .Field("center", &BoxCollider::center)
               .Field("size", &BoxCollider::size));
  Material(registry.Register<SphereCollider>("SphereCollider")
               .Field("center", &SphereCollider::center)
               .Field("radius", &SphereCollider::radius));
  Material(registry.Register<CapsuleCollider>("CapsuleCollider")
               .Field("center", &CapsuleCollider::center)
               .Field("radius", &CapsuleCollider::radius)
               .Field("height", &CapsuleCollider::height)
               .Field("direction", &CapsuleCollider::direction));
}

}  // namespace engine
