#pragma once
// Calls one of a component's lifecycle callbacks so that a throwing callback is logged
// ("DogControler.Update on \"Dog\" threw: ...") and the game goes on, as with any script
// error. For the engine's own sources (Component.cpp, Engine.cpp).
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

namespace engine {

template <class Fn>
void Guarded(Component& c, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error("{}.{} on \"{}\" threw: {}", DynamicTypeName(c), what, c.gameObject().name, e.what());
  }
}

}  // namespace engine
