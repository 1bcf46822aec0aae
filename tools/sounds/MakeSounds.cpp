// make_sounds: synthesizes the game's sound effects and music.
//
//   make_sounds OUT_DIR [--report]
//
// OUT_DIR mirrors the asset root (Music/Sound/..., Music/BGM/...). --report lists every
// file with its size and length. Every run makes the same bytes.
#include <cstdio>
#include <string>

#include "Generator.h"

int main(int argc, char** argv) {
  bool report = false;
  std::string out;
  bool bad = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--report") {
      report = true;
    } else if (out.empty() && !a.starts_with("--")) {
      out = a;
    } else {
      bad = true;
    }
  }
  if (bad || out.empty()) {
    std::fprintf(stderr, "usage: make_sounds OUT_DIR [--report]\n");
    return 2;
  }
  const sounds::GenerateResult r = sounds::GenerateSounds(out);
  if (!r.ok) {
    std::fprintf(stderr, "make_sounds: %s\n", r.error.c_str());
    return 1;
  }
  size_t bytes = 0;
  for (const sounds::WrittenFile& f : r.files) {
    bytes += f.bytes;
    if (report) std::printf("%9zu bytes %7.3f s  %s\n", f.bytes, f.seconds, f.path.c_str());
  }
  std::printf("make_sounds: %zu files, %zu bytes in %s\n", r.files.size(), bytes, out.c_str());
  return 0;
}
