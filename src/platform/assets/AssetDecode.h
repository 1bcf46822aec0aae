#pragma once
// Reading and decoding one asset file, as the asset store's loader threads do it: no
// engine, no shared state. Errors name the file and what is wrong with it
// ("UIAtlas.atlas: sprite \"Coin\": rect [60, 0, 8, 8] leaves the 64x64 texture").
#include <memory>
#include <string>
#include <utility>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetStore.h"

namespace engine {

struct DecodedAsset {
  std::shared_ptr<Asset> asset;  // null on failure
  std::string error;
  size_t bytesRead = 0;  // of the files read for it
};

// Decodes the file at path as the kind; the asset is named after the address's file
// name and keeps the address. faceIndex is the face of a font collection.
DecodedAsset DecodeAsset(AssetKind kind, const std::string& path, int faceIndex, const std::string& address);

// Templates are parsed on the main thread: parsing reads the component registry, which
// the main thread owns. A loader reads the file (as Text) and the main thread then
// makes the template from that text with this.
DecodedAsset ParseTemplate(const std::string& text, const std::string& path, const std::string& address);

// Gives an image decoded from a file its pixels: from the bytes it holds packed, or, when
// they went with an earlier upload, from its file read and decoded again. True at once
// when it has them; false with the reason (it has no file, the file went or changed).
bool DecodeTextureAgain(Texture2D& texture, std::string& error);

// "Assets/Table/DogTable.json" -> "DogTable".
std::string AssetNameOf(const std::string& address);

// Splits "file.ttc#2" into the file and the face; a location without a face is face 0.
std::pair<std::string, int> SplitFace(const std::string& location);

}  // namespace engine
