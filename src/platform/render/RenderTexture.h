#pragma once
// An off-screen target for a camera: a colour texture and a depth buffer of the given
// size. The GL device makes them on first use (again after a size change) and frees
// them once the last owner lets it go; share it through std::shared_ptr.
#include <cstdint>
#include <memory>

#include "platform/assets/Asset.h"

namespace engine {

class RenderTexture final : public Asset, public std::enable_shared_from_this<RenderTexture> {
 public:
  RenderTexture(int w, int h) : width(w), height(h) {}

  int width;
  int height;

  // The GL name of the colour texture (UV (0, 0) at the bottom left), set by the
  // device once it exists; an image can draw it.
  uint32_t glColorTexture = 0;

  // How many UI images have it as their picture (they keep the count). A camera drawing
  // into a texture that UI images show draws only while one of them is on the screen;
  // one that none shows (read back, or drawn some other way) always draws.
  int uiPictures = 0;
};

}  // namespace engine
