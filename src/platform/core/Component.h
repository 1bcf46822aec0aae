#pragma once
// A behaviour attached to a GameObject. The engine calls Awake when the component
// first exists on an active object, OnEnable/OnDisable as it becomes active and
// enabled or stops being so, Start before its first Update, then FixedUpdate, Update
// and LateUpdate every frame while it is active and enabled, the application
// callbacks, and OnDestroy when it is destroyed (at the end of the frame).
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace engine {

class GameObject;
class Transform;
class Engine;

using RoutineId = uint64_t;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Active in the hierarchy, enabled and not being destroyed.
  bool isActiveAndEnabled() const { return enabledState_; }

  // Starts a routine owned by this component: it runs at once up to its first wait,
  // and stops when the component is destroyed.
  RoutineId StartRoutine(Task<void> routine, std::string name = {});

  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Transform;
  friend class Engine;

  // Brings Awake/OnEnable/OnDisable up to date with the object's state.
  void Refresh();
  bool CanRun() const { return started_ && enabledState_; }

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool enabledState_ = false;  // OnEnable has been called and not yet OnDisable
  bool started_ = false;
  bool destroying_ = false;
  bool isTransform_ = false;
  int32_t listIndex_ = -1;  // place in the engine's behaviour list
};

}  // namespace engine

#include "platform/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
}  // namespace engine
