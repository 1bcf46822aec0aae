#include "platform/render/Bounds.h"

namespace engine {

Bounds Bounds::Transformed(const glm::mat4& m) const {
  // Each world axis of the new box gathers the absolute contributions of the old axes.
  const glm::mat3 r(m);
  Bounds out;
  out.center = glm::vec3(m * glm::vec4(center, 1.0f));
  for (int row = 0; row < 3; ++row) {
    out.extents[row] =
        glm::abs(r[0][row]) * extents.x + glm::abs(r[1][row]) * extents.y + glm::abs(r[2][row]) * extents.z;
  }
  return out;
}

Frustum::Frustum(const glm::mat4& m) {
  // Gribb and Hartmann: each plane is the fourth row plus or minus another row.
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes_[0] = row3 + row0;
  planes_[1] = row3 - row0;
  planes_[2] = row3 + row1;
  planes_[3] = row3 - row1;
  planes_[4] = row3 + row2;
  planes_[5] = row3 - row2;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const glm::vec4& p : planes_) {
    const glm::vec3 n(p);
    const float distance = glm::dot(n, b.center) + p.w;
    const float radius = glm::dot(glm::abs(n), b.extents);
    if (distance + radius < 0.0f) return false;
  }
  return true;
}

}  // namespace engine
