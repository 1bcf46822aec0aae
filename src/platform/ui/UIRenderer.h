#pragma once
// Draws the canvases over the cameras' image: every canvas in order, each tree depth
// first in sibling order, every graphic's geometry placed on the screen and tinted,
// gathered into one vertex buffer and drawn in as few calls as the textures allow
// (consecutive graphics sampling the same texture share a call). Alpha-blended, no
// depth. The stats count its draw calls and triangles with the rest of the frame.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/Graphic.h"

namespace engine {

class Canvas;
class GlDevice;
class GlyphAtlas;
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
  const std::vector<Batch>& Batches() const { return batches_; }
  size_t VertexCount() const { return vertices_.size(); }

 private:
  struct Vertex {
    float x, y, u, v;
    uint32_t rgba;
  };
  void Walk(Transform& t, const glm::mat4& parentToCanvas, const UIRect& parentRect, float alpha, float scale);
  void Append(Graphic& g, const glm::mat4& toCanvas, const UIRect& rect, float alpha, float scale);
  uint32_t GlTexture(GlDevice& device, const UITexture& texture);

  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Batch> batches_;
  std::vector<uint32_t> names_;  // the batches' GL textures
  std::unordered_map<const GlyphAtlas*, uint64_t> glyphVersions_;
  std::vector<const GlyphAtlas*> staleAtlases_;

  struct Gl;
  std::unique_ptr<Gl> gl_;
};

}  // namespace engine
