#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

struct CanvasList {
  std::vector<Canvas*> live;     // enabled and active
  std::vector<Canvas*> ordered;  // live, in drawing order
  bool dirty = false;
  uint64_t made = 0;
};
CanvasList& Canvases() {
  static CanvasList list;
  return list;
}

}  // namespace

void Canvas::Awake() { order_ = ++Canvases().made; }

void Canvas::OnEnable() {
  CanvasList& list = Canvases();
  if (std::find(list.live.begin(), list.live.end(), this) == list.live.end()) list.live.push_back(this);
  list.dirty = true;
}

void Canvas::OnDisable() {
  CanvasList& list = Canvases();
  std::erase(list.live, this);
  list.dirty = true;
}

void Canvas::OnDestroy() { OnDisable(); }

const std::vector<Canvas*>& Canvas::All() {
  CanvasList& list = Canvases();
  // The order is cheap to rebuild and a sorting order may change at any time.
  list.ordered = list.live;
  // order_ is unique, so a plain sort gives one order (and, unlike a stable sort,
  // needs no buffer: this runs every frame).
  std::sort(list.ordered.begin(), list.ordered.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->order_ < b->order_;
  });
  list.dirty = false;
  return list.ordered;
}

Canvas* Canvas::Of(const Transform& t) {
  for (const Transform* at = &t; at; at = at->parent()) {
    if (Canvas* c = at->gameObject().GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

float Canvas::scaleFactor() const {
  if (!Engine::HasCurrent()) return 1.0f;
  const Engine& engine = Engine::Current();
  if (const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>()) {
    return scaler->ScaleFactorFor(engine.ScreenWidth(), engine.ScreenHeight());
  }
  return 1.0f;
}

glm::vec2 Canvas::size() const {
  if (!Engine::HasCurrent()) return glm::vec2(0.0f);
  const Engine& engine = Engine::Current();
  return glm::vec2(static_cast<float>(engine.ScreenWidth()), static_cast<float>(engine.ScreenHeight())) /
         scaleFactor();
}

float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight) const {
  if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
    return 1.0f;
  // A blend in log space: halfway between a width and a height match of 2x and 0.5x is 1x.
  const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
