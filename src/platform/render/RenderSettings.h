#pragma once
// The scene's light: one directional light with ambient light, linear distance fog,
// and the sky, a vertical gradient drawn behind everything by cameras that clear to it.
#include <glm/glm.hpp>

#include "platform/core/Color.h"

namespace engine {

struct RenderSettings {
  // The direction the light travels (from the light into the scene); need not be unit.
  glm::vec3 lightDirection{0.35f, -1.0f, 0.55f};
  Color lightColor = Color::White();
  float lightIntensity = 0.75f;
  Color ambientLight{0.45f, 0.47f, 0.52f, 1.0f};

  bool fog = true;
  Color fogColor{0.78f, 0.89f, 0.98f, 1.0f};
  float fogStart = 40.0f;  // distance from the camera
  float fogEnd = 220.0f;

  // Straight up, at the horizon, and straight down.
  Color skyTop{0.22f, 0.50f, 0.92f, 1.0f};
  Color skyHorizon{0.78f, 0.89f, 0.98f, 1.0f};
  Color skyBottom{0.58f, 0.66f, 0.74f, 1.0f};
};

}  // namespace engine
