#pragma once
// The cameras and mesh renderers that are active and enabled right now, kept up to date
// by their OnEnable/OnDisable, so the renderer never walks the scenes. Main thread only.
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;

class RenderRegistry {
 public:
  static void Add(Camera& c);
  static void Remove(Camera& c);
  static void Add(MeshRenderer& r);
  static void Remove(MeshRenderer& r);

  static const std::vector<Camera*>& Cameras();
  static const std::vector<MeshRenderer*>& Renderers();
};

}  // namespace engine
