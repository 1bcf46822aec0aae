#pragma once
// Colliders that a model carries in the "extras" of its glTF nodes, built on the node's
// object when the model is built:
//
//   {"collider": "box", "size": [90, 1, 500], "center": [0, -0.5, 250]}
//   {"collider": "sphere", "radius": 0.5, "center": [0, 0.5, 0]}
//   {"collider": "capsule", "radius": 0.3, "height": 1.2, "direction": 2, "center": [...]}
//
// "center" may be left out (the node's origin); friction and bounciness may be given.
// Extras without a "collider" member are someone else's and are ignored.
#include <string>
#include <string_view>

#include "platform/physics/Collider.h"

namespace engine {

class GameObject;

struct ModelColliderDesc {
  bool present = false;  // the extras name a collider
  ColliderShape shape;
};

// Reads a node's extras (JSON text). False with the reason when they name a collider
// but do not describe one that can be built (desc.present is then false).
bool ReadModelCollider(std::string_view extras, ModelColliderDesc& desc, std::string& error);

// Adds the collider to the object (nothing when it describes none).
void AddModelCollider(GameObject& go, const ModelColliderDesc& desc);

}  // namespace engine
