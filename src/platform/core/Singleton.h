#pragma once
// The two singleton bases of the game.
//
// Singleton<T>: a plain object made with T's parameterless constructor on the first
// read of Instance and kept until the process state is reset (ResetProcessState drops
// it; the next read makes a new one).
//
// SingletonMono<T>: a scene component. Reading Instance with nothing stored searches
// the loaded scenes for a T and stores the first found; then counts the T components;
// when there is at most one and none was found, it makes a new object named after T
// with a T on it and stores that, warning that the scene should have held one (unless
// T is meant to be made on demand: `static constexpr bool kMadeOnDemand = true;`). A
// stored instance is returned as is; once its object is destroyed it reads as missing
// and the next read searches again. Resetting the process state forgets the stored one.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/FindObjects.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/TypeName.h"

namespace engine {

template <class T>
class Singleton {
 public:
  static T& Instance() {
    std::unique_ptr<T>& s = Storage();
    if (!s) s.reset(new T());
    return *s;
  }
  static void SetInstance(std::unique_ptr<T> instance) { Storage() = std::move(instance); }
  static bool HasInstance() { return Storage() != nullptr; }
  static void ResetInstance() { Storage().reset(); }

 protected:
  Singleton() = default;

 private:
  static std::unique_ptr<T>& Storage() {
    // Never destroyed: process-wide services outlive static destruction order.
    static std::unique_ptr<T>* const storage = [] {
      RegisterReset(TypeName<T>() + ".Instance", [] { ResetInstance(); });
      return new std::unique_ptr<T>();
    }();
    return *storage;
  }
};

template <class T>
class SingletonMono : public Component {
 public:
  static T* Instance() {
    Handle<T>& stored = Stored();
    if (T* live = stored.Get()) return live;
    if (!Engine::HasCurrent()) {
      Log::Error("{}.Instance read with no engine running", TypeName<T>());
      return nullptr;
    }
    T* found = FindObjectOfType<T>();
    const size_t count = FindObjectsOfType<T>().size();
    if (count <= 1 && !found) {
      const std::string name = TypeName<T>();
      if constexpr (!requires { requires T::kMadeOnDemand; }) {
        Log::Warning("{0}.Instance: no {0} in the scene; making one", name);
      }
      GameObject* go = GameObject::Create(name);
      found = go->AddComponent<T>();
    }
    stored = Handle<T>(found);
    return found;
  }
  static void SetInstance(T* instance) { Stored() = Handle<T>(instance); }

 protected:
  SingletonMono() = default;

 private:
  static Handle<T>& Stored() {
    static ProcessStatic<Handle<T>> stored(TypeName<T>() + ".Instance", Handle<T>());
    return stored;
  }
};

}  // namespace engine
