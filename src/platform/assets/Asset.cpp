/*
 * Answers lookups on loaded images and atlases, and unpacks an image's compressed bytes into
 * pixels on request; a failed unpack keeps the packed bytes.
 */
#include "platform/assets/Asset.h"

#include "platform/assets/PixelFile.h"

namespace engine {

bool Texture2D::HasTranslucentPixels() const {
  if (pixelsReleased || !packed.empty()) return translucent;
  // Alpha is the last byte of a pixel: offsets 3, 7, 11 with four channels, each byte with one.
  const size_t step = channels == 1 ? 1 : 4;
  for (size_t i = step - 1; i < rgba.size(); i += step) {
    if (rgba[i] < 255) return true;
  }
  return false;
}

bool Texture2D::Unpack(std::string& error) {
  if (packed.empty()) return true;
  int w = 0, h = 0;
  if (!DecodePixelFile(packed, w, h, rgba, error)) return false;
  if (w != width || h != height) {
    error = PixelSizeMismatch(w, h, width, height);
    std::vector<uint8_t>().swap(rgba);
    return false;
  }
  // Swapping with a temporary gives the memory back, which clear() need not do.
  std::string().swap(packed);
  return true;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
  // Atlases hold tens of sprites; a scan beats keeping an index in step with the list.
  for (const auto& sprite : sprites) {
    if (sprite && sprite->name == spriteName) return sprite;
  }
  return nullptr;
}

}  // namespace engine
