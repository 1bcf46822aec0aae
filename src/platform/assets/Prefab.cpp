#include "platform/assets/Prefab.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/assets/AssetDecode.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Model.h"

namespace engine {

using nlohmann::json;

namespace prefab_file {

struct FieldValue {
  size_t index = 0;  // into the type's fields
  bool isReference = false;
  json value;
  std::string place;
};

struct ComponentEntry {
  const ComponentType* type = nullptr;
  bool enabled = true;
  std::vector<FieldValue> fields;
  bool hasReferences = false;
};

// The keys a node or an override sets on its object; what is not given stays as it is.
struct ObjectKeys {
  std::optional<std::string> name;
  std::optional<int> layer;
  std::optional<std::string> tag;
  std::optional<bool> active;
  std::optional<glm::vec3> position;
  std::optional<glm::quat> rotation;
  std::optional<glm::vec3> scale;
};

// One entry of "overrides": object keys, or fields of a component (type set).
struct Override {
  std::string path;
  std::string place;
  ObjectKeys keys;
  ComponentEntry component;
  std::optional<bool> enabled;
};

// "template" with its "overrides".
struct Include {
  std::string address;
  std::string place;  // of the "template" key
  std::vector<Override> overrides;
};

}  // namespace prefab_file

struct PrefabNode {
  std::string name;  // given, or the default; for an include, used only when given
  prefab_file::ObjectKeys keys;
  std::vector<prefab_file::ComponentEntry> components;
  std::string model;  // the address of the model built under the object, if any
  std::unique_ptr<prefab_file::Include> include;  // built from another template
  std::vector<PrefabNode> children;
  size_t count = 1;  // objects in this subtree
};

namespace {

using prefab_file::ComponentEntry;
using prefab_file::FieldValue;
using prefab_file::Include;
using prefab_file::ObjectKeys;
using prefab_file::Override;

using ModelMap = std::map<std::string, std::shared_ptr<const ModelAsset>, std::less<>>;
using TemplateMap = std::map<std::string, std::shared_ptr<const Prefab>, std::less<>>;

constexpr const char* kDefaultObjectName = "GameObject";

// "Assets/Prefab/Dog.prefab" -> "Dog".
std::string BaseName(const std::string& file) {
  const size_t slash = file.find_last_of("/\\");
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// One step of a JSON pointer ("a/b" -> "/a~1b").
std::string Step(const std::string& place, const std::string& key) {
  std::string out = place + "/";
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Step(const std::string& place, size_t index) { return place + "/" + std::to_string(index); }

// Reads the object trees of one file; every failure names the file and the place.
class Parser {
 public:
  Parser(const std::string& file, std::string& error) : file_(file), error_(error) {}

  bool Fail(const std::string& place, const std::string& reason) {
    error_ = file_ + ": " + (place.empty() ? "/" : place) + ": " + reason;
    return false;
  }

  // The whole text; a syntax error gives its line and column.
  bool Document(std::string_view text, json& out) {
    try {
      out = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
      std::string what = e.what();
      const size_t tag = what.find("] ");
      if (tag != std::string::npos) what.erase(0, tag + 2);
      error_ = file_ + ": " + what;
      return false;
    }
    return true;
  }

  bool Node(const json& j, const std::string& place, std::string defaultName, PrefabNode& out) {
    if (!j.is_object()) return Fail(place, "expected an object, got " + std::string(j.type_name()));
    out.name = std::move(defaultName);
    const json* overrides = nullptr;
    std::string overridesPlace;
    for (const auto& [key, value] : j.items()) {
      const std::string at = Step(place, key);
      bool known = false;
      if (!ObjectKey(key, value, at, out.keys, known)) return false;
      if (known) {
        if (key == "name") out.name = *out.keys.name;
      } else if (key == "components") {
        if (!value.is_array()) return Fail(at, "\"components\" must be an array");
        out.components.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
          if (!Component(value[i], Step(at, i), out.components[i])) return false;
        }
      } else if (key == "model") {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
          return Fail(at, "\"model\" must be the address of a model");
        }
        out.model = value.get<std::string>();
        AddOnce(models_, out.model);
      } else if (key == "template") {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
          return Fail(at, "\"template\" must be the address of a template");
        }
        out.include = std::make_unique<Include>();
        out.include->address = value.get<std::string>();
        out.include->place = at;
        AddOnce(templates_, out.include->address);
      } else if (key == "overrides") {
        overrides = &value;
        overridesPlace = at;
      } else if (key == "children") {
        if (!value.is_array()) return Fail(at, "\"children\" must be an array");
        out.children.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
          if (!Node(value[i], Step(at, i), kDefaultObjectName, out.children[i])) return false;
          out.count += out.children[i].count;
        }
      } else {
        return Fail(at, "unknown key \"" + key + "\"");
      }
    }
    if (out.include && !out.model.empty()) {
      return Fail(Step(place, "model"), "an object built from a template takes the included root's model");
    }
    if (overrides) {
      if (!out.include) return Fail(overridesPlace, "\"overrides\" needs a \"template\" to adjust");
      if (!overrides->is_array()) return Fail(overridesPlace, "\"overrides\" must be an array");
      out.include->overrides.resize(overrides->size());
      for (size_t i = 0; i < overrides->size(); ++i) {
        if (!OverrideEntry((*overrides)[i], Step(overridesPlace, i), out.include->overrides[i])) return false;
      }
    }
    return true;
  }

  // The models and the templates named so far, each once.
  std::vector<std::string>& Models() { return models_; }
  std::vector<std::string>& Templates() { return templates_; }

 private:
  static void AddOnce(std::vector<std::string>& list, const std::string& address) {
    if (std::find(list.begin(), list.end(), address) == list.end()) list.push_back(address);
  }

  // A key that sets something of the object itself; known is false for other keys.
  bool ObjectKey(const std::string& key, const json& value, const std::string& at, ObjectKeys& out, bool& known) {
    known = true;
    if (key == "name") {
      if (!value.is_string()) return Fail(at, "the name must be a string");
      out.name = value.get<std::string>();
    } else if (key == "layer") {
      if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > 31) {
        return Fail(at, "the layer must be an integer within 0..31, got " + value.dump());
      }
      out.layer = value.get<int>();
    } else if (key == "tag") {
      if (!value.is_string()) return Fail(at, "the tag must be a string");
      out.tag = value.get<std::string>();
    } else if (key == "active") {
      if (!value.is_boolean()) return Fail(at, "\"active\" must be true or false");
      out.active = value.get<bool>();
    } else if (key == "position" || key == "rotation" || key == "scale") {
      glm::vec3 v{0.0f};
      std::string reason;
      if (!FieldReader<glm::vec3>::Read(value, field_detail::NoObjects(), v, reason)) return Fail(at, reason);
      if (key == "position") {
        out.position = v;
      } else if (key == "rotation") {
        out.rotation = Transform::EulerToQuat(v);
      } else {
        out.scale = v;
      }
    } else {
      known = false;
    }
    return true;
  }

  // {"path": "A/B", "type": "T", field: value...} or {"path": "A/B", object key: value...}.
  bool OverrideEntry(const json& j, const std::string& place, Override& out) {
    if (!j.is_object()) return Fail(place, "expected an override object, got " + std::string(j.type_name()));
    auto pathIt = j.find("path");
    if (pathIt == j.end() || !pathIt->is_string()) return Fail(place, "an override needs a \"path\" string");
    out.path = pathIt->get<std::string>();
    out.place = place;
    auto typeIt = j.find("type");
    if (typeIt != j.end()) {
      if (!typeIt->is_string()) return Fail(Step(place, "type"), "the component type must be a string");
      const auto& typeName = typeIt->get_ref<const std::string&>();
      out.component.type = ComponentRegistry::Instance().Find(typeName);
      if (!out.component.type) return Fail(place, "unknown component type \"" + typeName + "\"");
    }
    for (const auto& [key, value] : j.items()) {
      if (key == "path" || key == "type") continue;
      const std::string at = Step(place, key);
      if (out.component.type) {
        if (key == "enabled") {
          if (!value.is_boolean()) return Fail(at, "\"enabled\" must be true or false");
          out.enabled = value.get<bool>();
        } else if (!Field(key, value, at, out.component)) {
          return false;
        }
        continue;
      }
      bool known = false;
      if (!ObjectKey(key, value, at, out.keys, known)) return false;
      if (!known) return Fail(at, "unknown key \"" + key + "\" of an override (a component's fields need a \"type\")");
    }
    return true;
  }

  // One field of a component, checked as far as it can be without objects.
  bool Field(const std::string& key, const json& value, const std::string& at, ComponentEntry& out) {
    const FieldInfo* field = out.type->FindField(key);
    if (!field) return Fail(at, "unknown field \"" + key + "\" of " + out.type->name);
    std::string reason;
    if (field->check && !field->check(value, reason)) return Fail(at, reason);
    FieldValue f;
    f.index = static_cast<size_t>(field - out.type->fields.data());
    f.isReference = field->isReference;
    f.value = value;
    f.place = at;
    out.hasReferences = out.hasReferences || f.isReference;
    out.fields.push_back(std::move(f));
    return true;
  }

  bool Component(const json& j, const std::string& place, ComponentEntry& out) {
    if (!j.is_object()) return Fail(place, "expected a component object, got " + std::string(j.type_name()));
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) return Fail(place, "a component needs a \"type\" string");
    const auto& typeName = typeIt->get_ref<const std::string&>();
    out.type = ComponentRegistry::Instance().Find(typeName);
    if (!out.type) return Fail(place, "unknown component type \"" + typeName + "\"");
    for (const auto& [key, value] : j.items()) {
      if (key == "type") continue;
      const std::string at = Step(place, key);
      if (key == "enabled") {
        if (!value.is_boolean()) return Fail(at, "\"enabled\" must be true or false");
        out.enabled = value.get<bool>();
        continue;
      }
      if (!Field(key, value, at, out)) return false;
    }
    return true;
  }

  const std::string& file_;
  std::string& error_;
  std::vector<std::string> models_;
  std::vector<std::string> templates_;
};

// Paths of object names: from the one root of a template ("" or "." is the root), or
// from the top level of a scene (the first name is a root's).
class PathResolver final : public ReferenceResolver {
 public:
  explicit PathResolver(GameObject* root) : root_(root) {}
  explicit PathResolver(const std::vector<GameObject*>* tops) : tops_(tops) {}

  GameObject* FindByPath(std::string_view path) const override {
    GameObject* at = root_;
    while (!path.empty()) {
      const size_t slash = path.find('/');
      const std::string_view part = path.substr(0, slash);
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      at = at ? Child(*at, part) : Top(part);
      if (!at) return nullptr;
    }
    return at;
  }

 private:
  static GameObject* Child(const GameObject& go, std::string_view name) {
    for (Transform* t : go.transform().Children()) {
      if (t->gameObject().name == name) return &t->gameObject();
    }
    return nullptr;
  }
  GameObject* Top(std::string_view name) const {
    if (!tops_) return nullptr;
    for (GameObject* go : *tops_) {
      if (go->name == name) return go;
    }
    return nullptr;
  }

  GameObject* root_ = nullptr;
  const std::vector<GameObject*>* tops_ = nullptr;
};

std::string JoinModels(const std::vector<std::string>& addresses) {
  std::string out;
  for (const std::string& a : addresses) out += (out.empty() ? "" : ", ") + a;
  return out;
}

// "Assets/Templates/Dog.prefab" -> "Dog.prefab".
std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A scene file's models and templates (and theirs), read at once from the files the
// address map names; each file once.
class LoadNow {
 public:
  bool Models(const std::vector<std::string>& addresses, const std::string& file, ModelMap& out, std::string& error) {
    for (const std::string& address : addresses) {
      auto known = models_.find(address);
      if (known == models_.end()) {
        const std::string path = PathOf(address);
        if (path.empty()) {
          error = file + ": its model " + address + " is not in the address map";
          return false;
        }
        std::string reason;
        auto model = ModelAsset::LoadFile(path, reason);
        if (!model) {
          error = file + ": its model " + address + ": " + reason;
          return false;
        }
        model->address = address;
        known = models_.emplace(address, std::move(model)).first;
      }
      out.emplace(address, known->second);
    }
    return true;
  }

  bool Templates(const std::vector<std::string>& addresses, const std::string& file, TemplateMap& out,
                 std::string& error) {
    for (const std::string& address : addresses) {
      std::string reason;
      std::shared_ptr<const Prefab> prefab = Template(address, reason);
      if (!prefab) {
        error = file + ": its template " + address + (reason.empty() ? "" : ": " + reason);
        return false;
      }
      out.emplace(address, std::move(prefab));
    }
    return true;
  }

 private:
  static std::string PathOf(const std::string& address) {
    return AssetStore::HasCurrent() ? AssetStore::Current().FileOf(address) : std::string();
  }

  std::shared_ptr<const Prefab> Template(const std::string& address, std::string& error) {
    if (auto known = templates_.find(address); known != templates_.end()) return known->second;
    if (auto at = std::find(chain_.begin(), chain_.end(), address); at != chain_.end()) {
      error = "a cycle of included templates: ";
      for (; at != chain_.end(); ++at) error += *at + " -> ";
      error += address;
      return nullptr;
    }
    const std::string path = PathOf(address);
    if (path.empty()) {
      error = "not in the address map";
      return nullptr;
    }
    DecodedAsset read = DecodeAsset(AssetKind::Text, path, 0, address);
    if (read.asset) read = ParseTemplate(static_cast<const TextAsset&>(*read.asset).text, path, address);
    auto prefab = std::static_pointer_cast<Prefab>(read.asset);
    if (!prefab) {
      error = read.error;
      return nullptr;
    }
    const std::string file = FileName(path);
    ModelMap models;
    TemplateMap templates;
    chain_.push_back(address);
    const bool ok = Models(prefab->ModelAddresses(), file, models, error) &&
                    Templates(prefab->TemplateAddresses(), file, templates, error);
    chain_.pop_back();
    if (!ok) return nullptr;
    for (auto& [a, model] : models) prefab->AttachModel(a, model);
    for (auto& [a, included] : templates) prefab->AttachTemplate(a, included);
    templates_.emplace(address, prefab);
    return prefab;
  }

  ModelMap models_;
  TemplateMap templates_;
  std::vector<std::string> chain_;  // the templates being read, outermost first
};

}  // namespace

// Makes the objects of parsed trees, inside an awake batch that it holds open for as
// long as it lives: nothing wakes before every field and reference is set.
class PrefabTreeBuilder {
 public:
  // What a tree is built from: its file and what is attached to it.
  struct Source {
    const std::string& file;
    const ModelMap& models;
    const TemplateMap& templates;
  };

  PrefabTreeBuilder(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) { engine_.BeginAwakeBatch(); }
  ~PrefabTreeBuilder() { engine_.EndAwakeBatch(); }
  PrefabTreeBuilder(const PrefabTreeBuilder&) = delete;
  PrefabTreeBuilder& operator=(const PrefabTreeBuilder&) = delete;

  // One instance of a template; null (and one error line) when it cannot be completed.
  static GameObject* Instance(const Prefab& prefab, Scene& scene, Transform* parent) {
    std::string error;
    {
      PrefabTreeBuilder builder(Engine::Current(), scene);
      GameObject* root = builder.Build(*prefab.root_, parent, Source{prefab.file_, prefab.models_, prefab.templates_});
      builder.LogMissingModels();
      if (root && builder.SetReferences(PathResolver(root))) return root;
      error = builder.Error();
      builder.Discard();
    }
    Log::Error("{}", error);
    return nullptr;
  }

  // A root of the scene or a child of the parent; placement as in the file, local.
  GameObject* Build(const PrefabNode& node, Transform* parent, const Source& source) {
    GameObject* root = Make(node, parent, source);
    if (root) roots_.push_back(root);
    return ok_ ? root : nullptr;
  }

  // Every reference field waiting in the current scope, once all its objects exist.
  bool SetReferences(const ReferenceResolver& refs) {
    for (const Pending& p : pending_) {
      const std::vector<FieldInfo>& fields = p.entry->type->fields;
      for (const FieldValue& f : p.entry->fields) {
        if (f.isReference && !Set(*p.component, fields, f, refs, *p.file)) return false;
      }
    }
    pending_.clear();
    return ok_;
  }

  // Takes away what was made: inactive at once so that nothing of it wakes when the
  // batch closes, destroyed at the end of the frame.
  void Discard() {
    for (GameObject* root : roots_) {
      root->SetActive(false);
      if (root->transform().parent()) root->transform().SetParent(nullptr, false);
      engine_.Destroy(root);
    }
    roots_.clear();
  }

  const std::vector<GameObject*>& Roots() const { return roots_; }
  const std::string& Error() const { return error_; }

 private:
  struct Pending {
    Component* component;
    const ComponentEntry* entry;
    const std::string* file;
  };

  // Models that were named but not at hand (their objects were built without them):
  // one line for each file that named them.
  void LogMissingModels() const {
    std::vector<std::string> files;
    for (const auto& [file, address] : missingModels_) {
      if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    for (const std::string& file : files) {
      std::vector<std::string> addresses;
      for (const auto& [f, address] : missingModels_) {
        if (f == file) addresses.push_back(address);
      }
      Log::Error("{}: built without its model {}: not loaded with the template", file, JoinModels(addresses));
    }
  }

  GameObject* Make(const PrefabNode& node, Transform* parent, const Source& source) {
    if (node.include) return MakeIncluded(node, parent, source);
    GameObject* go = scene_.CreateObject(node.name);
    if (parent) go->transform().SetParent(parent, false);
    Apply(*go, node.keys);
    if (!AddComponents(node, *go, source)) return go;
    if (!node.model.empty()) {
      auto model = source.models.find(node.model);
      if (model != source.models.end() && model->second) {
        model->second->BuildUnder(*go);
      } else {
        std::pair<std::string, std::string> missing(source.file, node.model);
        if (std::find(missingModels_.begin(), missingModels_.end(), missing) == missingModels_.end()) {
          missingModels_.push_back(std::move(missing));
        }
      }
    }
    for (const PrefabNode& child : node.children) {
      Make(child, &go->transform(), source);
      if (!ok_) break;
    }
    return go;
  }

  // The included template's root with its tree, then this node's keys, components,
  // children and overrides on top.
  GameObject* MakeIncluded(const PrefabNode& node, Transform* parent, const Source& source) {
    const Include& include = *node.include;
    auto found = source.templates.find(include.address);
    if (found == source.templates.end() || !found->second) {
      Fail(source.file, include.place, "the template " + include.address + " is not loaded");
      return nullptr;
    }
    const Prefab& included = *found->second;
    // Its own references resolve within its tree, before this file changes anything.
    std::vector<Pending> outer = std::exchange(pending_, {});
    GameObject* go =
        Make(*included.root_, parent, Source{included.file_, included.models_, included.templates_});
    if (ok_) SetReferences(PathResolver(go));
    pending_ = std::move(outer);
    if (!ok_) return go;

    Apply(*go, node.keys);
    if (!AddComponents(node, *go, source)) return go;
    for (const PrefabNode& child : node.children) {
      Make(child, &go->transform(), source);
      if (!ok_) return go;
    }
    for (const Override& o : include.overrides) {
      if (!ApplyOverride(o, *go, include.address, source)) break;
    }
    return go;
  }

  bool AddComponents(const PrefabNode& node, GameObject& go, const Source& source) {
    for (const ComponentEntry& entry : node.components) {
      Component* c = entry.type->add(go);
      if (!entry.enabled) c->SetEnabled(false);
      if (!SetValues(*c, entry, source)) return false;
    }
    return true;
  }

  // The plain fields now; the references wait until the objects of the scope exist.
  bool SetValues(Component& c, const ComponentEntry& entry, const Source& source) {
    for (const FieldValue& f : entry.fields) {
      if (!f.isReference && !Set(c, entry.type->fields, f, field_detail::NoObjects(), source.file)) return false;
    }
    if (entry.hasReferences) pending_.push_back({&c, &entry, &source.file});
    return true;
  }

  bool ApplyOverride(const Override& o, GameObject& instance, const std::string& address, const Source& source) {
    GameObject* target = PathResolver(&instance).FindByPath(o.path);
    if (!target) return Fail(source.file, o.place, "no object \"" + o.path + "\" in " + address);
    if (!o.component.type) {
      Apply(*target, o.keys);
      return true;
    }
    Component* c = o.component.type->find ? o.component.type->find(*target) : nullptr;
    if (!c) {
      return Fail(source.file, o.place, "no " + o.component.type->name + " on \"" + o.path + "\" in " + address);
    }
    if (o.enabled) c->SetEnabled(*o.enabled);
    return SetValues(*c, o.component, source);
  }

  static void Apply(GameObject& go, const ObjectKeys& keys) {
    if (keys.name) go.name = *keys.name;
    if (keys.layer) go.layer = *keys.layer;
    if (keys.tag) go.tag = *keys.tag;
    Transform& t = go.transform();
    if (keys.position) t.SetLocalPosition(*keys.position);
    if (keys.rotation) t.SetLocalRotation(*keys.rotation);
    if (keys.scale) t.SetLocalScale(*keys.scale);
    if (keys.active) go.SetActive(*keys.active);
  }

  bool Set(Component& c, const std::vector<FieldInfo>& fields, const FieldValue& f, const ReferenceResolver& refs,
           const std::string& file) {
    std::string reason;
    if (f.index >= fields.size()) {
      reason = "the component type was registered again with fewer fields";
    } else if (fields[f.index].set(c, f.value, refs, reason)) {
      return true;
    }
    return Fail(file, f.place, reason);
  }

  bool Fail(const std::string& file, const std::string& place, const std::string& reason) {
    error_ = file + ": " + place + ": " + reason;
    ok_ = false;
    return false;
  }

  Engine& engine_;
  Scene& scene_;
  std::vector<std::pair<std::string, std::string>> missingModels_;  // file, address
  std::vector<GameObject*> roots_;
  std::vector<Pending> pending_;  // of the scope being built
  std::string error_;
  bool ok_ = true;
};

std::shared_ptr<Prefab> Prefab::Parse(std::string_view text, const std::string& fileName, std::string& error) {
  Parser parser(fileName, error);
  json doc;
  if (!parser.Document(text, doc)) return nullptr;
  auto root = std::make_unique<PrefabNode>();
  if (!parser.Node(doc, "", BaseName(fileName), *root)) return nullptr;
  std::shared_ptr<Prefab> prefab(new Prefab());
  prefab->root_ = std::move(root);
  prefab->file_ = fileName;
  prefab->modelAddresses_ = std::move(parser.Models());
  prefab->templateAddresses_ = std::move(parser.Templates());
  prefab->name = BaseName(fileName);
  return prefab;
}

Prefab::~Prefab() = default;

GameObject* Prefab::Instantiate(Transform* parent) const {
  Scene& scene = parent ? parent->gameObject().scene() : Engine::Current().Scenes().GetActiveScene();
  return PrefabTreeBuilder::Instance(*this, scene, parent);
}

GameObject* Prefab::InstantiateInto(Scene& scene) const { return PrefabTreeBuilder::Instance(*this, scene, nullptr); }

size_t Prefab::ObjectCount() const { return root_->count; }

void Prefab::AttachModel(const std::string& address, std::shared_ptr<const ModelAsset> model) {
  models_[address] = std::move(model);
}

bool Prefab::HasAllModels() const {
  return std::all_of(modelAddresses_.begin(), modelAddresses_.end(), [this](const std::string& a) {
    auto it = models_.find(a);
    return it != models_.end() && it->second;
  });
}

bool Prefab::Reaches(const Prefab* other) const {
  if (this == other) return true;
  return std::any_of(templates_.begin(), templates_.end(),
                     [other](const auto& entry) { return entry.second && entry.second->Reaches(other); });
}

bool Prefab::AttachTemplate(const std::string& address, std::shared_ptr<const Prefab> included) {
  // An attached template never leads back here: builds and checks stay finite.
  if (!included || included->Reaches(this)) return false;
  templates_[address] = std::move(included);
  return true;
}

bool Prefab::HasAllTemplates() const {
  return std::all_of(templateAddresses_.begin(), templateAddresses_.end(), [this](const std::string& a) {
    auto it = templates_.find(a);
    return it != templates_.end() && it->second->HasAllModels() && it->second->HasAllTemplates();
  });
}

const std::string& Prefab::RootName() const {
  if (root_->include && !root_->keys.name) {
    auto it = templates_.find(root_->include->address);
    if (it != templates_.end()) return it->second->RootName();
  }
  return root_->name;
}

bool BuildSceneFromJson(Scene& scene, std::string_view text, const std::string& fileName, std::string& error) {
  Parser parser(fileName, error);
  json doc;
  if (!parser.Document(text, doc)) return false;
  if (!doc.is_object()) return parser.Fail("", "a scene file is an object {\"name\", \"objects\"}");
  std::vector<PrefabNode> trees;
  for (const auto& [key, value] : doc.items()) {
    const std::string at = Step("", key);
    if (key == "name") {
      if (!value.is_string()) return parser.Fail(at, "the name must be a string");
    } else if (key == "objects") {
      if (!value.is_array()) return parser.Fail(at, "\"objects\" must be an array");
      trees.resize(value.size());
      for (size_t i = 0; i < value.size(); ++i) {
        if (!parser.Node(value[i], Step(at, i), kDefaultObjectName, trees[i])) return false;
      }
    } else {
      return parser.Fail(at, "unknown key \"" + key + "\"");
    }
  }

  LoadNow load;
  ModelMap models;
  TemplateMap templates;
  if (!load.Models(parser.Models(), fileName, models, error)) return false;
  if (!load.Templates(parser.Templates(), fileName, templates, error)) return false;
  PrefabTreeBuilder builder(Engine::Current(), scene);
  const PrefabTreeBuilder::Source source{fileName, models, templates};
  for (const PrefabNode& tree : trees) {
    if (!builder.Build(tree, nullptr, source)) break;
  }
  if (builder.Error().empty() && builder.SetReferences(PathResolver(&builder.Roots()))) return true;
  error = builder.Error();
  builder.Discard();
  return false;
}

}  // namespace engine
