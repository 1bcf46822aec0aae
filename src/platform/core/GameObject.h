#pragma once
// An object in a scene: a name, a layer, an active flag, a Transform (always the first
// component) and an ordered list of components that it owns. Its scene owns it.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;

  // Creates an object in the active scene (or in the given scene).
  static GameObject* Create(std::string name);
  static GameObject* Create(std::string name, Scene& scene);
  // Finds an object active in the hierarchy by name in the loaded scenes; null if none.
  static GameObject* Find(std::string_view name);

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  int layer = 0;
  std::string tag;
  // Puts this object and every object under it on the layer.
  void SetLayerRecursively(int newLayer);

  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  bool IsDestroying() const { return destroying_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if constexpr (std::is_final_v<T>) {
        // A final type is matched by its type alone, which is much cheaper than a cast.
        if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Depth first, this object first. Inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Changes whenever a component is added or removed (for caches of lookups).
  uint32_t ComponentVersion() const { return componentVersion_; }

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Transform;
  friend class Engine;

  GameObject(std::string name, Scene& scene);
  void Attach(std::unique_ptr<Component> c);
  void RemoveComponent(Component* c);
  // Recomputes activeInHierarchy for this object and its descendants, and brings their
  // components' enable state up to date.
  void UpdateActiveInHierarchy();
  void RefreshComponents();

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  uint32_t componentVersion_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
};

}  // namespace engine

// The templates that walk children live at the end of Transform.h.
#include "platform/core/Transform.h"
