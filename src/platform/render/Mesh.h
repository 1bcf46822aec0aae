#pragma once
// Triangle meshes on the CPU side: positions, normals, vertex colours, uvs, indices
// split into sub-meshes (one per material), and bounds. The GL device uploads a mesh
// the first time it is drawn and again only after it changed; it frees the buffers
// once the last owner lets the mesh go, so share meshes through std::shared_ptr.
// A mesh may hold its lists packed (see Pack) until something reads or changes them.
//
// Conventions: the world is left-handed (x right, y up, z forward). A triangle's
// front is the side from which its corners run clockwise. UV (0, 0) is the bottom
// left of the image.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"
#include "platform/render/Bounds.h"

namespace engine {

struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
};

enum class IndexFormat : uint8_t { UInt16, UInt32 };

struct PackedMeshLists;

// The vertex and index lists of a mesh, for geometry remade every frame (see SwapBuffers).
struct MeshBuffers {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<Color> colors;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;
};

class Mesh final : public Asset, public std::enable_shared_from_this<Mesh> {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  // Setting the positions recomputes the bounds. Normals, colours and uvs are either
  // empty (defaults: up, white, (0, 0)) or one per position.
  void SetPositions(std::vector<glm::vec3> positions);
  void SetNormals(std::vector<glm::vec3> normals);
  void SetColors(std::vector<Color> colors);
  void SetUVs(std::vector<glm::vec2> uvs);
  // Indices of triangles, three a triangle. Without sub-meshes they form one.
  void SetIndices(std::vector<uint32_t> indices);
  void SetSubMeshes(std::vector<SubMesh> subMeshes);
  // Trades all the lists for these (one sub-mesh, bounds recomputed). Geometry remade
  // every frame refills the lists it got back the time before, so once they are large
  // enough nothing is allocated.
  void SwapBuffers(MeshBuffers& buffers);

  // Reading a list of a packed mesh unpacks it first (so a packed mesh is not to be read
  // from two threads at once).
  const std::vector<glm::vec3>& positions() const { return Unpacked().positions_; }
  const std::vector<glm::vec3>& normals() const { return Unpacked().normals_; }
  const std::vector<Color>& colors() const { return Unpacked().colors_; }
  const std::vector<glm::vec2>& uvs() const { return Unpacked().uvs_; }
  const std::vector<uint32_t>& indices() const { return Unpacked().indices_; }

  // Keeps the lists in a smaller form until they are read or changed: each vertex list
  // as a table of its distinct values and, per vertex, the value's place in it, and the
  // indices in 16 bits where the vertices allow. Imported meshes are packed, as most are
  // loaded long before they are first drawn (many never are). Unpacking gives back the
  // lists bit for bit; counts, sub-meshes and bounds stay readable while packed.
  // Packing is safe on several threads at once, each with its own mesh.
  void Pack();
  bool packed() const { return packed_ != nullptr; }
  // Meshes packed with the same lists (bit for bit) share one packed copy: a model's
  // outfit fitted alike to several dogs, the shop's icon of a model.
  bool SharesPackedListsWith(const Mesh& other) const;
  // The bytes the mesh holds for its vertices and indices (lists or packed form; a
  // shared packed copy counts in full for each mesh).
  size_t DataBytes() const;

  // Whether the lists stay here once the mesh is uploaded. Meshes made in code keep them
  // (their makers change them and upload again); meshes imported from model files let
  // them go, as the GL copy is what draws them: counts, sub-meshes and bounds stay.
  bool keepData = true;
  bool dataReleased() const { return dataReleased_; }
  // Lets the lists go (the renderer calls it after an upload, when keepData is off).
  // What is drawn does not change, so neither does the version.
  void ReleaseData();

  size_t vertexCount() const { return listsAway() ? awayVertices_ : positions_.size(); }
  size_t indexCount() const { return listsAway() ? awayIndices_ : indices_.size(); }
  size_t subMeshCount() const { return subMeshes_.empty() ? 1 : subMeshes_.size(); }
  // The index range of a sub-mesh (the whole index list for 0 when none are set).
  SubMesh GetSubMesh(size_t index) const;
  // 16-bit indices whenever the vertices allow; chosen at upload.
  IndexFormat indexFormat() const { return vertexCount() <= 65536 ? IndexFormat::UInt16 : IndexFormat::UInt32; }

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Area-weighted smooth normals from the triangles.
  void RecalculateNormals();

  // Found wrong sizes or indices out of range; the device refuses to upload such a mesh.
  bool IsValid(std::string* reason = nullptr) const;

  // Distinct per mesh (the draw order groups by it) and bumped by every change.
  uint32_t Id() const { return id_; }
  uint64_t Version() const { return version_; }

 private:
  void Changed() {
    ++version_;
    dataReleased_ = false;
  }
  bool listsAway() const { return dataReleased_ || packed_; }
  const Mesh& Unpacked() const {
    if (packed_) Unpack();
    return *this;
  }
  void Unpack() const;

  // Mutable: reading a packed mesh's lists brings them back, which changes nothing drawn.
  mutable std::vector<glm::vec3> positions_;
  mutable std::vector<glm::vec3> normals_;
  mutable std::vector<Color> colors_;
  mutable std::vector<glm::vec2> uvs_;
  mutable std::vector<uint32_t> indices_;
  mutable std::shared_ptr<const PackedMeshLists> packed_;
  std::vector<SubMesh> subMeshes_;
  Bounds bounds_;
  bool dataReleased_ = false;
  // The counts while the lists are packed or released.
  size_t awayVertices_ = 0;
  size_t awayIndices_ = 0;
  uint32_t id_;
  uint64_t version_ = 1;
};

}  // namespace engine
