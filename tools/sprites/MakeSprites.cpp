// make_sprites: writes the game's UI, dog and decoration sprite atlases.
//
//   make_sprites --tables DIR --fonts FONT_LIST [--font-root DIR]... --out OUT_DIR [--report]
//
// DIR holds DogTable.json, ItemTable.json, LocalizationTable.json and
// LocalSpriteTable.json; FONT_LIST is assets/Font/fonts.json, whose font files are looked
// for under the font roots. OUT_DIR mirrors the asset root (Atlases/...). --report lists
// every file with its size. The same inputs always give the same bytes.
#include <cstdio>
#include <string>

#include "Generator.h"

int main(int argc, char** argv) {
  sprites::Inputs in;
  std::filesystem::path out;
  bool report = false;
  bool bad = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--report") {
      report = true;
    } else if (a == "--tables" && hasValue) {
      in.tables = argv[++i];
    } else if (a == "--fonts" && hasValue) {
      in.fontList = argv[++i];
    } else if (a == "--font-root" && hasValue) {
      in.fontRoots.emplace_back(argv[++i]);
    } else if (a == "--out" && hasValue) {
      out = argv[++i];
    } else {
      bad = true;
    }
  }
  if (bad || in.tables.empty() || in.fontList.empty() || out.empty()) {
    std::fprintf(stderr,
                 "usage: make_sprites --tables DIR --fonts FONT_LIST [--font-root DIR]... --out OUT_DIR [--report]\n");
    return 2;
  }
  const sprites::GenerateResult r = sprites::GenerateSprites(in, out);
  if (!r.ok) return 1;
  size_t bytes = 0;
  for (const sprites::WrittenFile& f : r.files) {
    bytes += f.bytes;
    if (!report) continue;
    if (f.sprites) {
      std::printf("%9zu bytes %4zu sprites   %s\n", f.bytes, f.sprites, f.path.c_str());
    } else {
      std::printf("%9zu bytes %4dx%-4d      %s\n", f.bytes, f.width, f.height, f.path.c_str());
    }
  }
  std::printf("make_sprites: %zu files, %zu bytes in %s\n", r.files.size(), bytes, out.string().c_str());
  return 0;
}
