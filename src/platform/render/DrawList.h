#pragma once
// One frame's drawing, worked out on the CPU without GL: the camera passes in the order
// they draw, and for each the visible sub-meshes (layer mask and frustum culled),
// opaque ones grouped by material then mesh, then transparent ones back to front (a
// blended material of alpha 0 is left out).
// Besides mesh renderers it draws custom drawables (particles, sprites, lines), each
// one mesh of its own making with one material. The GL device submits it; tests and
// benchmarks read it directly.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class RenderTexture;

// What a custom drawable draws this frame: one mesh, whole, with one material.
struct CustomDraw {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  Bounds worldBounds;  // what the cameras cull
  int layer = 0;
};

// Something other than a mesh renderer that draws (particles, sprites, lines): while it
// is in the render registry, the draw list asks it once a frame, before any camera, to
// bring its mesh up to date. Geometry that turns to each camera does so in the vertex
// shader (Material::facing), so one mesh serves every camera.
class CustomDrawable {
 public:
  // False draws nothing this frame.
  virtual bool PrepareDraw(CustomDraw& out) = 0;

 protected:
  CustomDrawable() = default;
  ~CustomDrawable() = default;

 private:
  friend class RenderRegistry;
  int32_t customIndex_ = -1;
};

// A renderer or custom drawable placed in the world this frame (shared by every camera
// that sees it).
struct DrawObject {
  const MeshRenderer* renderer = nullptr;  // null for a custom drawable
  const CustomDrawable* custom = nullptr;
  glm::mat4 model{1.0f};
  Bounds worldBounds;
  bool mirrored = false;  // a negative scale turns its triangles' winding over
  int layer = 0;
  // A custom drawable's mesh and material.
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  uint32_t object = 0;  // index into DrawList::objects
  uint32_t subMesh = 0;
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
  float distanceSq = 0.0f;  // from the camera to the bounds centre
};

struct CameraPass {
  const Camera* camera = nullptr;   // null: the sky alone, seen level (no camera drew to the screen)
  RenderTexture* target = nullptr;  // null: the screen
  int width = 0;
  int height = 0;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 position{0.0f};
  CameraClearFlags clear = CameraClearFlags::Sky;
  Color background;
  // Ranges of DrawList::items.
  uint32_t opaqueBegin = 0;
  uint32_t opaqueEnd = 0;
  uint32_t transparentBegin = 0;
  uint32_t transparentEnd = 0;
};

struct DrawList {
  std::vector<CameraPass> passes;
  std::vector<DrawItem> items;
  std::vector<DrawObject> objects;
  // What submitting it costs: a draw call per item and per sky.
  int drawCalls = 0;
  int64_t triangles = 0;
};

// Keeps its buffers from frame to frame, so a steady scene builds without allocating.
class DrawListBuilder {
 public:
  // Cameras and renderers that are not active and enabled are left out. Screen size in
  // pixels (for cameras without a render target).
  const DrawList& Build(std::span<Camera* const> cameras, std::span<MeshRenderer* const> renderers, int screenWidth,
                        int screenHeight, std::span<CustomDrawable* const> custom = {});
  const DrawList& List() const { return list_; }

 private:
  void AddPass(const Camera* camera, int screenWidth, int screenHeight);

  DrawList list_;
  std::vector<const Camera*> order_;
  std::vector<DrawItem> transparent_;
};

}  // namespace engine
