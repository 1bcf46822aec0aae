#pragma once
// Image: a sprite (from an atlas) in the rectangle, tinted by its colour. Simple
// stretches the sprite over the rectangle (preserveAspect fits it inside instead);
// Sliced keeps the sprite's border at its pixel size (one canvas unit a sprite pixel)
// and stretches the middle; Filled shows the fraction fillAmount of it, cut
// horizontally or vertically from fillOrigin (0: left/bottom, 1: right/top) or swept
// round its centre (radial, clockwise from the top). Without a sprite it is a plain
// coloured rectangle.
//
// RawImage: a whole texture or what a camera renders into a render texture, with a UV
// rectangle.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/assets/Asset.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/ui/Graphic.h"

namespace engine {

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);

  void SetType(ImageType type);
  void SetFillMethod(FillMethod method);
  float fillAmount() const { return fillAmount_; }
  // Clamped to [0, 1].
  void SetFillAmount(float amount);

  glm::vec2 PreferredSize() override;

 protected:
  void Populate(UIGeometry& out, const UIRect& rect) override;
  void Awake() override;

 private:
  friend void RegisterUIComponents();
  static Task<void> BindSprite(Handle<Image> self, std::string reference);
  std::string spriteReference_;  // "<atlas>/<sprite>" from a template, bound at Awake
  std::shared_ptr<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int32_t fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
  bool preserveAspect_ = false;
};

class RawImage final : public Graphic {
 public:
  ~RawImage() override;
  void SetTexture(std::shared_ptr<RenderTexture> target);
  const std::shared_ptr<RenderTexture>& renderTexture() const { return texture_.target; }

  glm::vec2 PreferredSize() override;

 protected:
  void Populate(UIGeometry& out, const UIRect& rect) override;

 private:
  friend void RegisterUIComponents();
  UITexture texture_;
  // x, y, width, height in UV units.
  glm::vec4 uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
