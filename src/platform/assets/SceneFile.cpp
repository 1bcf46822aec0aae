/*
 * Finds the asset folder and wraps a scene file's path in a builder that opens and parses the file
 * only when it is called, turning a failure into an exception.
 */
#include "platform/assets/SceneFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/assets/Prefab.h"

#ifndef DOGJUMP_ASSET_DIR
#define DOGJUMP_ASSET_DIR "assets"
#endif

namespace engine {

std::string AssetSourceFolder() {
  const char* env = std::getenv("DOGJUMP_ASSETS");
  return env && *env ? std::string(env) : std::string(DOGJUMP_ASSET_DIR);
}

SceneBuilder SceneFileBuilder(std::string path) {
  return [path = std::move(path)](Scene& scene) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the scene file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    // Either separator counts, so "scenes/a\b.json" gives "b.json"; a path without one is used
    // whole.
    const size_t slash = path.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string error;
    if (!BuildSceneFromJson(scene, text.str(), fileName, error)) throw std::runtime_error(error);
  };
}

}  // namespace engine
