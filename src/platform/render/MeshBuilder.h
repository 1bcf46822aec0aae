#pragma once
// Builds simple meshes on the CPU: boxes, spheres, cylinders and quads, alone or
// several into one mesh (each placed by a matrix, optionally coloured per vertex).
// Faces wind clockwise seen from outside; normals point out; uvs span each face.
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Color.h"
#include "platform/render/Mesh.h"

namespace engine {

class MeshBuilder {
 public:
  // A box centred on the origin.
  MeshBuilder& Box(const glm::vec3& size, const glm::mat4& place = glm::mat4(1.0f));
  // A UV sphere centred on the origin.
  MeshBuilder& Sphere(float radius, int segments = 24, int rings = 12, const glm::mat4& place = glm::mat4(1.0f));
  // A capped cylinder along y, centred on the origin.
  MeshBuilder& Cylinder(float radius, float height, int segments = 24, const glm::mat4& place = glm::mat4(1.0f));
  // A quad in the x-y plane facing -z (towards a camera that looks along +z),
  // centred on the origin. Rotate it by (90, 0, 0) to lie flat facing up.
  MeshBuilder& Quad(const glm::vec2& size, const glm::mat4& place = glm::mat4(1.0f));

  // The vertex colour of what is added next (white until set).
  MeshBuilder& WithColor(const Color& c) {
    color_ = c;
    return *this;
  }
  // Starts a new sub-mesh: what follows draws with the next material.
  MeshBuilder& NextSubMesh();

  std::shared_ptr<Mesh> Build() const;
  void BuildInto(Mesh& mesh) const;

  // One shape alone.
  static std::shared_ptr<Mesh> MakeBox(const glm::vec3& size = glm::vec3(1.0f));
  static std::shared_ptr<Mesh> MakeSphere(float radius = 0.5f, int segments = 24, int rings = 12);
  static std::shared_ptr<Mesh> MakeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  static std::shared_ptr<Mesh> MakeQuad(const glm::vec2& size = glm::vec2(1.0f));

 private:
  uint32_t AddVertex(const glm::mat4& place, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Four corners running clockwise seen from the front.
  void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<Color> colors_;
  std::vector<glm::vec2> uvs_;
  std::vector<uint32_t> indices_;
  std::vector<SubMesh> subMeshes_;
  Color color_ = Color::White();
};

}  // namespace engine
