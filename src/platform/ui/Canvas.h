#pragma once
// The root of a UI tree drawn over the cameras' image (screen space). A canvas has a
// size in canvas units: the screen's pixels divided by its scale factor, which its
// CanvasScaler (if any) works out from a reference resolution. Canvases draw in
// ascending sortingOrder (ties: the order they were made), each its tree depth first in
// sibling order, so later siblings draw over earlier ones and take touches first.
//
// CanvasGroup fades a whole subtree (alpha multiplies every graphic under it) and can
// make it ignore touches (blocksRaycasts) or stop its buttons (interactable).
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Tween.h"

namespace engine {

class Canvas final : public Component {
 public:
  int32_t sortingOrder = 0;

  // Canvas units per screen pixel inverted: screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas's size in canvas units.
  glm::vec2 size() const;

  // Every enabled canvas on an active object, in drawing order (bottom first).
  static const std::vector<Canvas*>& All();
  // The canvas a transform belongs to (the nearest one above it, itself included).
  static Canvas* Of(const Transform& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  uint64_t order_ = 0;
};

// Scales its canvas with the screen: the canvas is referenceResolution in size when
// the screen has that size; otherwise the factor follows the width (match 0), the height
// (match 1) or a blend in log space between them.
class CanvasScaler final : public Component {
 public:
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;

  float ScaleFactorFor(int screenWidth, int screenHeight) const;
};

class CanvasGroup final : public Component, public IColorAlpha {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

}  // namespace engine
