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
// An object may be built from another template, "template": "Assets/Templates/X.prefab":
// it is then an instance of that template's root (and names no "model" of its own).
// The included root's components, model and children come first; this object's own
// keys apply on top: "name" (else the included root's name), "layer", "tag", "active"
// and the placement, each when given; its "components" follow the included ones and
// its "children" follow the included children. "overrides" then adjusts the included
// tree, entry by entry in order:
//
//   "overrides": [{"path": "Title/Label", "type": "TextLocalization", "LocalizationID": "Pause_Title"},
//                 {"path": "Content", "active": false}, {"path": "", "name": "Frame"}]
//
// "path" names an object from this one ("" is this object). With a "type", the other
// keys set fields (and "enabled") of the first component of that type on it, read as a
// component's fields are; a reference field names a path of this file, as the file's
// other references do. Without a "type", the keys set "name", "layer", "tag",
// "active", "position", "rotation" or "scale" of the object. A path or component that
// is not there fails the instance ("Pause.prefab: /overrides/1: no object \"Title/Label\"
// in Assets/Templates/Element/PopupFrame.prefab").
// The included template's own references stay within its subtree (its root is the
// instance), so it works as it does alone; references of this file may name the
// included objects by path ("Frame/Title/Label"), as they are named once the overrides
// have applied. The asset store loads the included templates (and theirs, and their
// models) with the template; a scene file loads them when the scene is built. A cycle
// (A includes B includes A) or a missing included file fails the load, naming the chain.
//
// A scene file is {"name": "Game", "objects": [ ...object trees... ]}; its references
// are paths from the scene's top level ("GameSystem", "Canvas/TopGroup").
// Parsing checks everything it can (JSON, component types, field names and values,
// overrides included); references and override paths are checked when an instance is
// built. Errors name the file and the place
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
  // template's local placement. Every Awake runs after the whole tree, included
  // templates and all, is built. Null (with an error line) when a reference or an
  // override does not resolve or an included template is not attached. An object whose
  // model is not attached is built without the model's objects, with one error line.
  GameObject* Instantiate(Transform* parent = nullptr) const;
  GameObject* InstantiateInto(Scene& scene) const;

  // Objects of the file (a model's objects and an included template's are not counted).
  size_t ObjectCount() const;
  // The root's name; a root built from a template without a "name" of its own takes the
  // included root's (once attached).
  const std::string& RootName() const;

  // The models the objects name, each once, in the order of the file.
  const std::vector<std::string>& ModelAddresses() const { return modelAddresses_; }
  // Gives the template the loaded model of an address (the asset store does this before
  // it hands the template out).
  void AttachModel(const std::string& address, std::shared_ptr<const ModelAsset> model);
  // Every model the template names is attached.
  bool HasAllModels() const;

  // The templates its objects include, each once, in the order of the file.
  const std::vector<std::string>& TemplateAddresses() const { return templateAddresses_; }
  // Gives the template a loaded template that it includes (the asset store does this
  // before it hands the template out). False (and nothing attached) when that template
  // includes this one, directly or not.
  bool AttachTemplate(const std::string& address, std::shared_ptr<const Prefab> included);
  // Every template it includes is attached, with all of its own models and templates.
  bool HasAllTemplates() const;

 private:
  friend class PrefabTreeBuilder;  // builds included templates from their parts
  Prefab() = default;
  bool Reaches(const Prefab* other) const;  // this is other, or includes it
  std::unique_ptr<PrefabNode> root_;
  std::string file_;
  std::vector<std::string> modelAddresses_;
  std::vector<std::string> templateAddresses_;
  std::map<std::string, std::shared_ptr<const ModelAsset>, std::less<>> models_;
  std::map<std::string, std::shared_ptr<const Prefab>, std::less<>> templates_;
};

// Builds a scene from a scene file's text into the (not yet live) scene, reading the
// models and templates it names at once through the current asset store's address map.
// False with the reason (file and place) when the text is not a valid scene or what it
// names does not load; the scene may then hold part of it and should be discarded.
bool BuildSceneFromJson(Scene& scene, std::string_view json, const std::string& fileName, std::string& error);

}  // namespace engine
