#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle (the canvas's
// for a canvas root's children). Anchors are fractions of the parent's rectangle; with
// both anchors at one point the size is sizeDelta, with them apart the rectangle
// stretches with the parent and sizeDelta is added to the anchors' span. The pivot is
// the point of the rectangle (as fractions of it) that sits at the anchors' reference
// point plus anchoredPosition, and the point it scales and turns about.
//
// The object's Transform carries the rest: its local scale and local rotation (about z)
// apply to the rectangle, and its local position is kept equal to the pivot's place
// relative to the parent's pivot, in canvas units. Both ways of placing an element
// work: set anchoredPosition (the layout then keeps it when the parent's size
// changes), or set the Transform's local position (or tween it), which the next layout
// turns back into an anchored position.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;

struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  // The pivot's offset from the anchors' reference point, canvas units. Setting the
  // Transform's local position changes it at the next Sync.
  glm::vec2 anchoredPosition{0.0f};

  // The rectangle in its own space: the pivot at (0, 0), canvas units before scale.
  UIRect rect() const;
  // Size of the rectangle (the anchors' span of the parent plus sizeDelta).
  glm::vec2 size() const { return rect().size(); }
  // Makes the rectangle this size, whatever the anchors (changes sizeDelta).
  void SetSize(const glm::vec2& size);

  // The rectangle of the parent (the canvas's for a root) in the parent's own space;
  // a rect of size 0 when there is neither.
  UIRect ParentRect() const;

  // From this rectangle's space to the canvas's (canvas units, origin at the canvas's
  // bottom-left), and the four corners there (bottom-left, top-left, top-right,
  // bottom-right).
  glm::mat4 LocalToCanvas() const;
  void GetCanvasCorners(glm::vec2 corners[4]) const;
  // The corners on the screen in pixels (origin bottom-left, as input positions).
  void GetScreenCorners(glm::vec2 corners[4]) const;

  // Brings the Transform's local position and the anchored position into agreement
  // (see the file comment): a local position changed since the last Sync becomes the
  // anchored position; then the local position is set from the anchored one. The UI
  // layout syncs every rectangle of a canvas, parents first, before touches and drawing.
  void Sync();
  // The same when the parent's rectangle is known (the layout walks parents first).
  void Sync(const UIRect& parentRect);
  // The rectangle for a parent's rectangle (the layout and the UI renderer pass it down).
  UIRect RectIn(const UIRect& parentRect) const;

  // The object's UI components, looked up again only when its components change.
  struct Parts {
    static constexpr int kMaxGraphics = 4;
    Graphic* graphics[kMaxGraphics] = {};
    int graphicCount = 0;
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
  };
  const Parts& parts() const;

 protected:
  void Awake() override;

 private:
  mutable Parts parts_;
  mutable uint32_t partsVersion_ = UINT32_MAX;
  glm::vec2 written_{0.0f};  // the local position xy the last Sync wrote
  bool synced_ = false;
};

}  // namespace engine
