#pragma once
// The cameras, mesh renderers and custom drawables (particles, sprites, lines) that are
// active and enabled right now, kept up to date by their OnEnable/OnDisable, so the
// renderer never walks the scenes. Main thread only.
#include <vector>

namespace engine {

class Camera;
class CustomDrawable;
class MeshRenderer;

class RenderRegistry {
 public:
  static void Add(Camera& c);
  static void Remove(Camera& c);
  static void Add(MeshRenderer& r);
  static void Remove(MeshRenderer& r);
  static void Add(CustomDrawable& d);
  static void Remove(CustomDrawable& d);

  static const std::vector<Camera*>& Cameras();
  static const std::vector<MeshRenderer*>& Renderers();
  static const std::vector<CustomDrawable*>& Custom();
};

}  // namespace engine
