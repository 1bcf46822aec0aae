/*
 * Grows one set of vertex and index lists shape by shape and then hands them to a Mesh. A shape
 * sends its corners through AddVertex, which keeps the position, normal, colour and uv lists
 * equally long, and joins them by the indices it gets back, so a later shape appends without
 * disturbing an earlier one. Colour and sub-mesh calls affect what is added after them, so the
 * order of the chain matters. BuildInto closes the last sub-mesh and passes the lists on.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

namespace engine {

uint32_t MeshBuilder::AddVertex(const glm::mat4& place, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  // The inverse transpose keeps a normal perpendicular to its surface under uneven scale: with
  // scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised. The 3x3 part
  // of place must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(place)));
  positions_.push_back(glm::vec3(place * glm::vec4(p, 1.0f)));
  normals_.push_back(glm::normalize(normalMatrix * n));
  colors_.push_back(color_);
  uvs_.push_back(uv);
  return static_cast<uint32_t>(positions_.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices_.insert(indices_.end(), {a, b, c}); }

// Splits along the a-c diagonal; both triangles keep the direction of the corners.
void MeshBuilder::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

// Closes the open sub-mesh and opens an empty one at the current end. After one box (36 indices)
// the list reads {0, 36}, {36, 0}; the zero count is filled in by the next call or by BuildInto.
// Called before any shape, it leaves an empty first sub-mesh.
MeshBuilder& MeshBuilder::NextSubMesh() {
  const auto end = static_cast<uint32_t>(indices_.size());
  if (subMeshes_.empty()) {
    subMeshes_.push_back({0, end});
  } else {
    subMeshes_.back().indexCount = end - subMeshes_.back().indexStart;
  }
  subMeshes_.push_back({end, 0});
  return *this;
}

MeshBuilder& MeshBuilder::Quad(const glm::vec2& size, const glm::mat4& place) {
  const glm::vec2 h = size * 0.5f;
  const glm::vec3 n(0, 0, -1);
  // Seen from -z: bottom left, top left, top right, bottom right is clockwise.
  const uint32_t a = AddVertex(place, {-h.x, -h.y, 0}, n, {0, 0});
  const uint32_t b = AddVertex(place, {-h.x, h.y, 0}, n, {0, 1});
  const uint32_t c = AddVertex(place, {h.x, h.y, 0}, n, {1, 1});
  const uint32_t d = AddVertex(place, {h.x, -h.y, 0}, n, {1, 0});
  AddQuad(a, b, c, d);
  return *this;
}

MeshBuilder& MeshBuilder::Box(const glm::vec3& size, const glm::mat4& place) {
  const glm::vec3 h = size * 0.5f;
  // Each face: its normal, and the face's right and up directions as seen from outside.
  struct Face {
    glm::vec3 normal, right, up;
  };
  const Face faces[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (towards -z)
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
  };
  for (const Face& f : faces) {
    // Multiplying by a unit axis picks one component of the half size: for size (2, 4, 6) the top
    // face gets c (0, 2, 0), r (1, 0, 0) and u (0, 0, 3).
    const glm::vec3 c = f.normal * h;
    const glm::vec3 r = f.right * h;
    const glm::vec3 u = f.up * h;
    // Faces share no vertices, because each needs its own flat normal and uvs: 24 vertices and 36
    // indices a box.
    const uint32_t a = AddVertex(place, c - r - u, f.normal, {0, 0});
    const uint32_t b = AddVertex(place, c - r + u, f.normal, {0, 1});
    const uint32_t d = AddVertex(place, c + r + u, f.normal, {1, 1});
    const uint32_t e = AddVertex(place, c + r - u, f.normal, {1, 0});
    AddQuad(a, b, d, e);
  }
  return *this;
}

MeshBuilder& MeshBuilder::Sphere(float radius, int segments, int rings, const glm::mat4& place) {
  // Fewer than three segments or two rings enclose no volume, so smaller values, zero and negative
  // ones included, are raised.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  const float pi = glm::pi<float>();
  const auto first = static_cast<uint32_t>(positions_.size());
  // Rings from the top pole down; the seam column is doubled for the uvs.
  for (int ring = 0; ring <= rings; ++ring) {
    const float v = static_cast<float>(ring) / static_cast<float>(rings);
    const float polar = v * pi;
    for (int seg = 0; seg <= segments; ++seg) {
      const float u = static_cast<float>(seg) / static_cast<float>(segments);
      const float azimuth = u * 2.0f * pi;
      // A unit vector, so it serves as the normal and, times the radius, as the position. Azimuth
      // 0 points to -z, a quarter turn to +x.
      const glm::vec3 n(std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * -std::cos(azimuth));
      AddVertex(place, n * radius, n, {u, 1.0f - v});
    }
  }
  // One more than the segments because of the doubled seam: with 24 segments, the vertex below
  // number 3 is number 28.
  const auto stride = static_cast<uint32_t>(segments + 1);
  for (int ring = 0; ring < rings; ++ring) {
    for (int seg = 0; seg < segments; ++seg) {
      const uint32_t topLeft = first + static_cast<uint32_t>(ring) * stride + static_cast<uint32_t>(seg);
      const uint32_t topRight = topLeft + 1;
      const uint32_t bottomLeft = topLeft + stride;
      const uint32_t bottomRight = bottomLeft + 1;
      // Seen from outside, increasing azimuth runs to the right.
      if (ring != 0) AddTriangle(bottomLeft, topLeft, topRight);
      // At a pole one edge of the cell shrinks to a point, so the first ring leaves out one
      // triangle and the last ring the other: 24 by 12 gives 528 triangles, not 576.
      if (ring != rings - 1) AddTriangle(bottomLeft, topRight, bottomRight);
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float height, int segments, const glm::mat4& place) {
  segments = std::max(segments, 3);
  const float pi = glm::pi<float>();
  const float half = height * 0.5f;
  // The side: a column of two vertices per step, the seam doubled.
  const auto side = static_cast<uint32_t>(positions_.size());
  for (int seg = 0; seg <= segments; ++seg) {
    const float u = static_cast<float>(seg) / static_cast<float>(segments);
    const float a = u * 2.0f * pi;
    const glm::vec3 n(std::sin(a), 0.0f, -std::cos(a));
    AddVertex(place, n * radius + glm::vec3(0, -half, 0), n, {u, 0});
    AddVertex(place, n * radius + glm::vec3(0, half, 0), n, {u, 1});
  }
  for (uint32_t seg = 0; seg < static_cast<uint32_t>(segments); ++seg) {
    // Bottom and top vertices alternate, so step seg starts at side + 2 * seg.
    const uint32_t bottomLeft = side + seg * 2, topLeft = bottomLeft + 1;
    const uint32_t bottomRight = bottomLeft + 2, topRight = bottomLeft + 3;
    AddQuad(bottomLeft, topLeft, topRight, bottomRight);
  }
  // The caps: a fan around a centre vertex each.
  for (const float y : {half, -half}) {
    const glm::vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
    // The caps get vertices of their own, since their normals differ from the side's along the
    // same rim.
    const uint32_t centre = AddVertex(place, {0, y, 0}, n, {0.5f, 0.5f});
    for (int seg = 0; seg <= segments; ++seg) {
      const float a = static_cast<float>(seg) / static_cast<float>(segments) * 2.0f * pi;
      const glm::vec3 d(std::sin(a), 0.0f, -std::cos(a));
      AddVertex(place, d * radius + glm::vec3(0, y, 0), n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    for (uint32_t seg = 0; seg < static_cast<uint32_t>(segments); ++seg) {
      const uint32_t a = centre + 1 + seg, b = a + 1;
      // Seen from above, increasing angle runs anticlockwise; from below, clockwise.
      if (y > 0) {
        AddTriangle(centre, b, a);
      } else {
        AddTriangle(centre, a, b);
      }
    }
  }
  return *this;
}

void MeshBuilder::BuildInto(Mesh& mesh) const {
  // The last sub-mesh is closed on a copy, so the builder stays as it was and can be extended and
  // built again. Without NextSubMesh the list is passed on empty.
  std::vector<SubMesh> subs = subMeshes_;
  if (!subs.empty()) subs.back().indexCount = static_cast<uint32_t>(indices_.size()) - subs.back().indexStart;
  mesh.SetPositions(positions_);
  mesh.SetNormals(normals_);
  mesh.SetColors(colors_);
  mesh.SetUVs(uvs_);
  mesh.SetIndices(indices_);
  mesh.SetSubMeshes(std::move(subs));
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
  auto mesh = std::make_shared<Mesh>();
  BuildInto(*mesh);
  return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::MakeBox(const glm::vec3& size) { return MeshBuilder().Box(size).Build(); }
std::shared_ptr<Mesh> MeshBuilder::MakeSphere(float radius, int segments, int rings) {
  return MeshBuilder().Sphere(radius, segments, rings).Build();
}
std::shared_ptr<Mesh> MeshBuilder::MakeCylinder(float radius, float height, int segments) {
  return MeshBuilder().Cylinder(radius, height, segments).Build();
}
std::shared_ptr<Mesh> MeshBuilder::MakeQuad(const glm::vec2& size) { return MeshBuilder().Quad(size).Build(); }

}  // namespace engine
