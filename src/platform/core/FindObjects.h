#pragma once
// Searches of the loaded scenes (the active one, then the persistent one) for
// components on objects that are active in the hierarchy.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

template <class T>
T* FindObjectOfType() {
  if (!Engine::HasCurrent()) return nullptr;
  for (Scene* s : Engine::Current().Scenes().LoadedScenes()) {
    for (const auto& go : s->Objects()) {
      if (!go->activeInHierarchy() || go->IsDestroying()) continue;
      if (T* c = go->template GetComponent<T>()) return c;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  if (!Engine::HasCurrent()) return out;
  for (Scene* s : Engine::Current().Scenes().LoadedScenes()) {
    for (const auto& go : s->Objects()) {
      if (!go->activeInHierarchy() || go->IsDestroying()) continue;
      for (T* c : go->template GetComponents<T>()) out.push_back(c);
    }
  }
  return out;
}

}  // namespace engine
