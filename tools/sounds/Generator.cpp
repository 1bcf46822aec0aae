/*
 * Renders the effects and then the music, encodes each clip and writes it under the output folder,
 * gathering the report and the stamp text on the way.
 */
#include "Generator.h"

#include <stdexcept>

#include "Encode.h"
#include "FileOutput.h"
#include "Sounds.h"

namespace sounds {

namespace fs = std::filesystem;

GenerateResult GenerateSounds(const fs::path& outDir) {
  GenerateResult result;
  try {
    std::string stamp;
    const auto write = [&](const std::string& rel, const std::string& bytes, double seconds) {
      const fs::path path = outDir / rel;
      fs::create_directories(path.parent_path());
      tools::WriteIfChanged(path, bytes);
      result.files.push_back({rel, bytes.size(), seconds});
      stamp += rel + "\n";
    };
    for (const Clip& c : MakeEffects()) write("Music/Sound/" + c.name + ".wav", EncodeWav(c), c.Seconds());
    const Clip music = MakeInHouse();
    write("Music/BGM/" + music.name + ".mp3", EncodeMp3(music), music.Seconds());
    tools::WriteIfChanged(outDir / "sounds.stamp", stamp);
    result.ok = true;
  } catch (const std::exception& e) {
    // An exception ends the run with ok still false; files then lists what was written before it,
    // and the stamp is not reached if a sound failed.
    result.error = e.what();
  }
  return result;
}

}  // namespace sounds
