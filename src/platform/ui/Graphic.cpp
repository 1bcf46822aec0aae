/*
 * Builds and caches the quads a UI component draws, and answers whether a point falls on it.
 * Geometry() compares the rectangle's size and pivot with those of the last build and calls the
 * subclass's Populate only when they differ or the graphic is dirty. Populate appends through
 * AddQuad, which groups neighbouring quads of one texture into runs over shared vertex and index
 * arrays. Raycast ignores that geometry and tests the rectangle's corners on the screen.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace engine {

void UIGeometry::AddQuad(const UITexture& texture, const glm::vec2& min, const glm::vec2& max,
                         const glm::vec2& uvMin, const glm::vec2& uvMax, const Color& color) {
  const UIVertex corners[4] = {
      {{min.x, min.y}, {uvMin.x, uvMin.y}, color},
      {{min.x, max.y}, {uvMin.x, uvMax.y}, color},
      {{max.x, max.y}, {uvMax.x, uvMax.y}, color},
      {{max.x, min.y}, {uvMax.x, uvMin.y}, color},
  };
  AddQuad(texture, corners);
}

void UIGeometry::AddQuad(const UITexture& texture, const UIVertex corners[4]) {
  // Only the last run can grow, so textures A, B, A make three runs and the quads keep the order
  // in which they were added.
  if (runs.empty() || !(runs.back().texture == texture)) {
    runs.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
  }
  // Read before the insert: with 8 vertices present, the new quad's indices start at 8.
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), corners, corners + 4);
  // Clockwise seen from the viewer: bottom-left, top-left, top-right, then the other half.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  runs.back().indexCount += 6;
}

void Graphic::Awake() {
  // Every graphic lays out in a rectangle; one made in code gets a default one.
  if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

const UIGeometry& Graphic::Geometry() {
  const RectTransform* rt = rectTransform();
  return Geometry(rt ? rt->rect() : UIRect{});
}

const UIGeometry& Graphic::Geometry(const UIRect& r) {
  // Recovers the pivot from the rectangle, whose minimum is -pivot * size: x = -50 with width 200
  // gives 0.25. An empty rectangle would divide by zero, so it counts as centred.
  const glm::vec2 pivot = r.width > 0.0f && r.height > 0.0f ? -r.min() / r.size() : glm::vec2(0.5f);
  if (dirty_ || r.size() != builtSize_ || pivot != builtPivot_) {
    geometry_.Clear();
    Populate(geometry_, r);
    builtSize_ = r.size();
    builtPivot_ = pivot;
    // Cleared after Populate, so a SetDirty made during the build does not cause another one.
    dirty_ = false;
    ++rebuilds_;
  }
  return geometry_;
}

void Graphic::SetNativeSize() {
  RectTransform* rt = rectTransform();
  const glm::vec2 size = PreferredSize();
  // Without a preferred size on both axes the rectangle stays as it is.
  if (!rt || size.x <= 0.0f || size.y <= 0.0f) return;
  rt->SetSize(size);
  SetDirty();
}

bool Graphic::Raycast(const glm::vec2& screenPoint) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return false;
  glm::vec2 c[4];
  rt->GetScreenCorners(c);
  // A point inside the (possibly turned) quad: on the same side of all four edges.
  float sign = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = c[i], b = c[(i + 1) % 4];
    // The cross product's sign tells on which side of the edge a to b the point lies.
    const float cross = (b.x - a.x) * (screenPoint.y - a.y) - (b.y - a.y) * (screenPoint.x - a.x);
    // A point exactly on an edge's line is decided by the other edges, so the border counts as
    // inside.
    if (cross == 0.0f) continue;
    if (sign == 0.0f) {
      sign = cross;
    } else if ((cross > 0.0f) != (sign > 0.0f)) {
      return false;
    }
  }
  // A rectangle of no size catches nothing.
  return sign != 0.0f && rt->rect().width > 0.0f && rt->rect().height > 0.0f;
}

}  // namespace engine
