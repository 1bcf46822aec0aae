#pragma once
// Writes the game's three sprite atlases under an output folder that mirrors the asset
// root:
//   Atlases/UIAtlas.atlas + .png     buttons, tiles, icons, panels, localized badges
//   Atlases/DogAtlas.atlas + .png    one portrait per dog row, named by its Asset
//   Atlases/ItemAtlas.atlas + .png   one picture per decoration row, named by its Asset
// and the stamp file sprites.stamp listing them. Files whose bytes did not change are
// left alone; the same inputs always give the same bytes.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sprites {

struct Inputs {
  std::filesystem::path tables;                  // DogTable, ItemTable, LocalizationTable, LocalSpriteTable (.json)
  std::filesystem::path fontList;                // the font list (assets/Font/fonts.json)
  std::vector<std::filesystem::path> fontRoots;  // folders searched for its font files
};

struct WrittenFile {
  std::string path;  // relative to the output folder, with '/'
  size_t bytes = 0;
  int width = 0, height = 0;  // images
  size_t sprites = 0;         // atlases
};

struct GenerateResult {
  bool ok = false;
  std::vector<WrittenFile> files;
};

// Bad input (a missing font, a broken table) logs one error and gives ok = false.
GenerateResult GenerateSprites(const Inputs& inputs, const std::filesystem::path& outDir);

}  // namespace sprites
