/*
 * Copies a scene's light, fog and sky fields into the current renderer's settings, replacing them
 * as a whole.
 */
#include "platform/render/SceneLighting.h"

#include "platform/render/Renderer.h"

namespace engine {

RenderSettings SceneLighting::ToSettings() const {
  RenderSettings s;
  s.lightDirection = lightDirection;
  s.lightColor = lightColor;
  s.lightIntensity = lightIntensity;
  s.ambientLight = ambientLight;
  s.fog = fog;
  s.fogColor = fogColor;
  s.fogStart = fogStart;
  s.fogEnd = fogEnd;
  s.skyTop = skyTop;
  s.skyHorizon = skyHorizon;
  s.skyBottom = skyBottom;
  return s;
}

void SceneLighting::Apply() const {
  // With no renderer installed on the current engine the values go nowhere, until Apply runs
  // again.
  if (Renderer* r = Renderer::Current()) r->settings = ToSettings();
}

}  // namespace engine
