/*
 * Moves a component through its lifecycle callbacks and starts its routines. Refresh compares the
 * wanted state with the recorded one and calls only what has changed, so it can be called
 * repeatedly.
 */
#include "platform/core/Component.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/GuardedCall.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

namespace engine {

Component::~Component() {
  // An index below zero means the engine's list holds no entry to clear.
  if (listIndex_ >= 0 && Engine::HasCurrent()) Engine::Current().Unregister(this);
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool on) {
  if (isTransform_ || enabled_ == on) return;
  enabled_ = on;
  Refresh();
}

void Component::Refresh() {
  if (isTransform_ || destroying_) return;
  GameObject& go = *gameObject_;
  if (!go.scene().isLive()) return;  // woken when its scene goes live
  Engine& engine = Engine::Current();
  if (!awake_) {
    if (!go.activeInHierarchy()) return;
    if (engine.InAwakeBatch()) {
      engine.QueueWake(this);
      return;
    }
    // Set before the call, so that a Refresh made from within Awake does not run it again.
    awake_ = true;
    engine.pendingStart_.push_back(Handle<Component>(this));
    Guarded(*this, "Awake", [this] { Awake(); });
    // Awake may have led to this component's destruction; OnEnable must not follow then.
    if (destroying_) return;
  }
  // Read after Awake, which may have changed either flag.
  const bool should = go.activeInHierarchy() && enabled_;
  if (should && !enabledState_) {
    enabledState_ = true;
    Guarded(*this, "OnEnable", [this] { OnEnable(); });
  } else if (!should && enabledState_) {
    enabledState_ = false;
    Guarded(*this, "OnDisable", [this] { OnDisable(); });
  }
}

RoutineId Component::StartRoutine(Task<void> routine, std::string name) {
  if (destroying_) {
    Log::Warning("{} on \"{}\" is being destroyed; routine {} not started", DynamicTypeName(*this), gameObject_->name,
                 name);
    return 0;
  }
  if (name.empty()) name = DynamicTypeName(*this);
  return Engine::Current().Routines().Start(std::move(routine), this, std::move(name));
}

}  // namespace engine
