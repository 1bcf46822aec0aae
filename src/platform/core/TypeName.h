#pragma once
// Readable class names (without namespaces) for log lines and for objects that
// singletons create and name after their type.
#include <string>
#include <typeinfo>

namespace engine {

std::string DemangledName(const std::type_info& info);

template <class T>
std::string TypeName() {
  return DemangledName(typeid(T));
}

template <class T>
std::string DynamicTypeName(const T& object) {
  return DemangledName(typeid(object));
}

}  // namespace engine
