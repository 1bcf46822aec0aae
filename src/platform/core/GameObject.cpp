/*
 * Builds objects around their Transform, finds them by name, and keeps the cached
 * active-in-hierarchy flag in step with the tree. An active change runs downwards: the object's
 * flag is recomputed, its components refresh, then its children follow. Adding or removing a
 * component also moves the version number that lookup caches compare.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string objectName, Scene& scene) : scene_(&scene) {
  name = std::move(objectName);
  // The Transform skips Attach, so it gets no Register or Refresh call here and the component
  // version stays 0.
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go in reverse order of adding; the Transform last.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
  return Engine::Current().Scenes().GetActiveScene().CreateObject(std::move(name));
}

GameObject* GameObject::Create(std::string name, Scene& scene) { return scene.CreateObject(std::move(name)); }

namespace {
// Depth first, parent before children. An inactive object ends the search of its whole subtree,
// but one being destroyed is only passed over: its children are still searched.
GameObject* FindIn(GameObject& go, std::string_view name) {
  if (!go.activeInHierarchy()) return nullptr;
  if (go.name == name && !go.IsDestroying()) return &go;
  for (Transform* c : go.transform().Children()) {
    if (GameObject* f = FindIn(c->gameObject(), name)) return f;
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  if (!Engine::HasCurrent()) return nullptr;
  for (Scene* s : Engine::Current().Scenes().LoadedScenes()) {
    for (GameObject* root : s->GetRootGameObjects()) {
      if (GameObject* f = FindIn(*root, name)) return f;
    }
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  if (raw->name.empty()) raw->name = name;
  components_.push_back(std::move(c));
  ++componentVersion_;
  Engine::Current().Register(raw);
  if (destroying_) {
    Log::Warning("Component added to \"{}\" while it is being destroyed", name);
    return;
  }
  raw->Refresh();
}

void GameObject::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  // Held until the function returns, so the component's destructor runs when the list and version
  // no longer include it.
  std::unique_ptr<Component> doomed = std::move(*it);
  components_.erase(it);
  ++componentVersion_;
}

void GameObject::SetLayerRecursively(int newLayer) {
  layer = newLayer;
  for (Transform* child : transform_->Children()) child->gameObject().SetLayerRecursively(newLayer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
  const Transform* p = transform_->parent();
  // Reads the parent's cached flag, so parents must be updated before their children.
  activeInHierarchy_ = activeSelf_ && (p ? p->gameObject().activeInHierarchy_ : true);
  RefreshComponents();
  // A snapshot: enable callbacks may reparent or create children.
  const std::vector<Transform*> children = transform_->Children();
  for (Transform* c : children) {
    if (c->parent() == transform_) c->gameObject().UpdateActiveInHierarchy();
  }
}

void GameObject::RefreshComponents() {
  // Callbacks may add components and reallocate the list during the loop. Late additions are
  // missed here, but Attach refreshes them itself.
  std::vector<Component*> snapshot;
  snapshot.reserve(components_.size());
  for (const auto& c : components_) snapshot.push_back(c.get());
  for (Component* c : snapshot) c->Refresh();
}

}  // namespace engine
