/*
 * Awake points the Camera beside this component at one layer and gives it an off-screen texture.
 * Anything that reads the camera's targetTexture, as the earn popup does, must run after that.
 */
#include "economy/IconCamera.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"

namespace game {

void IconCamera::Awake() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  if (!camera) {
    engine::Log::Error("IconCamera on {0}: the object has no Camera; no icon is drawn", gameObject().name);
    return;
  }
  const int layer = engine::LayerMask::NameToLayer(Layer);
  if (layer < 0) {
    engine::Log::Error("IconCamera on {0}: there is no layer named \"{1}\"; the camera draws nothing",
                       gameObject().name, Layer);
  }
  // Shifting by a negative count is undefined, so a missing layer becomes mask 0 instead; layer 5
  // gives 32.
  camera->cullingMask = layer < 0 ? 0u : 1u << layer;
  const int width = std::clamp(static_cast<int>(std::lround(TextureSize.x)), 1, 4096);
  const int height = std::clamp(static_cast<int>(std::lround(TextureSize.y)), 1, 4096);
  auto texture = std::make_shared<engine::RenderTexture>(width, height);
  texture->name = gameObject().name;
  camera->targetTexture = std::move(texture);
}

}  // namespace game
