#pragma once
// Component types by name, with their fields by name, so that prefab and scene files
// can make components and set them. A type registers once, at start-up, from its
// module's registration function (static initialisers in a static library may never run).
//
//   registry.Register<Spinner>("Spinner")
//       .Field("speed", &Spinner::speed)        // numbers, bools, strings, vectors, colours
//       .Field("target", &Spinner::target);     // Handle<GameObject> / Handle<T>: a path
//
// A reference field holds a path of object names from the file's root ("" or "." is
// the root itself, "Body/Head" a descendant); a component reference names the object,
// and the first component of the field's type on it is taken.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/TypeName.h"

namespace engine {

// Finds objects of the file being built by path; used by reference fields.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  virtual GameObject* FindByPath(std::string_view path) const = 0;
};

// Sets one field from its JSON value. False with a reason when the value does not fit.
using FieldSetter =
    std::function<bool(Component& c, const nlohmann::json& value, const ReferenceResolver& refs, std::string& error)>;

// Checks a value without any object at hand (files are parsed off the main thread):
// a plain value is read into a scratch variable, a reference only has its form checked.
using FieldChecker = std::function<bool(const nlohmann::json& value, std::string& error)>;

struct FieldInfo {
  std::string name;
  FieldSetter set;
  bool isReference = false;  // set after every object of the file exists
  FieldChecker check;
};

struct ComponentType {
  std::string name;
  std::function<Component*(GameObject&)> add;
  // The first component of the type on the object (null when it has none).
  std::function<Component*(GameObject&)> find;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view field) const;
};

// How a C++ field type reads from JSON; specialised below (the plain values defined in
// ComponentRegistry.cpp) for the supported types (bool, int32, uint8, float, double,
// std::string, glm::vec2/3/4, Color, AnimationCurve, std::vector<std::string>,
// std::vector<float>, enums as integers, Handle<GameObject>, Handle<T> for components).
// A reader may add `static bool Check(const nlohmann::json&, std::string& error)`, which
// then checks values at parse time in place of the plain-value or path check.
template <class V, class Enable = void>
struct FieldReader;

#define ENGINE_VALUE_FIELD_READER(V)                                                                          \
  template <>                                                                                                 \
  struct FieldReader<V> {                                                                                     \
    static constexpr bool kIsReference = false;                                                               \
    static bool Read(const nlohmann::json& value, const ReferenceResolver& refs, V& out, std::string& error); \
  }
ENGINE_VALUE_FIELD_READER(bool);
ENGINE_VALUE_FIELD_READER(int32_t);
ENGINE_VALUE_FIELD_READER(uint8_t);
ENGINE_VALUE_FIELD_READER(float);
ENGINE_VALUE_FIELD_READER(double);
ENGINE_VALUE_FIELD_READER(std::string);
ENGINE_VALUE_FIELD_READER(glm::vec2);
ENGINE_VALUE_FIELD_READER(glm::vec3);
ENGINE_VALUE_FIELD_READER(glm::vec4);
ENGINE_VALUE_FIELD_READER(Color);
ENGINE_VALUE_FIELD_READER(AnimationCurve);
ENGINE_VALUE_FIELD_READER(std::vector<std::string>);
ENGINE_VALUE_FIELD_READER(std::vector<float>);
#undef ENGINE_VALUE_FIELD_READER

// The pieces the reader templates below share, in ComponentRegistry.cpp.
namespace field_detail {
// An integer within [min, max]; a number with a fraction or any other JSON type fails.
bool ReadInteger(const nlohmann::json& value, int64_t min, int64_t max, int64_t& out, std::string& error);
// A path (or null: out stays null) resolved to an object; false when nothing is there.
bool ReadObject(const nlohmann::json& value, const ReferenceResolver& refs, GameObject*& out, std::string& error);
// The reason given when the object at the path has no component of the wanted type.
std::string MissingComponent(const nlohmann::json& value, const std::string& typeName);
// The form of a reference: a path string or null.
bool CheckReference(const nlohmann::json& value, std::string& error);
// Finds nothing: stands in for the objects while a file is only being parsed.
const ReferenceResolver& NoObjects();
}  // namespace field_detail

// Enums: their integer value.
template <class V>
struct FieldReader<V, std::enable_if_t<std::is_enum_v<V>>> {
  static constexpr bool kIsReference = false;
  static bool Read(const nlohmann::json& value, const ReferenceResolver&, V& out, std::string& error) {
    using U = std::underlying_type_t<V>;
    constexpr auto kMax = std::numeric_limits<U>::max();
    constexpr int64_t kTop = static_cast<uint64_t>(kMax) > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                 ? std::numeric_limits<int64_t>::max()
                                 : static_cast<int64_t>(kMax);
    int64_t n = 0;
    if (!field_detail::ReadInteger(value, static_cast<int64_t>(std::numeric_limits<U>::min()), kTop, n, error)) {
      return false;
    }
    out = static_cast<V>(static_cast<U>(n));
    return true;
  }
};

template <>
struct FieldReader<Handle<GameObject>> {
  static constexpr bool kIsReference = true;
  static bool Read(const nlohmann::json& value, const ReferenceResolver& refs, Handle<GameObject>& out,
                   std::string& error);
};

// A component: the first one of the type on the object at the path.
template <class T>
struct FieldReader<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr bool kIsReference = true;
  static bool Read(const nlohmann::json& value, const ReferenceResolver& refs, Handle<T>& out, std::string& error) {
    GameObject* go = nullptr;
    if (!field_detail::ReadObject(value, refs, go, error)) return false;
    if (!go) {
      out = nullptr;
      return true;
    }
    T* c = go->GetComponent<T>();
    if (!c) {
      error = field_detail::MissingComponent(value, TypeName<T>());
      return false;
    }
    out = c;
    return true;
  }
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  template <class T>
  class Registration {
   public:
    using Type = T;
    explicit Registration(ComponentType& type) : type_(type) {}
    template <class V>
    Registration& Field(std::string name, V T::*member) {
      FieldInfo f;
      f.name = std::move(name);
      f.isReference = FieldReader<V>::kIsReference;
      f.set = [member](Component& c, const nlohmann::json& value, const ReferenceResolver& refs, std::string& error) {
        return FieldReader<V>::Read(value, refs, static_cast<T&>(c).*member, error);
      };
      if constexpr (requires { &FieldReader<V>::Check; }) {
        // A reader of its own form (a record of references, say) checks it itself.
        f.check = &FieldReader<V>::Check;
      } else if constexpr (FieldReader<V>::kIsReference) {
        f.check = &field_detail::CheckReference;
      } else {
        f.check = [](const nlohmann::json& value, std::string& error) {
          V scratch{};
          return FieldReader<V>::Read(value, field_detail::NoObjects(), scratch, error);
        };
      }
      type_.fields.push_back(std::move(f));
      return *this;
    }

   private:
    ComponentType& type_;
  };

  // Registers T under the name (again: the earlier registration is replaced; the type
  // record itself stays, so parsed templates that point at it stay valid).
  template <class T>
  Registration<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& type = Add(
        std::move(name), [](GameObject& go) -> Component* { return go.AddComponent<T>(); },
        [](GameObject& go) -> Component* { return go.GetComponent<T>(); });
    return Registration<T>(type);
  }

  const ComponentType* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  ComponentType& Add(std::string name, std::function<Component*(GameObject&)> add,
                     std::function<Component*(GameObject&)> find);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

}  // namespace engine
