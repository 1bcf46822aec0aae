#include "platform/render/Mesh.h"

#include <atomic>
#include <string>

namespace engine {
namespace {
std::atomic<uint32_t> g_nextMeshId{1};
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

Mesh::Mesh(const Mesh& other)
    : Asset(other),
      std::enable_shared_from_this<Mesh>(),
      positions_(other.positions_),
      normals_(other.normals_),
      colors_(other.colors_),
      uvs_(other.uvs_),
      indices_(other.indices_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      dataReleased_(other.dataReleased_),
      releasedVertices_(other.releasedVertices_),
      releasedIndices_(other.releasedIndices_),
      id_(g_nextMeshId++) {}

void Mesh::ReleaseData() {
  if (dataReleased_) return;
  releasedVertices_ = positions_.size();
  releasedIndices_ = indices_.size();
  std::vector<glm::vec3>().swap(positions_);
  std::vector<glm::vec3>().swap(normals_);
  std::vector<Color>().swap(colors_);
  std::vector<glm::vec2>().swap(uvs_);
  std::vector<uint32_t>().swap(indices_);
  dataReleased_ = true;
}

void Mesh::SetPositions(std::vector<glm::vec3> positions) {
  positions_ = std::move(positions);
  RecalculateBounds();
  Changed();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
  normals_ = std::move(normals);
  Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  Changed();
}

void Mesh::SetUVs(std::vector<glm::vec2> uvs) {
  uvs_ = std::move(uvs);
  Changed();
}

void Mesh::SetIndices(std::vector<uint32_t> indices) {
  indices_ = std::move(indices);
  Changed();
}

void Mesh::SetSubMeshes(std::vector<SubMesh> subMeshes) {
  subMeshes_ = std::move(subMeshes);
  Changed();
}

void Mesh::SwapBuffers(MeshBuffers& buffers) {
  positions_.swap(buffers.positions);
  normals_.swap(buffers.normals);
  colors_.swap(buffers.colors);
  uvs_.swap(buffers.uvs);
  indices_.swap(buffers.indices);
  subMeshes_.clear();
  RecalculateBounds();
  Changed();
}

SubMesh Mesh::GetSubMesh(size_t index) const {
  if (subMeshes_.empty()) return index == 0 ? SubMesh{0, static_cast<uint32_t>(indexCount())} : SubMesh{};
  return index < subMeshes_.size() ? subMeshes_[index] : SubMesh{};
}

void Mesh::RecalculateBounds() {
  if (positions_.empty()) {
    bounds_ = {};
    return;
  }
  glm::vec3 lo = positions_[0], hi = positions_[0];
  for (const glm::vec3& p : positions_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> n(positions_.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
    // Clockwise fronts in a left-handed world: (b - a) x (c - a) points out of the front.
    const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (glm::vec3& v : n) {
    const float len = glm::length(v);
    v = len > 0.0f ? v / len : glm::vec3(0, 1, 0);
  }
  normals_ = std::move(n);
  Changed();
}

bool Mesh::IsValid(std::string* reason) const {
  const auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  const size_t count = positions_.size();
  if (!normals_.empty() && normals_.size() != count) return fail("normals do not match the positions");
  if (!colors_.empty() && colors_.size() != count) return fail("colours do not match the positions");
  if (!uvs_.empty() && uvs_.size() != count) return fail("uvs do not match the positions");
  if (indices_.size() % 3 != 0) return fail("the index count is not a multiple of 3");
  for (uint32_t i : indices_) {
    if (i >= count) return fail("index " + std::to_string(i) + " is past the last vertex");
  }
  for (const SubMesh& s : subMeshes_) {
    if (static_cast<uint64_t>(s.indexStart) + s.indexCount > indices_.size()) {
      return fail("a sub-mesh reaches past the indices");
    }
  }
  return true;
}

}  // namespace engine
