#pragma once
// 3D models from glTF 2.0 files (.glb, or .gltf with embedded or neighbouring
// buffers): the node tree, the meshes with their materials, and the animations as
// clips. Loading reads only bytes and makes CPU-side meshes and materials, so it runs
// on the asset store's worker thread; building objects from a model is main-thread work.
//
// Frames: glTF files are normally right-handed, but our model generator writes them
// directly in the game's left-handed frame (x right, y up, z forward), so positions,
// normals, rotations and keys are taken as they are, with no axis flip. Triangles keep
// their index order: the generator winds them so that (b - a) x (c - a) points out of
// the surface, which is the front side of the engine's own meshes too.
//
// Colours: glTF colours (baseColorFactor, COLOR_0) are linear; the renderer works with
// display (sRGB) colours, so they are converted on import. Alpha stays as it is.
//
// What is read: node names, parents and local TRS (or a matrix, decomposed), node
// "extras" as JSON text; per primitive (triangles, strips or fans) POSITION, NORMAL
// (made from the triangles when missing), COLOR_0, TEXCOORD_0 and the indices; per
// material baseColorFactor, alphaMode BLEND (transparent), doubleSided and
// KHR_materials_unlit; animation channels on translation, rotation and scale with
// LINEAR or STEP keys (CUBICSPLINE keys are played as LINEAR through their values).
// Images, textures, skins, cameras, morph targets and point or line primitives are
// left out. A .glb's container is checked before tinygltf reads it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class GameObject;
class Transform;

struct ModelNode {
  std::string name;
  int parent = -1;  // -1: a root of the model
  std::vector<int> children;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  int mesh = -1;       // into meshes
  std::string extras;  // the node's "extras" as JSON text; "" when it has none
};

// One glTF mesh: a sub-mesh per primitive, and the material of each.
struct ModelMesh {
  std::string name;
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
};

class ModelAsset final : public Asset {
 public:
  // Reads a .glb or .gltf from its bytes; path names the file in errors and is where
  // external buffers are looked for. Null with the reason ("Dog.glb: ...") on failure.
  static std::shared_ptr<ModelAsset> Load(std::string_view bytes, const std::string& path, std::string& error);
  static std::shared_ptr<ModelAsset> LoadFile(const std::string& path, std::string& error);

  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // the nodes of the file's scene, in order
  std::vector<ModelMesh> meshes;
  std::vector<std::shared_ptr<Material>> materials;  // as in the file
  // Channels target their node by its path from the model's root object ("corgi/Body").
  std::vector<std::shared_ptr<const AnimationClip>> clips;

  // The node's path of names from the object the model is built under.
  std::string NodePath(int node) const;
  size_t TriangleCount() const;
  // Null when the model has no animation of that name.
  std::shared_ptr<const AnimationClip> FindClip(std::string_view clipName) const;

  // A new object named after the model under the parent (null: a root of the active
  // scene), holding the model's tree; see BuildUnder.
  GameObject* Instantiate(Transform* parent = nullptr) const;
  // Makes the model's node tree under the object: one object per node with its name
  // and local placement, a MeshRenderer sharing the mesh and materials where a node has
  // a mesh. When the model has animations, the object gets an Animator (or uses the
  // one it has) with a looping state per animation, named after it; an Animator made
  // here has the first animation as its default state. Every Awake runs once the
  // whole tree is built.
  void BuildUnder(GameObject& root) const;
};

}  // namespace engine
