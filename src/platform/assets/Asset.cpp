#include "platform/assets/Asset.h"

namespace engine {

bool Texture2D::HasTranslucentPixels() const {
  if (pixelsReleased) return translucent;
  const size_t step = channels == 1 ? 1 : 4;
  for (size_t i = step - 1; i < rgba.size(); i += step) {
    if (rgba[i] < 255) return true;
  }
  return false;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
  // Atlases hold tens of sprites; a scan beats keeping an index in step with the list.
  for (const auto& sprite : sprites) {
    if (sprite && sprite->name == spriteName) return sprite;
  }
  return nullptr;
}

}  // namespace engine
