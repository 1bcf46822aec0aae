#pragma once
// How a surface looks: a base colour (times the vertex colour and the texture, if
// any), lit by the scene's light or unlit, opaque or alpha-blended (drawn after the
// opaque ones, back to front), culled on its back side or double-sided, and whether its
// vertices face the camera. A blended material with depthPrepass writes its object's depth
// before its colour, so a fading solid shows only its front-most surface, not the faces
// behind it. A material on a surface marks geometry laid flat on another surface of its
// model (paint, panes, paths): where that model is wholly in the fog, all one colour, it
// changes no pixel and is not drawn.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"

namespace engine {

// Where the vertex shader puts a mesh's vertices, for geometry that turns to each camera
// (particles, sprites, lines): where the mesh says, or around each vertex's point.
enum class VertexFacing : uint8_t {
  None,
  // A corner of a camera-facing quad: the normal's x and y are the corner's offset from
  // the point along the camera's right and up, in world units.
  Billboard,
  // An edge of a ribbon turned towards the camera: the normal runs along the line and is
  // as long as half the ribbon's width; uv y is 0 on one edge and 1 on the other.
  Ribbon,
};

class Material final : public Asset {
 public:
  Material();
  explicit Material(const Color& c) : Material() { color = c; }
  // A copy is a new material (its own id), for per-object changes.
  Material(const Material& other);
  Material& operator=(const Material& other);

  Color color = Color::White();
  // RGBA; uploaded the first time a draw uses it.
  std::shared_ptr<Texture2D> mainTexture;
  bool unlit = false;
  bool transparent = false;
  bool doubleSided = false;
  bool depthPrepass = false;
  bool onSurface = false;
  VertexFacing facing = VertexFacing::None;

  // Distinct per material; the opaque draws are grouped by it.
  uint32_t Id() const { return id_; }

  // White and lit: what a renderer without a material draws with.
  static const std::shared_ptr<Material>& Default();

 private:
  uint32_t id_;
};

}  // namespace engine
