#pragma once
// Templates (".prefab" files) and scene files (".scene"): JSON trees of objects, each
// with a name, layer, tag, active flag, local placement, components with their fields
// set by name, and children.
//
//   {"name": "Dog", "layer": 0, "active": true,
//    "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//    "components": [{"type": "DogControler", "speed": 3, "head": "Body/Head"}],
//    "children": [{"name": "Body", "children": [{"name": "Head"}]}]}
//
// A scene file is {"name": "Game", "objects": [ ...object trees... ]}; its references
// are paths from the scene's top level ("GameSystem", "Canvas/TopGroup").
// Parsing checks everything it can (JSON, component types, field names and values);
// references are checked when an instance is built. Errors name the file and the place
// ("Dog.prefab: /children/0/components/1: unknown component type \"Foo\"").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
struct PrefabNode;  // the parsed tree; see Prefab.cpp

class Prefab final : public Asset {
 public:
  // Null with the reason in error when the text is not a valid template.
  static std::shared_ptr<Prefab> Parse(std::string_view json, const std::string& fileName, std::string& error);
  ~Prefab() override;

  // A fresh object tree under the parent (null: a root of the active scene), keeping the
  // template's local placement. Every Awake runs after the whole tree is built. Null
  // (with an error line) when a reference does not resolve.
  GameObject* Instantiate(Transform* parent = nullptr) const;
  GameObject* InstantiateInto(Scene& scene) const;

  size_t ObjectCount() const;
  const std::string& RootName() const;

 private:
  Prefab() = default;
  std::unique_ptr<PrefabNode> root_;
  std::string file_;
};

// Builds a scene from a scene file's text into the (not yet live) scene. False with the
// reason (file and place) when the text is not a valid scene; the scene may then hold
// part of it and should be discarded.
bool BuildSceneFromJson(Scene& scene, std::string_view json, const std::string& fileName, std::string& error);

}  // namespace engine
