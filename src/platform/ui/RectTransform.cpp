/*
 * Turns anchors, pivot and sizeDelta into a rectangle, keeps it in step with the object's
 * Transform, and maps it to canvas and screen space. Sizes flow down from the canvas: a rectangle
 * without one asks its parent, while RectIn and Sync also take a parent rectangle already known
 * and so skip that climb. Corners go the other way, through each ancestor's matrix up to the
 * canvas, then times its scale factor. The component lookups behind this are cached per object in
 * parts().
 */
#include "platform/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace engine {
namespace {

RectTransform* RectOf(const Transform* t) { return t ? t->gameObject().GetComponent<RectTransform>() : nullptr; }

// The placement of a rectangle relative to its parent's pivot: position, turn, scale.
glm::mat4 LocalMatrix(const Transform& t) {
  // The position's z is dropped, so depth does not move the rectangle. A point is scaled first,
  // then turned, then moved, all about the pivot.
  const glm::vec3& p = t.localPosition();
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y, 0.0f));
  m *= glm::mat4_cast(t.localRotation());
  return glm::scale(m, t.localScale());
}

}  // namespace

void RectTransform::Awake() { Sync(); }

UIRect RectTransform::rect() const {
  // On a canvas root the canvas decides the size; the anchors and sizeDelta are not used.
  if (const Canvas* canvas = parts().canvas) {
    const glm::vec2 size = canvas->size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  return RectIn(ParentRect());
}

UIRect RectTransform::RectIn(const UIRect& parentRect) const {
  glm::vec2 size;
  if (const Canvas* canvas = parts().canvas) {
    size = canvas->size();
  } else {
    // Anchors 0 and 1 in a parent 800 wide with sizeDelta -20 give 780; equal anchors leave just
    // sizeDelta.
    size = (anchorMax - anchorMin) * parentRect.size() + sizeDelta;
  }
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

const RectTransform::Parts& RectTransform::parts() const {
  const GameObject& go = gameObject();
  // The cached pointers are not owned; they hold only while the object's component version is
  // unchanged.
  if (partsVersion_ != go.ComponentVersion()) {
    parts_ = {};
    for (const auto& c : go.Components()) {
      Component* raw = c.get();
      if (auto* g = dynamic_cast<Graphic*>(raw)) {
        // Graphics past kMaxGraphics are left out of the list; for groups and canvases the first
        // one found is kept.
        if (parts_.graphicCount < Parts::kMaxGraphics) parts_.graphics[parts_.graphicCount++] = g;
      } else if (auto* group = dynamic_cast<CanvasGroup*>(raw)) {
        if (!parts_.group) parts_.group = group;
      } else if (auto* canvas = dynamic_cast<Canvas*>(raw)) {
        if (!parts_.canvas) parts_.canvas = canvas;
      }
    }
    partsVersion_ = go.ComponentVersion();
  }
  return parts_;
}

void RectTransform::SetSize(const glm::vec2& size) {
  // RectIn solved for sizeDelta: 250 wanted with anchors spanning a 300 wide parent stores -50.
  sizeDelta = size - (anchorMax - anchorMin) * ParentRect().size();
}

UIRect RectTransform::ParentRect() const {
  if (const RectTransform* parent = RectOf(transform().parent())) return parent->rect();
  return {};
}

void RectTransform::Sync() {
  if (parts().canvas) return;  // a canvas root stays where it is
  Sync(ParentRect());
}

void RectTransform::Sync(const UIRect& parent) {
  if (parts().canvas) return;
  Transform& t = transform();
  const glm::vec3 local = t.localPosition();
  // The pivot picks a point between the two anchors: anchors 0 and 1 with pivot 0.5 in a parent
  // from -400 to 400 give 0.
  const glm::vec2 reference = parent.min() + (anchorMin + (anchorMax - anchorMin) * pivot) * parent.size();
  // A position that differs from the last one written was moved from outside, so it becomes the
  // anchored position. On the first Sync nothing has been written yet, and anchoredPosition wins
  // over the Transform.
  if (synced_ && glm::vec2(local) != written_) anchoredPosition = glm::vec2(local) - reference;
  synced_ = true;
  const glm::vec2 want = reference + anchoredPosition;
  // Writes only on a real change, and keeps the Transform's own z.
  if (glm::vec2(local) != want) t.SetLocalPosition(glm::vec3(want, local.z));
  written_ = want;
}

glm::mat4 RectTransform::LocalToCanvas() const {
  // Up to the canvas root, whose own space has its pivot at the canvas's pivot point.
  glm::mat4 m(1.0f);
  const Transform* t = &transform();
  while (t) {
    const Canvas* canvas = t->gameObject().GetComponent<Canvas>();
    if (canvas) {
      const RectTransform* root = RectOf(t);
      const glm::vec2 size = canvas->size();
      const glm::vec2 pivot = root ? root->pivot : glm::vec2(0.5f);
      // Moves the origin from the root's pivot to the bottom-left: 960 to the right for a canvas
      // 1920 wide with pivot 0.5. The canvas object's own position, turn and scale are left out.
      return glm::translate(glm::mat4(1.0f), glm::vec3(pivot * size, 0.0f)) * m;
    }
    m = LocalMatrix(*t) * m;
    t = t->parent();
  }
  // With no canvas above, the result is in the space outside the topmost ancestor.
  return m;
}

void RectTransform::GetCanvasCorners(glm::vec2 corners[4]) const {
  const UIRect r = rect();
  const glm::mat4 m = LocalToCanvas();
  const glm::vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(m * glm::vec4(local[i], 0.0f, 1.0f));
}

void RectTransform::GetScreenCorners(glm::vec2 corners[4]) const {
  GetCanvasCorners(corners);
  const Canvas* canvas = Canvas::Of(transform());
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  for (int i = 0; i < 4; ++i) corners[i] *= scale;
}

}  // namespace engine
