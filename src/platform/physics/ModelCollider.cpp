/*
 * Builds a collider from the JSON extras of a model. ReadModelCollider checks the text and fills a
 * description, and AddModelCollider later turns that description into a component on an object.
 * Having no collider is a normal result, not an error: the description then stays not present and
 * adding it does nothing.
 */
#include "platform/physics/ModelCollider.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace engine {

namespace {

using nlohmann::json;

// True means \"go on\", not \"found\": a missing key leaves out as it was. The value is tested as
// a double and then stored as a float.
bool ReadNumber(const json& j, const char* key, bool positive, float& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;  // keeps the default
  if (!it->is_number() || !std::isfinite(it->get<double>()) || (positive && !(it->get<double>() > 0.0))) {
    error = fmt::format("\"{}\" must be a{} number, not {}", key, positive ? " positive" : "", it->dump());
    return false;
  }
  out = it->get<float>();
  return true;
}

bool ReadVector(const json& j, const char* key, bool positive, glm::vec3& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  bool ok = it->is_array() && it->size() == 3;
  // The ok test in the loop condition keeps anything but a three-element array from being indexed.
  for (size_t i = 0; ok && i < 3; ++i) {
    const json& v = (*it)[i];
    ok = v.is_number() && std::isfinite(v.get<double>()) && (!positive || v.get<double>() > 0.0);
  }
  if (!ok) {
    error = fmt::format("\"{}\" must be three{} numbers, not {}", key, positive ? " positive" : "", it->dump());
    return false;
  }
  // Copied only after the three elements have passed, so a bad vector leaves out untouched.
  for (int i = 0; i < 3; ++i) out[i] = (*it)[static_cast<size_t>(i)].get<float>();
  return true;
}

}  // namespace

bool ReadModelCollider(std::string_view extras, ModelColliderDesc& desc, std::string& error) {
  desc = {};
  if (extras.empty()) return true;
  // With exceptions turned off, malformed text yields a discarded value, which is tested next.
  const json j = json::parse(extras, nullptr, false);
  if (j.is_discarded()) {
    error = "the extras are not JSON";
    return false;
  }
  // The key must be known to exist before the lookup below, since operator[] on a const json does
  // not insert a missing one.
  if (!j.is_object() || !j.contains("collider")) return true;
  const json& kind = j["collider"];
  ColliderShape shape;
  // A value that is not a string equals none of these names, so a number lands in the
  // unknown-collider error.
  if (kind == "box") {
    shape.kind = ColliderShape::Kind::Box;
    if (!j.contains("size")) {
      error = "a box collider needs a \"size\"";
      return false;
    }
    if (!ReadVector(j, "size", true, shape.size, error)) return false;
  } else if (kind == "sphere") {
    shape.kind = ColliderShape::Kind::Sphere;
    if (!ReadNumber(j, "radius", true, shape.radius, error)) return false;
  } else if (kind == "capsule") {
    // {\"collider\": \"capsule\", \"radius\": 0.3} keeps height 2 and direction 1, the
    // ColliderShape defaults.
    shape.kind = ColliderShape::Kind::Capsule;
    if (!ReadNumber(j, "radius", true, shape.radius, error)) return false;
    if (!ReadNumber(j, "height", true, shape.height, error)) return false;
    if (auto it = j.find("direction"); it != j.end()) {
      // The type is tested first, so 1.0 is refused although it equals 1.
      if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 2) {
        error = fmt::format("\"direction\" must be 0, 1 or 2, not {}", it->dump());
        return false;
      }
      shape.direction = static_cast<int32_t>(it->get<int64_t>());
    }
  } else {
    error = fmt::format("unknown collider {} (box, sphere or capsule)", kind.dump());
    return false;
  }
  if (!ReadVector(j, "center", false, shape.center, error)) return false;
  if (!ReadNumber(j, "friction", false, shape.friction, error)) return false;
  if (!ReadNumber(j, "bounciness", false, shape.bounciness, error)) return false;
  // Written only once everything has been read, so after an error desc is still the empty one set
  // at the top.
  desc.present = true;
  desc.shape = shape;
  return true;
}

void AddModelCollider(GameObject& go, const ModelColliderDesc& desc) {
  if (!desc.present) return;
  const ColliderShape& s = desc.shape;
  Collider* collider = nullptr;
  // A new Kind needs a case here, because collider is dereferenced after the switch and would
  // otherwise still be null.
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      auto* box = go.AddComponent<BoxCollider>();
      box->center = s.center;
      box->size = s.size;
      collider = box;
      break;
    }
    case ColliderShape::Kind::Sphere: {
      auto* sphere = go.AddComponent<SphereCollider>();
      sphere->center = s.center;
      sphere->radius = s.radius;
      collider = sphere;
      break;
    }
    case ColliderShape::Kind::Capsule: {
      auto* capsule = go.AddComponent<CapsuleCollider>();
      capsule->center = s.center;
      capsule->radius = s.radius;
      capsule->height = s.height;
      capsule->direction = s.direction;
      collider = capsule;
      break;
    }
  }
  collider->friction = s.friction;
  collider->bounciness = s.bounciness;
}

}  // namespace engine
