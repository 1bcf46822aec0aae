#pragma once
// The earn popup's icon camera (on the scene's CameraIcon3D, beside its Camera): when
// it is created the camera is set to see only the objects of the named layer and to
// draw them into a render texture of its own, which the popup's picture shows. The
// clear colour, field of view and placement are the Camera's own, set in the template.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"

namespace game {

class IconCamera final : public engine::Component {
 public:
  // The layer the camera draws (see engine::LayerMask).
  std::string Layer = "Icon3D";
  // The render texture's size in pixels.
  glm::vec2 TextureSize{512.0f, 512.0f};

 protected:
  void Awake() override;
};

}  // namespace game
