/*
 * Gives each material made, whether fresh or copied, the next id from one atomic counter, so
 * several threads may create materials at once. Assignment takes over the other's look but not its
 * identity.
 */
#include "platform/render/Material.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint32_t> g_nextMaterialId{1};
}  // namespace

Material::Material() : id_(g_nextMaterialId++) {}

// The fields are listed by hand here and in operator=, so one added to the class must go into both
// or copies lose it.
Material::Material(const Material& other)
    : Asset(other),
      color(other.color),
      mainTexture(other.mainTexture),
      unlit(other.unlit),
      transparent(other.transparent),
      doubleSided(other.doubleSided),
      depthPrepass(other.depthPrepass),
      onSurface(other.onSurface),
      facing(other.facing),
      id_(g_nextMaterialId++) {}

Material& Material::operator=(const Material& other) {
  if (this == &other) return *this;
  Asset::operator=(other);
  color = other.color;
  mainTexture = other.mainTexture;
  unlit = other.unlit;
  transparent = other.transparent;
  doubleSided = other.doubleSided;
  depthPrepass = other.depthPrepass;
  onSurface = other.onSurface;
  facing = other.facing;
  return *this;  // keeps its own id
}

const std::shared_ptr<Material>& Material::Default() {
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>();
    m->name = "Default";
    return m;
  }();
  return material;
}

}  // namespace engine
