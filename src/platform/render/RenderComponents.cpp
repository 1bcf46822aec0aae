/*
 * Ties the type and field names used in scene and template files to component types and their
 * members in the shared registry, then lets the follow camera rig register its own types.
 */
#include "platform/render/RenderComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/SceneLighting.h"

namespace engine {
void RegisterRenderComponents() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  // The strings are the names the files use, separate from the C++ members: changing one breaks
  // the files that still use the old name.
  registry.Register<Animator>("Animator")
      .Field("speed", &Animator::speed)
      .Field("defaultState", &Animator::defaultState)
      .Field("clips", &Animator::clips);
  registry.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor);
  // A field added here must also be copied in SceneLighting::ToSettings, or its value never
  // reaches the renderer.
  registry.Register<SceneLighting>("SceneLighting")
      .Field("lightDirection", &SceneLighting::lightDirection)
      .Field("lightColor", &SceneLighting::lightColor)
      .Field("lightIntensity", &SceneLighting::lightIntensity)
      .Field("ambientLight", &SceneLighting::ambientLight)
      .Field("fog", &SceneLighting::fog)
      .Field("fogColor", &SceneLighting::fogColor)
      .Field("fogStart", &SceneLighting::fogStart)
      .Field("fogEnd", &SceneLighting::fogEnd)
      .Field("skyTop", &SceneLighting::skyTop)
      .Field("skyHorizon", &SceneLighting::skyHorizon)
      .Field("skyBottom", &SceneLighting::skyBottom);
  RegisterFollowCameraComponents();
}

}  // namespace engine
