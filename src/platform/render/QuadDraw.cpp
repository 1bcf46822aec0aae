/*
 * Fills in a draw for one quad and picks its bounds by whether the shader will turn it to the
 * camera.
 */
#include "platform/render/QuadDraw.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

void FillQuadDraw(CustomDraw& out, const Mesh& mesh, const Material& material, const Transform& transform, int layer,
                  bool billboard) {
  out.mesh = &mesh;
  out.material = &material;
  out.model = transform.localToWorldMatrix();
  if (billboard) {
    // The shader adds these offsets after the model matrix, so the object's scale stays out of the
    // reach.
    float reach = 0.0f;
    for (const glm::vec3& n : mesh.normals()) reach = std::max(reach, glm::length(n));
    out.worldBounds = {transform.position(), glm::vec3(reach)};
  } else {
    out.worldBounds = mesh.bounds().Transformed(out.model);
  }
  out.layer = layer;
}

}  // namespace engine
