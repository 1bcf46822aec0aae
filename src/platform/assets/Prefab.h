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
// An object may name a 3D model by its address, "model": "Assets/Models/Dogs/Dog.glb":
// the model's node tree is then built under it (before its own children), and its
// references may name the model's objects too ("Dog/Body/Head"). The asset store loads
// a template's models with it; a scene file loads its models when the scene is built.
//
// A scene file is {"name": "Game", "objects": [ ...object trees... ]}; its references
// are paths from the scene's top level ("GameSystem", "Canvas/TopGroup").
// Parsing checks everything it can (JSON, component types, field names and values);
// references are checked when an instance is built. Errors name the file and the place
// ("Dog.prefab: /children/0/components/1: unknown component type \"Foo\"").
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"

namespace engine {

class GameObject;
class ModelAsset;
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
  // (with an error line) when a reference does not resolve. An object whose model is
  // not attached is built without the model's objects, with one error line.
  GameObject* Instantiate(Transform* parent = nullptr) const;
  GameObject* InstantiateInto(Scene& scene) const;

  // Objects of the file (a model's objects are not counted).
  size_t ObjectCount() const;
  const std::string& RootName() const;

  // The models the objects name, each once, in the order of the file.
  const std::vector<std::string>& ModelAddresses() const { return modelAddresses_; }
  // Gives the template the loaded model of an address (the asset store does this before
  // it hands the template out).
  void AttachModel(const std::string& address, std::shared_ptr<const ModelAsset> model);
  // Every model the template names is attached.
  bool HasAllModels() const;

 private:
  Prefab() = default;
  std::unique_ptr<PrefabNode> root_;
  std::string file_;
  std::vector<std::string> modelAddresses_;
  std::map<std::string, std::shared_ptr<const ModelAsset>, std::less<>> models_;
};

// Builds a scene from a scene file's text into the (not yet live) scene. False with the
// reason (file and place) when the text is not a valid scene; the scene may then hold
// part of it and should be discarded.
bool BuildSceneFromJson(Scene& scene, std::string_view json, const std::string& fileName, std::string& error);

}  // namespace engine
