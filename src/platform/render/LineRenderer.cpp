/*
 * Rebuilds a line's ribbon mesh whenever PrepareDraw finds two points or more, from public fields
 * that may change between draws. Enabling puts the component in the render registry; disabling or
 * destroying it takes it out. PrepareDraw fills the reusable buffers_, swaps them into the mesh
 * and hands out raw pointers to the mesh and material, which this object still owns. Both edges of
 * the ribbon are stored on the line itself, and the Ribbon facing leaves spreading them to the
 * vertex shader.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

LineRenderer::LineRenderer() : mesh_(std::make_shared<Mesh>()) {
  mesh_->name = "Line";
  material_.name = "Line";
  material_.unlit = true;
  material_.doubleSided = true;
  material_.facing = VertexFacing::Ribbon;
}

LineRenderer::~LineRenderer() { RenderRegistry::Remove(*this); }

void LineRenderer::OnEnable() { RenderRegistry::Add(*this); }
void LineRenderer::OnDisable() { RenderRegistry::Remove(*this); }

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const glm::vec3& point) {
  if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = point;
}

bool LineRenderer::PrepareDraw(CustomDraw& out) {
  const size_t given = positions.size();
  if (given < 2) return false;
  // A loop comes back to its first point, with the colour and width of the end.
  const size_t points = given + (loop ? 1 : 0);
  // The modulo maps a loop's extra point back to the first: with 3 points given, i = 3 reads point
  // 0.
  const auto at = [&](size_t i) -> const glm::vec3& { return positions[i % given]; };

  float total = 0.0f;
  for (size_t i = 1; i < points; ++i) total += glm::distance(at(i - 1), at(i));
  buffers_.positions.resize(points * 2);
  buffers_.normals.resize(points * 2);
  buffers_.colors.resize(points * 2);
  buffers_.uvs.resize(points * 2);
  buffers_.indices.resize((points - 1) * 6);

  float run = 0.0f;
  glm::vec3 lastAlong(1.0f, 0.0f, 0.0f);
  float widest = 0.0f;
  for (size_t i = 0; i < points; ++i) {
    if (i > 0) run += glm::distance(at(i - 1), at(i));
    // Points at distances 0, 1 and 4 along the line give t = 0, 0.25 and 1. When they all coincide
    // there is no length to divide by, so t goes by index.
    const float t = total > 0.0f ? run / total : static_cast<float>(i) / static_cast<float>(points - 1);
    // The direction at a point: from the point before to the point after (around the
    // loop's seam too), so the ribbon bends evenly at the corners.
    const bool wraps = loop && (i == 0 || i == points - 1);
    const glm::vec3& before = wraps ? at(given - 1) : at(i == 0 ? 0 : i - 1);
    const glm::vec3& after = wraps ? at(1) : at(i + 1 < points ? i + 1 : i);
    glm::vec3 along = after - before;
    const float length = glm::length(along);
    // Neighbours that coincide give no direction to normalise, so the previous one is kept, or the
    // x axis at the start.
    along = length > 1e-6f ? along / length : lastAlong;
    lastAlong = along;

    const float halfWidth = std::abs(startWidth + (endWidth - startWidth) * t) * 0.5f;
    widest = std::max(widest, halfWidth);
    const Color c{startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
                  startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
    for (size_t side = 0; side < 2; ++side) {
      const size_t v = i * 2 + side;
      buffers_.positions[v] = at(i);
      buffers_.normals[v] = along * halfWidth;
      buffers_.colors[v] = c;
      buffers_.uvs[v] = {t, static_cast<float>(side)};
    }
    if (i + 1 < points) {
      const auto first = static_cast<uint32_t>(i * 2);
      uint32_t* index = &buffers_.indices[i * 6];
      // Point i owns vertices 2i and 2i + 1, so segment 0 makes triangles 0, 2, 1 and 1, 2, 3.
      index[0] = first;
      index[1] = first + 2;
      index[2] = first + 1;
      index[3] = first + 1;
      index[4] = first + 2;
      index[5] = first + 3;
    }
  }
  mesh_->SwapBuffers(buffers_);

  material_.transparent = startColor.a < 1.0f || endColor.a < 1.0f;
  out.mesh = mesh_.get();
  out.material = &material_;
  out.model = useWorldSpace ? glm::mat4(1.0f) : transform().localToWorldMatrix();
  out.worldBounds = mesh_->bounds().Transformed(out.model);
  // The mesh's bounds cover just the line's points, so the largest half-width is added on all
  // three axes, as the ribbon may turn any way.
  out.worldBounds.extents += glm::vec3(widest);
  out.layer = gameObject().layer;
  return true;
}

}  // namespace engine
