/*
 * Waits for a category's atlas and looks one sprite up in it; the name is taken by value because
 * the caller's string may be gone on resuming.
 */
#include "content/AtlasStation.h"

#include "content/ResourceStation.h"

namespace game {

engine::Task<std::shared_ptr<engine::Sprite>> AtlasStation::GetSprite(eBundle bundle, std::string spriteName) {
  engine::Task<std::shared_ptr<engine::SpriteAtlas>> load =
      ResourceStation::LoadAsset<engine::SpriteAtlas>(bundle, std::string(eBundleName(bundle)), sFileExtension::Atlas);
  const std::shared_ptr<engine::SpriteAtlas> atlas = co_await load;
  co_return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

}  // namespace game
