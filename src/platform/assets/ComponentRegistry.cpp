/*
 * Keeps component types under their names and turns JSON values into C++ field values.
 * Registration goes through Add, whose returned record then collects FieldInfo entries; parsing
 * and building find a type, then a field, and call that field's check or set. Both may end in the
 * FieldReader specialisations below: set reads into the component, while check reads into a
 * scratch variable with NoObjects as resolver. Readers return false with a reason in error, and
 * outer readers put the position in front of an inner reason, as in "key 2: time: expected a
 * number, got null".
 */
#include "platform/assets/ComponentRegistry.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

// Built on the first call, so code running during static initialisation can use it whatever the
// order of the source files.
ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

// Creates the record or refills the one already under this name, so its address stays the same
// across repeated registration. types_ has no lock of its own, so registration has to be over
// before other threads look types up.
ComponentType& ComponentRegistry::Add(std::string name, std::function<Component*(GameObject&)> add,
                                      std::function<Component*(GameObject&)> find) {
  auto it = types_.find(name);
  if (it == types_.end()) {
    auto type = std::make_unique<ComponentType>();
    // Copies the name before the next statement moves it into the map key.
    type->name = name;
    it = types_.emplace(std::move(name), std::move(type)).first;
  }
  ComponentType& type = *it->second;
  type.add = std::move(add);
  type.find = std::move(find);
  // Without this a second registration would append its fields behind the old ones, and FindField
  // would keep returning the old setters.
  type.fields.clear();
  return type;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  // The map's std::less<> compares a string_view with the keys directly, so no temporary string is
  // made.
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

// The names come out sorted, because types_ is an ordered map.
std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  names.reserve(types_.size());
  for (const auto& [name, type] : types_) names.push_back(name);
  return names;
}

// Linear search in registration order; the first match wins if a name was added twice. The pointer
// goes into the fields vector, so it holds only until a field is added or Add clears them.
const FieldInfo* ComponentType::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

namespace {

// "a string", "an array": for the reasons below.
std::string Described(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      // Numbers show their value, since the kind alone would not explain a refusal: 3.5 for an
      // integer field gives "expected an integer, got the number 3.5".
      return "the number " + v.dump();
  }
}

// Always returns false, so a reader can set the reason and fail in one return statement.
bool Expected(const char* what, const json& v, std::string& error) {
  error = std::string("expected ") + what + ", got " + Described(v);
  return false;
}

bool ReadFloat(const json& v, float& out, std::string& error) {
  if (!v.is_number()) return Expected("a number", v, error);
  const double d = v.get<double>();
  // Written as a negated <= so that NaN fails too, as every comparison with NaN is false. The test
  // comes before the cast because converting a double beyond float's range is undefined; 1e39
  // stops here.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
    error = "the number " + v.dump() + " is out of range for a float";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

template <int N>
bool ReadVector(const json& v, glm::vec<N, float>& out, std::string& error) {
  // One string for each N, built on first use; for N = 3 it reads "an array of 3 numbers".
  static const std::string kWhat = "an array of " + std::to_string(N) + " numbers";
  if (!v.is_array() || v.size() != N) return Expected(kWhat.c_str(), v, error);
  for (int i = 0; i < N; ++i) {
    if (!ReadFloat(v[static_cast<size_t>(i)], out[i], error)) {
      error = "element " + std::to_string(i) + ": " + error;
      return false;
    }
  }
  return true;
}

// A channel in [0, 1].
bool ReadChannel(const json& v, float& out, std::string& error) {
  if (!ReadFloat(v, out, error)) return false;
  if (out < 0.0f || out > 1.0f) {
    error = "a colour channel must be within 0..1, got " + v.dump();
    return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes six or eight hex digits after an optional '#'. "#FF8000" loses the '#', and its pairs give
// 15*16+15 = 255, 8*16+0 = 128 and 0.
bool ReadHexColor(const std::string& text, Color& out, std::string& error) {
  std::string_view hex = text;
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  // The preset 255 is the alpha of a six-digit colour, whose loop fills just the first three
  // entries.
  int bytes[4] = {0, 0, 0, 255};
  // Settling the length first keeps hex[i + 1] in range, as an odd count never enters the loop.
  bool ok = hex.size() == 6 || hex.size() == 8;
  for (size_t i = 0; ok && i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    // A bad digit ends the loop; the meaningless byte stored next is never used, because the !ok
    // branch returns first.
    ok = hi >= 0 && lo >= 0;
    bytes[i / 2] = hi * 16 + lo;
  }
  if (!ok) {
    error = "expected a colour as \"RRGGBB\" or \"RRGGBBAA\", got \"" + text + "\"";
    return false;
  }
  out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

// "time" and "value" are required. A tangent left out keeps what the caller's Keyframe already
// holds, and a misspelt member is an error instead of being ignored.
bool ReadKeyframe(const json& v, Keyframe& out, std::string& error) {
  if (!v.is_object()) return Expected("a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}", v, error);
  if (!v.contains("time") || !v.contains("value")) {
    error = "a key needs a \"time\" and a \"value\"";
    return false;
  }
  for (const auto& [key, value] : v.items()) {
    float* target = key == "time"         ? &out.time
                    : key == "value"      ? &out.value
                    : key == "inTangent"  ? &out.inTangent
                    : key == "outTangent" ? &out.outTangent
                                          : nullptr;
    if (!target) {
      error = "unknown key \"" + key + "\" in a curve key";
      return false;
    }
    if (!ReadFloat(value, *target, error)) {
      error = key + ": " + error;
      return false;
    }
  }
  return true;
}

// Lets a plain-value reader be called when there are no objects yet; those readers ignore the
// resolver.
class NoObjectsResolver final : public ReferenceResolver {
 public:
  GameObject* FindByPath(std::string_view) const override { return nullptr; }
};

}  // namespace

namespace field_detail {

bool ReadInteger(const json& v, int64_t min, int64_t max, int64_t& out, std::string& error) {
  bool inRange = false;
  // Has to come before is_number_integer, which is true for unsigned numbers as well. Values above
  // the int64 maximum are thus compared as uint64 and not wrapped to negatives. For a uint8 field,
  // 300 fails 300 <= 255 and is reported as out of range 0..255.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    inRange = u <= static_cast<uint64_t>(max);
    if (inRange) out = static_cast<int64_t>(u);
  } else if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    inRange = i >= min && i <= max;
    if (inRange) out = i;
  } else if (v.is_number_float()) {
    // 3.0 is the integer 3; 3.5 is not an integer.
    const double d = v.get<double>();
    if (d != std::floor(d)) return Expected("an integer", v, error);
    inRange = d >= static_cast<double>(min) && d <= static_cast<double>(max);
    if (inRange) out = static_cast<int64_t>(d);
  } else {
    return Expected("an integer", v, error);
  }
  if (!inRange) {
    error = "the number " + v.dump() + " is out of range " + std::to_string(min) + ".." + std::to_string(max);
    return false;
  }
  return true;
}

// Null succeeds with out null, meaning no object, while a path that finds nothing is an error.
// Callers must therefore look at out even after true.
bool ReadObject(const json& v, const ReferenceResolver& refs, GameObject*& out, std::string& error) {
  out = nullptr;
  if (v.is_null()) return true;
  if (!v.is_string()) return Expected("a path of object names", v, error);
  const auto& path = v.get_ref<const std::string&>();
  out = refs.FindByPath(path);
  if (!out) {
    error = "no object at \"" + path + "\"";
    return false;
  }
  return true;
}

std::string MissingComponent(const json& v, const std::string& typeName) {
  // A string is taken raw because dump() would put its own quotes inside the ones added here.
  const std::string path = v.is_string() ? v.get<std::string>() : v.dump();
  return "the object at \"" + path + "\" has no " + typeName;
}

// Checks form alone, at parse time; whether the path leads anywhere is found out by ReadObject
// once there are objects to search.
bool CheckReference(const json& v, std::string& error) {
  if (v.is_null() || v.is_string()) return true;
  return Expected("a path of object names", v, error);
}

const ReferenceResolver& NoObjects() {
  static const NoObjectsResolver resolver;
  return resolver;
}

}  // namespace field_detail

bool FieldReader<bool>::Read(const json& v, const ReferenceResolver&, bool& out, std::string& error) {
  if (!v.is_boolean()) return Expected("true or false", v, error);
  out = v.get<bool>();
  return true;
}

bool FieldReader<int32_t>::Read(const json& v, const ReferenceResolver&, int32_t& out, std::string& error) {
  // Read as 64 bits and narrowed only after the range check, so the cast cannot change the value.
  int64_t n = 0;
  if (!field_detail::ReadInteger(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), n,
                                 error)) {
    return false;
  }
  out = static_cast<int32_t>(n);
  return true;
}

bool FieldReader<uint8_t>::Read(const json& v, const ReferenceResolver&, uint8_t& out, std::string& error) {
  int64_t n = 0;
  if (!field_detail::ReadInteger(v, 0, 255, n, error)) return false;
  out = static_cast<uint8_t>(n);
  return true;
}

bool FieldReader<float>::Read(const json& v, const ReferenceResolver&, float& out, std::string& error) {
  return ReadFloat(v, out, error);
}

bool FieldReader<double>::Read(const json& v, const ReferenceResolver&, double& out, std::string& error) {
  if (!v.is_number()) return Expected("a number", v, error);
  // Needs no range check as ReadFloat does, though integers beyond 2^53 may be rounded.
  out = v.get<double>();
  return true;
}

bool FieldReader<std::string>::Read(const json& v, const ReferenceResolver&, std::string& out, std::string& error) {
  if (!v.is_string()) return Expected("a string", v, error);
  out = v.get<std::string>();
  return true;
}

bool FieldReader<glm::vec2>::Read(const json& v, const ReferenceResolver&, glm::vec2& out, std::string& error) {
  // N is deduced from the type of out, so a vec2 demands exactly two elements.
  return ReadVector(v, out, error);
}

bool FieldReader<glm::vec3>::Read(const json& v, const ReferenceResolver&, glm::vec3& out, std::string& error) {
  return ReadVector(v, out, error);
}

bool FieldReader<glm::vec4>::Read(const json& v, const ReferenceResolver&, glm::vec4& out, std::string& error) {
  return ReadVector(v, out, error);
}

bool FieldReader<Color>::Read(const json& v, const ReferenceResolver&, Color& out, std::string& error) {
  if (v.is_string()) return ReadHexColor(v.get_ref<const std::string&>(), out, error);
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
    return Expected("a colour [r, g, b, a] or \"RRGGBB\"", v, error);
  }
  // Channels are read into a local, so a bad one leaves out as it was. With three elements c.a
  // keeps the alpha of a default Color.
  Color c;
  float* channels[4] = {&c.r, &c.g, &c.b, &c.a};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!ReadChannel(v[i], *channels[i], error)) return false;
  }
  out = c;
  return true;
}

bool FieldReader<AnimationCurve>::Read(const json& v, const ReferenceResolver&, AnimationCurve& out,
                                       std::string& error) {
  // contains("keys") with a size of 1 means "keys" is the sole member. It must also precede
  // v["keys"], since operator[] on a const json requires the key to exist.
  if (!v.is_object() || !v.contains("keys") || v.size() != 1 || !v["keys"].is_array()) {
    return Expected("a curve {\"keys\": [...]}", v, error);
  }
  const json& keys = v["keys"];
  // Sized up front, so each frame starts with Keyframe's own defaults for the tangents. Keys are
  // passed on in file order; their times are neither sorted nor compared here.
  std::vector<Keyframe> frames(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!ReadKeyframe(keys[i], frames[i], error)) {
      error = "key " + std::to_string(i) + ": " + error;
      return false;
    }
  }
  out = AnimationCurve(std::move(frames));
  return true;
}

bool FieldReader<std::vector<std::string>>::Read(const json& v, const ReferenceResolver&, std::vector<std::string>& out,
                                                 std::string& error) {
  if (!v.is_array()) return Expected("an array of strings", v, error);
  std::vector<std::string> items;
  items.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_string()) {
      // The false result is dropped on purpose: only the reason is wanted, to be prefixed with the
      // element's index.
      Expected("a string", v[i], error);
      error = "element " + std::to_string(i) + ": " + error;
      return false;
    }
    items.push_back(v[i].get<std::string>());
  }
  out = std::move(items);
  return true;
}

bool FieldReader<std::vector<float>>::Read(const json& v, const ReferenceResolver&, std::vector<float>& out,
                                           std::string& error) {
  if (!v.is_array()) return Expected("an array of numbers", v, error);
  // Filled aside and moved into out at the end, so a failure at a later element does not leave a
  // half-read list in the component.
  std::vector<float> items(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (!ReadFloat(v[i], items[i], error)) {
      error = "element " + std::to_string(i) + ": " + error;
      return false;
    }
  }
  out = std::move(items);
  return true;
}

bool FieldReader<Handle<GameObject>>::Read(const json& v, const ReferenceResolver& refs, Handle<GameObject>& out,
                                           std::string& error) {
  GameObject* go = nullptr;
  if (!field_detail::ReadObject(v, refs, go, error)) return false;
  // Reached with go null when the JSON was null, which clears the handle; a failed lookup returns
  // earlier and leaves it alone.
  out = go;
  return true;
}

}  // namespace engine
