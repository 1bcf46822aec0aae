#pragma once
// Draws the canvases over the cameras' image: every canvas in order, each tree depth
// first in sibling order, every graphic's geometry placed on the screen and tinted,
// gathered into one vertex buffer and drawn in as few calls as the textures allow
// (consecutive graphics sampling the same texture share a call). Alpha-blended, no
// depth. The stats count its draw calls and triangles with the rest of the frame.
//
// Nothing that cannot show is drawn: a graphic whose every vertex ends at alpha 0 (its
// colour, tint, the canvas groups above it), one wholly off the screen, and one wholly
// under an opaque graphic drawn after it. Opaque means alpha 1 at every pixel it fills:
// an axis-aligned quad of opaque colour whose texels (with the filter's reach) all
// have alpha 255. A single quad of plain colour that an opaque graphic drawn after it
// partly covers is drawn without the covered part (a dim layer under a popup's panel).
// The picture is the same either way.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/ui/Graphic.h"

namespace engine {

class Canvas;
class GlDevice;
class RenderTexture;
struct RenderStats;
class Transform;

class UIRenderer {
 public:
  UIRenderer();
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  // Builds the frame's UI batch (no GL); Draw calls it.
  void Build(int screenWidth, int screenHeight);
  void Draw(int screenWidth, int screenHeight, RenderStats& stats);

  // What the last Build gathered (for tests and benchmarks).
  struct Batch {
    UITexture texture;
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
  };
  // Screen pixels from the bottom left, texture coordinates, colour as RGBA bytes.
  struct Vertex {
    float x, y, u, v;
    uint32_t rgba;
  };
  const std::vector<Batch>& Batches() const { return batches_; }
  size_t VertexCount() const { return vertices_.size(); }
  const std::vector<Vertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }

  // What the last Build drew and left out, and how many pixels its triangles cover.
  struct Stats {
    int drawn = 0;        // graphics drawn
    int transparent = 0;  // left out: alpha 0 everywhere
    int offScreen = 0;    // left out: wholly outside the screen
    int hidden = 0;       // left out: wholly under an opaque graphic drawn after them
    int trimmed = 0;      // drawn without the part an opaque graphic drawn after them covers
    int64_t pixels = 0;   // the drawn triangles' area on the screen
    int64_t screenPixels = 0;
  };
  const Stats& LastStats() const { return stats_; }
  // The graphics the last Build drew, in drawing order.
  const std::vector<const Graphic*>& Drawn() const { return drawn_; }

  // Whether the UI as it stands now shows what a camera draws into the target; true for
  // a target that no UI image has as its picture (see RenderTexture::uiPictures).
  bool Shows(const RenderTexture& target, int screenWidth, int screenHeight);

 private:
  struct Culling;
  void Walk(Transform& t, const glm::mat4& parentToCanvas, const UIRect& parentRect, float alpha, float scale);
  void Cull(int screenWidth, int screenHeight);
  void Emit();
  uint32_t GlTexture(GlDevice& device, const UITexture& texture);

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Batch> batches_;
  std::vector<uint32_t> names_;  // the batches' GL textures
  std::vector<const Graphic*> drawn_;
  Stats stats_;
  std::unique_ptr<Culling> cull_;

  struct Gl;
  std::unique_ptr<Gl> gl_;
};

}  // namespace engine
