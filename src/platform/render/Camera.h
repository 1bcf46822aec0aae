#pragma once
// A perspective camera. It looks along its object's +z with +y up and +x to the right.
// Cameras draw in order of depth (those with a render target first), each the objects
// whose layer is in its culling mask. Viewport points run from (0, 0) at the bottom
// left to (1, 1) at the top right; their z is the distance along the view. Screen
// points are pixels of the target with the origin at the bottom left.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/RenderTexture.h"

namespace engine {

// The layers objects are put on by name (a GameObject's layer, bit n of a culling
// mask): "Default" 0, the layer every object starts on, and "Icon3D" 8, the prize
// icons that only the icon camera draws.
class LayerMask {
 public:
  // The layer of the name; -1 for a name that is none of them.
  static int NameToLayer(std::string_view name);
};

enum class CameraClearFlags : uint8_t {
  Sky,         // the sky gradient of the render settings
  SolidColor,  // backgroundColor
  Depth,       // keeps the colour of the cameras before
};

class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: layer n
  CameraClearFlags clearFlags = CameraClearFlags::Sky;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Draws into this instead of the screen when set.
  std::shared_ptr<RenderTexture> targetTexture;

  // Size of what it draws into (the target or the engine's screen).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // View (world to camera: the inverse of the camera's placement, scale ignored) and
  // projection (left-handed, depth to [-1, 1]).
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;
  glm::mat4 ProjectionMatrix(float aspectRatio) const;

  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // From the near plane through the point; x, y as above.
  Ray ViewportPointToRay(const glm::vec2& viewport) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  // The first enabled camera tagged "MainCamera"; null if there is none.
  static Camera* main();
  // Every camera that is active and enabled, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  // Whether the camera draws in the frame being drawn: a camera of the screen always; one
  // with a render texture only while something shows that texture, as far as the
  // installed query tells (the UI layer installs one, see RenderTexture::uiPictures;
  // with none, every texture shows).
  bool DrawsThisFrame() const;
  using TargetShownQuery = bool (*)(void* context, const RenderTexture& target);
  static void SetTargetShownQuery(TargetShownQuery query, void* context);
  // Takes the query away when it is the one installed with this context.
  static void RemoveTargetShownQuery(const void* context);

 public:
  ~Camera() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRegistry;
  int32_t registryIndex_ = -1;
};

}  // namespace engine
