#pragma once
// Writes the game's sounds under an output folder that mirrors the asset root:
//   Music/Sound/<SoundName>.wav   the twelve effects, 44.1 kHz 16-bit mono
//   Music/BGM/InHouse.mp3         the home music, 44.1 kHz stereo, a gapless loop
// and the stamp file sounds.stamp listing them. Files whose bytes did not change are left
// alone; every build makes the same bytes.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sounds {

struct WrittenFile {
  std::string path;  // relative to the output folder, with '/'
  size_t bytes = 0;
  double seconds = 0.0;
};

struct GenerateResult {
  bool ok = false;
  std::string error;
  std::vector<WrittenFile> files;
};

GenerateResult GenerateSounds(const std::filesystem::path& outDir);

}  // namespace sounds
