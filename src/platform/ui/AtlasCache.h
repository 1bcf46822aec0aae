#pragma once
// Sprite atlases by address for the UI objects of templates, which name their sprites
// as "<atlas>/<sprite>" ("UIAtlas/Panel" is the sprite "Panel" of
// "Assets/Atlases/UIAtlas.atlas"). An atlas is loaded once and kept while the asset
// store that loaded it lives; atlases loaded elsewhere (the game's preloads) are added
// so that they are not decoded twice.
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/Asset.h"
#include "platform/core/Task.h"

namespace engine {

namespace AtlasCache {

// "UIAtlas/Panel" -> ("Assets/Atlases/UIAtlas.atlas", "Panel"); false when there is no "/".
bool SplitReference(std::string_view reference, std::string& atlasAddress, std::string& spriteName);

void Add(const std::shared_ptr<SpriteAtlas>& atlas);
std::shared_ptr<SpriteAtlas> Find(const std::string& address);

// The sprite at once when its atlas is cached; null otherwise (or when the atlas has
// no such sprite, with a warning).
std::shared_ptr<Sprite> FindSprite(std::string_view reference);
// The sprite, loading its atlas when needed; null with an error line when the atlas
// does not load or has no such sprite.
Task<std::shared_ptr<Sprite>> LoadSprite(std::string reference);

}  // namespace AtlasCache

}  // namespace engine
