#pragma once
// The light, fog and sky of a scene, set in the scene file and applied to the renderer
// whenever the object is enabled. The defaults are the renderer's.
#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/RenderSettings.h"

namespace engine {

class SceneLighting final : public Component {
 public:
  glm::vec3 lightDirection = RenderSettings{}.lightDirection;
  Color lightColor = RenderSettings{}.lightColor;
  float lightIntensity = RenderSettings{}.lightIntensity;
  Color ambientLight = RenderSettings{}.ambientLight;
  bool fog = RenderSettings{}.fog;
  Color fogColor = RenderSettings{}.fogColor;
  float fogStart = RenderSettings{}.fogStart;
  float fogEnd = RenderSettings{}.fogEnd;
  Color skyTop = RenderSettings{}.skyTop;
  Color skyHorizon = RenderSettings{}.skyHorizon;
  Color skyBottom = RenderSettings{}.skyBottom;

  RenderSettings ToSettings() const;
  void Apply() const;

 protected:
  void OnEnable() override { Apply(); }
};

}  // namespace engine
