// make_models: writes the game's 3D models (glTF binary) and their templates.
//
//   make_models DOG_TABLE ITEM_TABLE OUT_DIR [--report]
//
// DOG_TABLE and ITEM_TABLE are assets/Table/DogTable.json and ItemTable.json; OUT_DIR
// mirrors the asset root (Models/..., Templates/...). --report lists every file with its
// size and triangle count. The same tables always give the same bytes.
#include <cstdio>
#include <string>

#include "Generator.h"

int main(int argc, char** argv) {
  bool report = false;
  std::string args[3];
  int n = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--report") {
      report = true;
    } else if (n < 3 && !a.starts_with("--")) {
      args[n++] = a;
    } else {
      n = 4;
    }
  }
  if (n != 3) {
    std::fprintf(stderr, "usage: make_models DOG_TABLE ITEM_TABLE OUT_DIR [--report]\n");
    return 2;
  }
  const tools::GenerateResult r = tools::GenerateModels(args[0], args[1], args[2]);
  if (!r.ok) {
    std::fprintf(stderr, "make_models: %s\n", r.error.c_str());
    return 1;
  }
  size_t bytes = 0;
  for (const tools::GeneratedFile& f : r.files) {
    bytes += f.bytes;
    if (report) std::printf("%9zu bytes %7zu triangles  %s\n", f.bytes, f.triangles, f.path.c_str());
  }
  std::printf("make_models: %zu files, %zu bytes in %s\n", r.files.size(), bytes, args[2].c_str());
  return 0;
}
