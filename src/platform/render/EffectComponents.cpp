/*
 * Reads effect components' fields from JSON and enters the components in the registry under the
 * names that files use. Each FieldReader specialisation converts one kind of value: it returns
 * false with the reason in error, and assigns out only once the whole value has been accepted, so
 * a bad value leaves the field as it was. The enum readers share ReadNamed and the list readers
 * share ReadElement. The specialisations must stay above RegisterEffectComponents, because C++
 * requires one to be declared before the first use that would instantiate it.
 */
#include "platform/render/EffectComponents.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFader.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"

namespace engine {
namespace {

using nlohmann::json;

// An element of a list, its reason prefixed with where it is.
template <class V>
bool ReadElement(const json& value, size_t index, V& out, std::string& error) {
  // Elements are plain values that refer to no object, so the empty resolver is enough.
  if (FieldReader<V>::Read(value, field_detail::NoObjects(), out, error)) return true;
  error = "element " + std::to_string(index) + ": " + error;
  return false;
}

// An enum by the name of its value, or by its number.
template <class E, size_t N>
bool ReadNamed(const json& value, const std::array<std::string_view, N>& names, E& out, std::string& error) {
  if (!value.is_string()) {
    int64_t n = 0;
    // The range passed is that of the name table: with three names, 0 to 2. This keeps the cast
    // below within the values that have a name.
    if (!field_detail::ReadInteger(value, 0, static_cast<int64_t>(N) - 1, n, error)) return false;
    out = static_cast<E>(n);
    return true;
  }
  const std::string text = value.get<std::string>();
  // The position in the table is the enum's value, so the names must stand in the order of the
  // enumerators, which must count up from 0 without gaps. The match is exact, case included.
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == text) {
      out = static_cast<E>(i);
      return true;
    }
  }
  // For "Box" read as a shape this gives: "Box" is none of "Point", "Sphere", "Cone".
  error = "\"" + text + "\" is none of";
  for (size_t i = 0; i < N; ++i) error += std::string(i ? ", " : " ") + "\"" + std::string(names[i]) + "\"";
  return false;
}

}  // namespace

// A lone number goes to the one-argument constructor; anything else must read as a two-component
// vector, so 2 gives FloatRange(2) and [1, 3] gives FloatRange(1, 3).
template <>
struct FieldReader<FloatRange> {
  static constexpr bool kIsReference = false;
  static bool Read(const json& value, const ReferenceResolver&, FloatRange& out, std::string& error) {
    if (value.is_number()) {
      float v = 0.0f;
      if (!FieldReader<float>::Read(value, field_detail::NoObjects(), v, error)) return false;
      out = FloatRange(v);
      return true;
    }
    glm::vec2 ends(0.0f);
    if (!FieldReader<glm::vec2>::Read(value, field_detail::NoObjects(), ends, error)) {
      // Something that is no number may have been meant as either form, so the message names both
      // before the vector reader's own reason.
      error = "expected a number or [min, max]: " + error;
      return false;
    }
    out = FloatRange(ends.x, ends.y);
    return true;
  }
};

// Replaces the whole list, never adding to it; an empty array is valid and leaves no bursts. The
// first bad burst rejects them all.
template <>
struct FieldReader<std::vector<ParticleBurst>> {
  static constexpr bool kIsReference = false;
  static bool Read(const json& value, const ReferenceResolver&, std::vector<ParticleBurst>& out, std::string& error) {
    if (!value.is_array()) {
      error = "expected a list of bursts [{\"time\": seconds, \"count\": particles}]";
      return false;
    }
    std::vector<ParticleBurst> bursts(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      const json& b = value[i];
      // Both keys are checked first because operator[] on a const json object must not be given a
      // missing key.
      if (!b.is_object() || !b.contains("time") || !b.contains("count")) {
        error = "burst " + std::to_string(i) + ": needs a \"time\" and a \"count\"";
        return false;
      }
      if (!ReadElement(b["time"], i, bursts[i].time, error) || !ReadElement(b["count"], i, bursts[i].count, error)) {
        return false;
      }
      // Zero is let through; only negative counts are refused.
      if (bursts[i].count < 0) {
        error = "burst " + std::to_string(i) + ": the count is below 0";
        return false;
      }
    }
    out = std::move(bursts);
    return true;
  }
};

// A shape by name or number: "Sphere" and 1 read the same. A new enumerator needs its name added
// here at the matching place, and the array size raised.
template <>
struct FieldReader<ParticleShape> {
  static constexpr bool kIsReference = false;
  static bool Read(const json& value, const ReferenceResolver&, ParticleShape& out, std::string& error) {
    static constexpr std::array<std::string_view, 3> kNames{"Point", "Sphere", "Cone"};
    return ReadNamed(value, kNames, out, error);
  }
};

// Works as the shape reader does, with "Local" as 0 and "World" as 1.
template <>
struct FieldReader<ParticleSpace> {
  static constexpr bool kIsReference = false;
  static bool Read(const json& value, const ReferenceResolver&, ParticleSpace& out, std::string& error) {
    static constexpr std::array<std::string_view, 2> kNames{"Local", "World"};
    return ReadNamed(value, kNames, out, error);
  }
};

// Serves plain lists of points. One malformed point rejects the list, with its zero-based index in
// the error, and an empty array gives an empty list.
template <>
struct FieldReader<std::vector<glm::vec3>> {
  static constexpr bool kIsReference = false;
  static bool Read(const json& value, const ReferenceResolver&, std::vector<glm::vec3>& out, std::string& error) {
    if (!value.is_array()) {
      error = "expected a list of points [[x, y, z], ...]";
      return false;
    }
    std::vector<glm::vec3> points(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      if (!ReadElement(value[i], i, points[i], error)) return false;
    }
    out = std::move(points);
    return true;
  }
};

// Each string is the key looked up in files, so renaming one breaks the files that use it, while a
// C++ member can be renamed freely. The member's type picks the FieldReader, so a field of a new
// type needs a reader above.
void RegisterEffectComponents() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Register<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("radius", &ParticleSystem::radius)
      .Field("angle", &ParticleSystem::angle)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("randomSeed", &ParticleSystem::randomSeed)
      .Field("reportStop", &ParticleSystem::reportStop);
  registry.Register<MeshFader>("MeshFader").Field("materials", &MeshFader::materials);
  registry.Register<SpriteRenderer>("SpriteRenderer")
      .Field("color", &SpriteRenderer::color)
      .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
      .Field("size", &SpriteRenderer::size)
      .Field("billboard", &SpriteRenderer::billboard)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
  registry.Register<LineRenderer>("LineRenderer")
      .Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor);
  registry.Register<WorldText>("WorldText")
      .Field("text", &WorldText::text)
      .Field("fontPath", &WorldText::fontPath)
      .Field("fontFace", &WorldText::fontFace)
      .Field("fontSize", &WorldText::fontSize)
      .Field("color", &WorldText::color)
      .Field("characterSize", &WorldText::characterSize)
      .Field("alignment", &WorldText::alignment)
      .Field("billboard", &WorldText::billboard)
      .Field("bold", &WorldText::bold)
      .Field("outlineWidth", &WorldText::outlineWidth)
      .Field("outlineColor", &WorldText::outlineColor);
}

}  // namespace engine
