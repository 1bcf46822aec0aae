#pragma once
// Writes every generated model (.glb) and its template (.prefab) under an output folder
// that mirrors the asset root:
//   Models/Dogs/<Asset>.glb                       one per dog row
//   Models/Decorate/<Asset><dog ItemAsset>.glb    one per decoration and dog
//   Models/Icon3D/i<Asset>.glb, Coin.glb          icon poses of every dog and decoration
//   Models/Treasure/Treasure.glb
//   Models/StreetBlocks/Map01.glb .. Map03.glb
//   Models/Street/TakeOffMark.glb, StartWall.glb
//   Templates/<Category>/<Name>.prefab            {"name": ..., "model": "Assets/Models/..."}
//                                                 (dogs add their DogPart, the chest its Treasure)
// and the stamp file models.stamp listing what it wrote. Files whose bytes did not change
// are left alone; files that an earlier run wrote and this one did not are removed.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

struct GeneratedFile {
  std::string path;  // relative to the output folder, with '/'
  size_t bytes = 0;
  size_t triangles = 0;  // models only
};

struct GenerateResult {
  bool ok = false;
  std::string error;
  std::vector<GeneratedFile> files;
};

GenerateResult GenerateModels(const std::filesystem::path& dogTable, const std::filesystem::path& itemTable,
                              const std::filesystem::path& outDir);

}  // namespace tools
