#include "platform/assets/Asset.h"

namespace engine {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
  // Atlases hold tens of sprites; a scan beats keeping an index in step with the list.
  for (const auto& sprite : sprites) {
    if (sprite && sprite->name == spriteName) return sprite;
  }
  return nullptr;
}

}  // namespace engine
