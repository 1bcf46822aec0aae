#pragma once
// Registers the physics component types that scene and template files may name:
// "Rigidbody" (mass, drag, angularDrag, useGravity, isKinematic, constraints as the
// number of its RigidbodyConstraints bits), "BoxCollider" (center, size),
// "SphereCollider" (center, radius), "CapsuleCollider" (center, radius, height,
// direction); every collider also has friction and bounciness.
namespace engine {
void RegisterPhysicsComponents();
}
