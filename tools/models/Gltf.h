#pragma once
// A glTF 2.0 document in memory (nodes, meshes, materials, animations) and its binary
// (.glb) form. Meshes are flat shaded: every face has its own vertices and normal, which
// is the low-poly look of the game. Output is deterministic: the same document gives
// the same bytes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Math.h"

namespace tools {

struct Bounds {
  Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};

  void Add(const Vec3& p);
  Vec3 Centre() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
};

// One primitive's triangles.
struct MeshBuilder {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<uint32_t> indices;

  void Tri(const Vec3& a, const Vec3& b, const Vec3& c);
  // Counter-clockwise seen from the front; shares the four corners when flat.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
  // A convex polygon, counter-clockwise seen from the front.
  void Poly(const std::vector<Vec3>& points);
  size_t Triangles() const { return indices.size() / 3; }
};

// The primitives of one mesh, keyed by material index.
using MeshParts = std::map<int, MeshBuilder>;

// Cuts mesh parts into pieces along z, so that each piece can be culled on its own
// bounds: piece i takes the faces (triangles joined by shared corners) whose centre lies
// in [i * length, (i + 1) * length) and that reach no further than `slack` past either
// end; the faces that do (or lie before the first piece or past the last) go to one
// more piece, the last of the list (count + 1 in all). Faces keep their corners and
// their order within each material, and every face goes to exactly one piece.
std::vector<MeshParts> SplitAlongZ(const MeshParts& parts, float length, int count, float slack);

// Picks a face's material from its centre and normal (in the mesh's space).
using Painter = std::function<int(const Vec3& centre, const Vec3& normal)>;

// Face flags for Pen::Hexa and Pen::Box: faces to leave out.
enum Face : uint32_t {
  kTop = 1,
  kBottom = 2,
  kFront = 4,   // +z
  kBack = 8,    // -z
  kRight = 16,  // +x
  kLeft = 32,   // -x
};

// Draws shapes into mesh parts under a placement. Copies are cheap; the derived pens
// (At, Turned, ...) compose their placement onto this one's.
class Pen {
 public:
  Pen(MeshParts& parts, int material) : parts_(&parts), material_(material) {}

  Pen At(const Vec3& t) const { return Placed(Affine::Translate(t)); }
  Pen Turned(const Quat& q) const { return Placed(Affine::Rotation(q)); }
  Pen Scaled(const Vec3& s) const { return Placed(Affine::Scale(s)); }
  Pen Placed(const Affine& a) const;
  Pen With(int material) const;
  Pen Painted(Painter painter) const;

  void Tri(const Vec3& a, const Vec3& b, const Vec3& c) const;
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) const;
  void Poly(std::vector<Vec3> points) const;

  // A rectangle centred at c facing along n, w wide and h high (h along up).
  void Rect(const Vec3& c, const Vec3& n, float w, float h, const Vec3& up = {0, 1, 0}) const;
  // A flat rectangle facing +y at height y.
  void Top(float x0, float z0, float x1, float z1, float y) const;

  // Eight corners: bottom ring (-x-z, +x-z, +x+z, -x+z), then the top ring in the same order.
  void Hexa(const Vec3 (&c)[8], uint32_t skip = 0) const;
  // A box centred on the origin.
  void Box(const Vec3& size, uint32_t skip = 0) const;
  void BoxFromTo(const Vec3& lo, const Vec3& hi, uint32_t skip = 0) const;
  // A box from y = 0 to h whose top is (topX, topZ) wide, shifted by topShift.
  void Taper(const Vec3& bottomSize, float topX, float topZ, const Vec3& topShift = {}, uint32_t skip = 0) const;
  // An n-sided prism along +y from 0 to h; r1 = 0 makes a cone.
  void Prism(int sides, float r0, float r1, float h, float phaseDeg = 0, bool caps = true) const;
  void Sphere(int lon, int lat, const Vec3& radii) const;
  void Ico(float radius) const;
  // Rings of equal size swept into a tube; each ring runs counter-clockwise about the
  // direction of travel. Open rings make a sheet.
  void Loft(const std::vector<std::vector<Vec3>>& rings, bool closed, bool capStart, bool capEnd) const;
  // A round tube through points; radii per point; ring frames keep `side` as the first axis.
  void Tube(const std::vector<Vec3>& points, const std::vector<float>& radii, int sides, const Vec3& side,
            bool caps = true) const;
  // A closed round tube through a loop of points (the last joins the first).
  void Loop(const std::vector<Vec3>& points, float radius, int sides, const Vec3& side) const;
  // A flat star or disc (points = 0) lying in the x-z plane, from y = 0 to thickness.
  void Star(int points, float outer, float inner, float thickness) const;
  // A single-sided grid patch: f(u, v) for u, v in [0, 1].
  void Sheet(int nu, int nv, const std::function<Vec3(float u, float v)>& f) const;

 private:
  MeshBuilder& Target(const Vec3& centre, const Vec3& normal) const;
  MeshParts* parts_;
  int material_;
  Affine xf_;
  std::shared_ptr<const Painter> painter_;
};

struct Material {
  std::string name;
  Color base;
  float metallic = 0.0f;
  float roughness = 0.8f;
  Vec3 emissive{};
  bool doubleSided = false;
  bool unlit = false;  // KHR_materials_unlit: lamps and lights, shown at full colour
  // Lies flat on a larger surface of its model, a hair in front of it and inside its
  // outline (paint, panes, doors, paths): where the model is all one colour (wholly in
  // the fog) it hides nothing and shows nothing, so the renderer leaves it out there.
  // (Seen edge-on from far away, the hair can carry its edge a pixel past the surface's.)
  bool onSurface = false;
};

struct Node {
  std::string name;
  Vec3 translation{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  int mesh = -1;
  std::vector<int> children;
  nlohmann::json extras;
  int parent = -1;

  Affine Local() const { return Affine::Trs(translation, rotation, scale); }
};

struct Mesh {
  std::string name;
  MeshParts parts;
};

enum class Path { Translation, Rotation, Scale };

struct Track {
  int node = 0;
  Path path = Path::Translation;
  std::vector<float> times;
  std::vector<float> values;  // 3 (translation, scale) or 4 (rotation x, y, z, w) per key
};

struct Animation {
  std::string name;
  std::vector<Track> tracks;

  // Keys evenly spaced over the duration, phase 0 .. 1 inclusive.
  void Sample(int node, float duration, int keys, const std::function<Vec3(float phase)>& f, Path path);
  void SampleRotation(int node, float duration, int keys, const std::function<Quat(float phase)>& f);
};

class Document {
 public:
  // Materials are shared by name within the document.
  int AddMaterial(const Material& m);
  int AddMaterial(const std::string& name, uint32_t srgb, float roughness = 0.8f);
  // A node under parent (-1: a root of the scene).
  int AddNode(const std::string& name, int parent = -1, const Vec3& translation = {}, const Quat& rotation = {},
              const Vec3& scale = {1, 1, 1});
  // Gives the node a mesh (named after it) from the non-empty parts.
  void SetMesh(int node, MeshParts parts);
  Animation& AddAnimation(const std::string& name);

  Node& node(int i) { return nodes_[static_cast<size_t>(i)]; }
  const Node& node(int i) const { return nodes_[static_cast<size_t>(i)]; }
  const std::vector<Material>& materials() const { return materials_; }

  // The node's placement in the scene (through its parents).
  Affine World(int node) const;
  // The first node of the name, or -1.
  int Find(const std::string& name) const;
  // The names from the node's scene root down to the node, joined by '/'.
  std::string PathOf(int node) const;
  // Bounds of every mesh vertex in the scene, under an extra placement.
  Bounds SceneBounds(const Affine& extra = {}) const;
  size_t Triangles() const;

  // Moves every root under a new root node, turned, scaled and moved so that the scene
  // is centred on the origin and its largest side is 1.
  void FitToUnitCube(const std::string& rootName, const Quat& turn);
  void DropAnimations() { animations_.clear(); }

  std::vector<uint8_t> Glb() const;

 private:
  std::vector<Material> materials_;
  std::vector<Mesh> meshes_;
  std::vector<Node> nodes_;
  std::vector<int> roots_;
  std::vector<Animation> animations_;
};

}  // namespace tools
