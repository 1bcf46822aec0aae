#pragma once
// Something a canvas draws: a UI object's picture made of textured, coloured quads in
// its rectangle's space. A graphic builds its geometry only when something it depends
// on changed (SetDirty), so a still HUD costs no rebuilding; the UI renderer places
// the geometry on the screen each frame and tints it with the graphic's colour times
// the alpha of the canvas groups above it.
//
// raycastTarget: the graphic catches touches inside its rectangle (Image, Text and
// RawImage catch them by default); a touch goes to the topmost target (see EventSystem.h).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Tween.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class RenderTexture;
class Texture2D;

struct UIVertex {
  glm::vec2 position{0.0f};  // in the rectangle's space (pivot at the origin)
  glm::vec2 uv{0.0f};
  Color color = Color::White();  // times the graphic's colour at draw time
};

// The texture a run of triangles samples: an image, or a camera's render texture.
struct UITexture {
  std::shared_ptr<Texture2D> texture;      // null with no target: plain white
  std::shared_ptr<RenderTexture> target;  // wins over texture when set
  bool operator==(const UITexture& o) const { return texture == o.texture && target == o.target; }
};

struct UIGeometry {
  struct Run {
    UITexture texture;
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
  };
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Run> runs;

  void Clear() {
    vertices.clear();
    indices.clear();
    runs.clear();
  }
  // Adds a quad (corners bottom-left, top-left, top-right, bottom-right) sampling the
  // texture; consecutive quads of one texture share a run.
  void AddQuad(const UITexture& texture, const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin,
               const glm::vec2& uvMax, const Color& color = Color::White());
  void AddQuad(const UITexture& texture, const UIVertex corners[4]);
};

class Graphic : public Component, public IColorAlpha {
 public:
  Color color = Color::White();
  // Multiplies the colour at draw time; buttons show their state through it, so a
  // colour set by the game is never overwritten.
  Color tint = Color::White();
  bool raycastTarget = true;

  float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }

  RectTransform* rectTransform() const;

  // The geometry to draw, rebuilt first when dirty or when the rectangle's size changed.
  const UIGeometry& Geometry();
  // The same for a rectangle already worked out (the renderer's walk knows it).
  const UIGeometry& Geometry(const UIRect& rect);
  // Makes the next draw rebuild the geometry (after changing a field that shapes it).
  void SetDirty() { dirty_ = true; }
  // How many times the geometry was built (for tests and the developer readouts).
  int RebuildCount() const { return rebuilds_; }

  // The size the graphic would like (a sprite's pixels, a text's extent); (0, 0) when
  // it has none.
  virtual glm::vec2 PreferredSize() { return glm::vec2(0.0f); }
  // Sets the rectangle to the preferred size.
  void SetNativeSize();

  // Whether a canvas point (screen pixels from the bottom-left) falls on the graphic.
  // The default is its rectangle; images may refine it.
  virtual bool Raycast(const glm::vec2& screenPoint) const;

  // Called by the renderer before Geometry, with screen pixels per canvas unit (text
  // picks its glyph size by it).
  virtual void PrepareForScale(float /*scaleFactor*/) {}

 protected:
  // Fills geometry for a rectangle (own space) of the given size.
  virtual void Populate(UIGeometry& out, const UIRect& rect) = 0;
  void Awake() override;

 private:
  UIGeometry geometry_;
  glm::vec2 builtSize_{-1.0f};
  glm::vec2 builtPivot_{-1.0f};
  bool dirty_ = true;
  int rebuilds_ = 0;
};

}  // namespace engine
