#pragma once
// Single sprites out of the sprite atlases. The atlas of a category is the file named
// after the category ("Assets/Atlases/DogAtlas.atlas"), fetched through the resource
// station's asset cache, so atlases are only ever obtained here.
#include <memory>
#include <string>

#include "content/eBundle.h"
#include "platform/assets/Asset.h"
#include "platform/core/Singleton.h"
#include "platform/core/Task.h"

namespace game {

class AtlasStation final : public engine::Singleton<AtlasStation> {
 public:
  // Creates the station. This engine never asks the game to supply an atlas on its
  // own (sprites are bound only when the game sets them), so there is no handler to
  // register.
  static void Initialize() { (void)Instance(); }

  // The sprite of that name from the category's atlas (UIAtlas, DogAtlas or ItemAtlas);
  // null when the atlas does not load or has no such sprite. An atlas that no preload
  // cached writes the resource station's two miss lines on first use.
  static engine::Task<std::shared_ptr<engine::Sprite>> GetSprite(eBundle bundle, std::string spriteName);

 private:
  friend class engine::Singleton<AtlasStation>;
  AtlasStation() = default;
};

}  // namespace game
