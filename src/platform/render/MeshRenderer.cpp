/*
 * Keeps a renderer in the RenderRegistry while it is enabled and decides which material a sub-mesh
 * draws with. The destructor removes it as well, even if it was never enabled, so Remove has to
 * accept a renderer that is not registered.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : sharedMesh(std::move(mesh)) {
  if (material) sharedMaterials.push_back(std::move(material));
}

MeshRenderer::~MeshRenderer() { RenderRegistry::Remove(*this); }

void MeshRenderer::OnEnable() { RenderRegistry::Add(*this); }
void MeshRenderer::OnDisable() { RenderRegistry::Remove(*this); }

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
  static const std::shared_ptr<Material> none;
  return sharedMaterials.empty() ? none : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(material));
  } else {
    sharedMaterials.front() = std::move(material);
  }
}

Material& MeshRenderer::material() {
  // The copy is made again when the first entry was replaced since. The null test is needed
  // because an expired ownMaterial_ locks to null and would otherwise match a null entry.
  if (sharedMaterials.empty() || !sharedMaterials.front() || ownMaterial_.lock() != sharedMaterials.front()) {
    const std::shared_ptr<Material>& original = sharedMaterial();
    auto copy = std::make_shared<Material>(original ? *original : *Material::Default());
    if (sharedMaterials.empty()) {
      sharedMaterials.push_back(std::move(copy));
    } else {
      sharedMaterials.front() = std::move(copy);
    }
    ownMaterial_ = sharedMaterials.front();
  }
  return *sharedMaterials.front();
}

const Material& MeshRenderer::MaterialFor(size_t subMesh) const {
  if (sharedMaterials.empty()) return *Material::Default();
  // With two materials, sub-mesh 3 uses entry 1.
  const std::shared_ptr<Material>& m = sharedMaterials[std::min(subMesh, sharedMaterials.size() - 1)];
  return m ? *m : *Material::Default();
}

}  // namespace engine
