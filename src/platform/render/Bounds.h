#pragma once
// Axis-aligned boxes (mesh and renderer bounds), rays, and the view frustum that
// culls against them.
#include <glm/glm.hpp>

namespace engine {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size

  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  bool Contains(const glm::vec3& p) const {
    const glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  // How far the point is from the nearest point of the box (0 inside it).
  float DistanceTo(const glm::vec3& p) const { return glm::length(glm::max(glm::abs(p - center) - extents, 0.0f)); }
  // The box around this one once moved by the matrix (exact for the corners).
  Bounds Transformed(const glm::mat4& m) const;
};

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The six planes of a view-projection matrix (OpenGL clip space), facing inwards.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  // False only when the box lies wholly outside one plane (a box near a corner may
  // pass although it is outside: cheap and conservative).
  bool Intersects(const Bounds& b) const;

 private:
  glm::vec4 planes_[6];
};

}  // namespace engine
