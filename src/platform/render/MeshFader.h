#pragma once
// Fades the 3D meshes under its object, as a whole or only the materials it names:
// a wall that should clear out of the camera's way, for instance. It is a faded
// component (IColorAlpha), so Tweens::Fade and the Animator's alpha drive it.
//
//   {"type": "MeshFader", "materials": ["WallBlue", "Trim"]}
//
// Below alpha 1 each matching sub-mesh draws with its own blended copy of its material
// (the colour's alpha scaled), depth first, so a faded model shows its front surface
// only and never the faces it hides when solid; at alpha 0 it draws nothing; at 1 the
// renderers get their shared materials back, so the faded-in look costs nothing. The
// renderers are gathered at the first change. A tint colours the faded copies.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace engine {

class Material;
class MeshRenderer;

class MeshFader final : public Component, public IColorAlpha {
 public:
  // Names of the materials to fade; empty: every material.
  std::vector<std::string> materials;
  // The faded copies' colour moves towards the tint's colour by the tint's alpha (read
  // at each SetAlpha below 1); clear leaves them their own colour.
  Color tint = Color::Clear();

  float GetAlpha() const override { return alpha_; }
  void SetAlpha(float alpha) override;

  // The sub-meshes it fades (gathered at the first change).
  size_t FadedCount() const { return slots_.size(); }

 private:
  struct Slot {
    Handle<MeshRenderer> renderer;
    size_t index = 0;
    std::shared_ptr<Material> original;
    std::shared_ptr<Material> faded;
  };
  void Gather();

  std::vector<Slot> slots_;
  bool gathered_ = false;
  float alpha_ = 1.0f;
};

}  // namespace engine
