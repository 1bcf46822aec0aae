#include "platform/assets/Prefab.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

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

}  // namespace prefab_file

struct PrefabNode {
  std::string name;
  int layer = 0;
  std::string tag;
  bool active = true;
  std::optional<glm::vec3> position;
  std::optional<glm::quat> rotation;
  std::optional<glm::vec3> scale;
  std::vector<prefab_file::ComponentEntry> components;
  std::string model;  // the address of the model built under the object, if any
  std::vector<PrefabNode> children;
  size_t count = 1;  // objects in this subtree
};

namespace {

using prefab_file::ComponentEntry;
using prefab_file::FieldValue;

using ModelMap = std::map<std::string, std::shared_ptr<const ModelAsset>, std::less<>>;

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
    for (const auto& [key, value] : j.items()) {
      const std::string at = Step(place, key);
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
        if (std::find(models_.begin(), models_.end(), out.model) == models_.end()) models_.push_back(out.model);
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
    return true;
  }

  // The models named so far, each once.
  std::vector<std::string>& Models() { return models_; }

 private:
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
    }
    return true;
  }

  const std::string& file_;
  std::string& error_;
  std::vector<std::string> models_;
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

// Makes the objects of parsed trees, inside an awake batch that it holds open for as
// long as it lives: nothing wakes before every field and reference is set.
class TreeBuilder {
 public:
  TreeBuilder(Engine& engine, Scene& scene, const std::string& file, const ModelMap& models)
      : engine_(engine), scene_(scene), file_(file), models_(models) {
    engine_.BeginAwakeBatch();
  }
  ~TreeBuilder() { engine_.EndAwakeBatch(); }
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  // A root of the scene or a child of the parent; placement as in the file, local.
  GameObject* Build(const PrefabNode& node, Transform* parent) {
    GameObject* root = Make(node, parent);
    roots_.push_back(root);
    return ok_ ? root : nullptr;
  }

  // Every reference field, once all objects exist.
  bool SetReferences(const ReferenceResolver& refs) {
    for (const Pending& p : pending_) {
      const std::vector<FieldInfo>& fields = p.entry->type->fields;
      for (const FieldValue& f : p.entry->fields) {
        if (f.isReference && !Set(*p.component, fields, f, refs)) return false;
      }
    }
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
  // Models that were named but not at hand; their objects were built without them.
  const std::vector<std::string>& MissingModels() const { return missingModels_; }

 private:
  struct Pending {
    Component* component;
    const ComponentEntry* entry;
  };

  GameObject* Make(const PrefabNode& node, Transform* parent) {
    GameObject* go = scene_.CreateObject(node.name);
    go->layer = node.layer;
    go->tag = node.tag;
    Transform& t = go->transform();
    if (node.position) t.SetLocalPosition(*node.position);
    if (node.rotation) t.SetLocalRotation(*node.rotation);
    if (node.scale) t.SetLocalScale(*node.scale);
    if (parent) t.SetParent(parent, false);
    if (!node.active) go->SetActive(false);
    for (const ComponentEntry& entry : node.components) {
      Component* c = entry.type->add(*go);
      if (!entry.enabled) c->SetEnabled(false);
      for (const FieldValue& f : entry.fields) {
        if (!f.isReference && !Set(*c, entry.type->fields, f, field_detail::NoObjects())) return go;
      }
      if (entry.hasReferences) pending_.push_back({c, &entry});
    }
    if (!node.model.empty()) {
      auto model = models_.find(node.model);
      if (model != models_.end() && model->second) {
        model->second->BuildUnder(*go);
      } else if (std::find(missingModels_.begin(), missingModels_.end(), node.model) == missingModels_.end()) {
        missingModels_.push_back(node.model);
      }
    }
    for (const PrefabNode& child : node.children) {
      Make(child, &t);
      if (!ok_) break;
    }
    return go;
  }

  bool Set(Component& c, const std::vector<FieldInfo>& fields, const FieldValue& f, const ReferenceResolver& refs) {
    std::string reason;
    if (f.index >= fields.size()) {
      reason = "the component type was registered again with fewer fields";
    } else if (fields[f.index].set(c, f.value, refs, reason)) {
      return true;
    }
    error_ = file_ + ": " + f.place + ": " + reason;
    ok_ = false;
    return false;
  }

  Engine& engine_;
  Scene& scene_;
  const std::string& file_;
  const ModelMap& models_;
  std::vector<std::string> missingModels_;
  std::vector<GameObject*> roots_;
  std::vector<Pending> pending_;
  std::string error_;
  bool ok_ = true;
};

std::string JoinModels(const std::vector<std::string>& addresses) {
  std::string out;
  for (const std::string& a : addresses) out += (out.empty() ? "" : ", ") + a;
  return out;
}

// One instance of a template; null (and one error line) when it cannot be completed.
GameObject* MakeInstance(const PrefabNode& tree, const std::string& file, const ModelMap& models, Scene& scene,
                         Transform* parent) {
  std::string error;
  {
    TreeBuilder builder(Engine::Current(), scene, file, models);
    GameObject* root = builder.Build(tree, parent);
    if (!builder.MissingModels().empty()) {
      Log::Error("{}: built without its model {}: not loaded with the template", file,
                 JoinModels(builder.MissingModels()));
    }
    if (root && builder.SetReferences(PathResolver(root))) return root;
    error = builder.Error();
    builder.Discard();
  }
  Log::Error("{}", error);
  return nullptr;
}

// A scene file's models, read at once from the files the address map names.
bool LoadModelsNow(const std::vector<std::string>& addresses, const std::string& file, ModelMap& out,
                   std::string& error) {
  for (const std::string& address : addresses) {
    const std::string path = AssetStore::HasCurrent() ? AssetStore::Current().FileOf(address) : std::string();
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
    out.emplace(address, std::move(model));
  }
  return true;
}

}  // namespace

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
  prefab->name = BaseName(fileName);
  return prefab;
}

Prefab::~Prefab() = default;

GameObject* Prefab::Instantiate(Transform* parent) const {
  Scene& scene = parent ? parent->gameObject().scene() : Engine::Current().Scenes().GetActiveScene();
  return MakeInstance(*root_, file_, models_, scene, parent);
}

GameObject* Prefab::InstantiateInto(Scene& scene) const { return MakeInstance(*root_, file_, models_, scene, nullptr); }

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

const std::string& Prefab::RootName() const { return root_->name; }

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

  ModelMap models;
  if (!LoadModelsNow(parser.Models(), fileName, models, error)) return false;
  TreeBuilder builder(Engine::Current(), scene, fileName, models);
  for (const PrefabNode& tree : trees) {
    if (!builder.Build(tree, nullptr)) break;
  }
  if (builder.Error().empty() && builder.SetReferences(PathResolver(&builder.Roots()))) return true;
  error = builder.Error();
  builder.Discard();
  return false;
}

}  // namespace engine
