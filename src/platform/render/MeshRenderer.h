#pragma once
// Draws a shared mesh with its materials (material i for sub-mesh i; sub-meshes past
// the last material use the last one; none at all draws with Material::Default()),
// while the component is active and enabled.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

  std::shared_ptr<Mesh> sharedMesh;
  std::vector<std::shared_ptr<Material>> sharedMaterials;

  // The first material (null when there is none).
  const std::shared_ptr<Material>& sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its first material, made on first use, so that a
  // change does not reach the other renderers sharing the original.
  Material& material();
  // The material drawn for a sub-mesh.
  const Material& MaterialFor(size_t subMesh) const;

 public:
  ~MeshRenderer() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  int32_t registryIndex_ = -1;
  std::weak_ptr<Material> ownMaterial_;  // the copy material() made
};

}  // namespace engine
