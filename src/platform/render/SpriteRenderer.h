#pragma once
// A sprite (or a plain colour) on a quad in the world, in the object's x-y plane, or
// turned to face each camera when billboard is set. Its size comes from the sprite's
// rectangle at pixelsPerUnit pixels a unit, unless size is given; the sprite's pivot
// (a fraction of the rectangle from its bottom left) sits on the object's origin. The
// flips mirror it about the origin. Unlit; alpha-blended after the opaque surfaces when
// the colour's alpha is below 1 or the texture has see-through pixels. Tweens::Fade
// fades its colour.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/assets/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Tween.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class SpriteRenderer final : public Component, public CustomDrawable, public IColorAlpha {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  std::shared_ptr<Sprite> sprite;  // none: a plain colour
  Color color = Color::White();
  float pixelsPerUnit = 100.0f;
  glm::vec2 size{0.0f};  // world units; zero: from the sprite (1 x 1 without one)
  bool billboard = false;
  bool flipX = false;
  bool flipY = false;

  // The width and height drawn, before the object's scale.
  glm::vec2 drawSize() const;

  float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }

  bool PrepareDraw(CustomDraw& out) override;
  // The quad drawn last (for tests).
  const Mesh& mesh() const { return *mesh_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // What the quad was last built from; a change builds it again.
  struct Shape {
    const Sprite* sprite = nullptr;
    glm::vec4 rect{0.0f};
    glm::vec2 pivot{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 scale{0.0f};  // billboards carry the object's scale in their corners
    bool billboard = false;
    bool flipX = false;
    bool flipY = false;
    bool operator==(const Shape&) const = default;
  };
  bool TextureHasAlpha();

  std::shared_ptr<Mesh> mesh_;
  Material material_;
  Shape built_;
  bool everBuilt_ = false;
  std::weak_ptr<Texture2D> alphaChecked_;
  size_t alphaCheckedBytes_ = 0;
  bool textureHasAlpha_ = false;
};

}  // namespace engine
