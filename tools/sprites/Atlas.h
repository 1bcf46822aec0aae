#pragma once
// Packs drawn sprites into one power-of-two atlas image and writes its ".atlas" text:
//   {"texture": "UIAtlas.rgbz", "sprites": [
//     {"name": "Panel", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "border": [l, b, r, t]}, ...]}
// rect in pixels from the image's top left; border (nine-slicing) only on sprites that
// stretch. Every sprite keeps kPadding clear pixels on each side, and clear pixels take
// the colour of their nearest drawn neighbours, so filtering never blends in black.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Raster.h"

namespace sprites {

inline constexpr int kPadding = 2;
inline constexpr int kMaxAtlasSide = 2048;

struct SpriteArt {
  std::string name;
  Canvas image;
  std::array<int, 4> border{};  // left, bottom, right, top; all 0 when the sprite does not slice
  V2 pivot{0.5f, 0.5f};
};

struct PackedAtlas {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, top row first
  std::string atlasText;      // the .atlas file
};

// False (with the reason) when the sprites do not fit kMaxAtlasSide squared or two share a name.
bool PackAtlas(const std::string& textureFile, const std::vector<SpriteArt>& sprites, PackedAtlas& out,
               std::string& error);

}  // namespace sprites
