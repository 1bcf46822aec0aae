#pragma once
// A polyline drawn as a flat ribbon that turns about the line to face each camera. Its
// points are in the world, or in the object's space when useWorldSpace is off; width
// and colour run from start to end along the line's length (closing back to the first
// point when loop is set). Unlit; alpha-blended after the opaque surfaces when either
// colour's alpha is below 1. Two points at least draw.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class LineRenderer final : public Component, public CustomDrawable {
 public:
  LineRenderer();
  ~LineRenderer() override;

  std::vector<glm::vec3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();

  int positionCount() const { return static_cast<int>(positions.size()); }
  // New points are at the origin.
  void SetPositionCount(int count);
  void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }
  // Out of range: nothing.
  void SetPosition(int index, const glm::vec3& point);

  bool PrepareDraw(CustomDraw& out) override;
  // The ribbon drawn last: two vertices a point (for tests).
  const Mesh& mesh() const { return *mesh_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Mesh> mesh_;
  Material material_;
  MeshBuffers buffers_;
};

}  // namespace engine
