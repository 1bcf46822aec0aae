#pragma once
// Scenes from scene files (see Prefab.h for the format), and where the asset files are.
#include <string>

#include "platform/core/Scene.h"

namespace engine {

// The folder of the asset files: $DOGJUMP_ASSETS when set, else the source tree's
// assets/ folder that the program was built from.
std::string AssetSourceFolder();

// A builder that reads the scene file when the scene loads (synchronously: scene loads
// are rare), with the models and templates it names, and fills the scene from it. A
// file that is missing or invalid, or names one that does not load, fails the load
// with the reason (a std::runtime_error naming the file).
SceneBuilder SceneFileBuilder(std::string path);

}  // namespace engine
