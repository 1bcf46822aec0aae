// make_catalog: writes the address map (catalog.json) of the asset folders.
//
//   make_catalog --out build/catalog.json [--fonts assets/Font/fonts.json]
//                [--font-root /usr/share/fonts]... FOLDER...
//
// Every file under a folder gets the address "Assets/<path under the folder>"; its
// location is the path relative to the catalog's folder (absolute when there is no
// relative path). A folder that does not exist is skipped: generated_assets/ stays empty
// until a content generator fills it. When two folders hold the same address, both
// locations are listed, in folder order.
//
// Fonts come from the system: fonts.json maps a name to candidate file names (the first
// one found under a font root wins), optionally with the family name of the face to use
// inside a collection and a fallback face index:
//   {"NotoSansCJKtc-Regular": {"files": ["NotoSansCJK-Regular.ttc"], "family": "Noto Sans CJK TC", "face": 3}}
// The address is "Assets/Font/<name>.ttf"; the location is the absolute path, with
// "#<face>" for a collection. A font that is not installed is left out with a warning.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "FontFaces.h"
#include "platform/storage/AtomicFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kAssetRoot = "Assets/";

struct Options {
  fs::path out;
  fs::path fonts;
  std::vector<fs::path> fontRoots;
  std::vector<fs::path> folders;
};

using Catalog = std::map<std::string, std::vector<std::string>>;

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](fs::path& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--out") {
      if (!value(o.out)) return false;
    } else if (a == "--fonts") {
      if (!value(o.fonts)) return false;
    } else if (a == "--font-root") {
      fs::path root;
      if (!value(root)) return false;
      o.fontRoots.push_back(root);
    } else if (a.starts_with("--")) {
      return false;
    } else {
      o.folders.emplace_back(a);
    }
  }
  return !o.out.empty();
}

fs::path Absolute(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return (ec ? p : abs).lexically_normal();
}

std::string LocationOf(const fs::path& file, const fs::path& catalogDir) {
  const fs::path rel = Absolute(file).lexically_relative(catalogDir);
  return rel.empty() ? Absolute(file).generic_string() : rel.generic_string();
}

bool Hidden(const fs::path& relative) {
  for (const fs::path& part : relative) {
    if (part.string().starts_with(".")) return true;
  }
  return false;
}

void AddFolder(const fs::path& folder, const fs::path& catalogDir, const std::vector<fs::path>& skip,
               Catalog& catalog) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) std::cerr << "make_catalog: warning: " << folder.string() << ": " << ec.message() << "\n";
  for (const fs::path& file : files) {
    const fs::path rel = file.lexically_relative(folder);
    if (Hidden(rel)) continue;
    if (std::find(skip.begin(), skip.end(), Absolute(file)) != skip.end()) continue;
    catalog[kAssetRoot + rel.generic_string()].push_back(LocationOf(file, catalogDir));
  }
}

bool AddFonts(const Options& o, Catalog& catalog) {
  std::ifstream in(o.fonts);
  if (!in) {
    std::cerr << "make_catalog: " << o.fonts.string() << ": cannot read\n";
    return false;
  }
  const json fonts = json::parse(in, nullptr, false);
  if (!fonts.is_object()) {
    std::cerr << "make_catalog: " << o.fonts.string() << ": not a JSON object\n";
    return false;
  }
  const auto index = catalog::IndexFonts(o.fontRoots);
  for (const auto& [name, font] : fonts.items()) {
    const json* files = font.is_object() && font.contains("files") ? &font["files"] : nullptr;
    if (!files || !files->is_array() || (font.contains("face") && !font["face"].is_number_integer()) ||
        (font.contains("family") && !font["family"].is_string())) {
      std::cerr << "make_catalog: " << o.fonts.string() << ": " << name
                << ": needs \"files\" (names), optionally \"family\" (text) and \"face\" (a number)\n";
      return false;
    }
    std::string tried;
    fs::path path;
    for (const json& f : *files) {
      if (!f.is_string()) continue;
      tried += (tried.empty() ? "" : ", ") + f.get<std::string>();
      auto it = index.find(f.get<std::string>());
      if (it != index.end()) {
        path = it->second;
        break;
      }
    }
    if (path.empty()) {
      std::cerr << "make_catalog: warning: font " << name << ": none of " << tried
                << " is installed; it is left out of the address map\n";
      continue;
    }
    std::string location = path.generic_string();
    if (catalog::IsCollection(location)) {
      int face = font.value("face", 0);
      if (font.contains("family")) {
        const std::string family = font["family"].get<std::string>();
        const int found = catalog::FindFace(catalog::ReadFaceFamilies(location), family);
        if (found >= 0) {
          face = found;
        } else {
          std::cerr << "make_catalog: warning: font " << name << ": no face of " << location << " is named \"" << family
                    << "\"; using face " << face << "\n";
        }
      }
      location += "#" + std::to_string(face);
    }
    catalog[kAssetRoot + std::string("Font/") + name + ".ttf"] = {location};
  }
  return true;
}

// One entry a line keeps the generated map readable and its diffs small.
std::string Render(const Catalog& catalog) {
  std::string out = "{\"version\": 1, \"entries\": [";
  bool first = true;
  for (const auto& [address, locations] : catalog) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += json::array({address, locations}).dump();
  }
  out += "\n]}\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::cerr << "usage: make_catalog --out FILE [--fonts FILE] [--font-root DIR]... FOLDER...\n";
    return 2;
  }
  const fs::path out = Absolute(o.out);
  const fs::path catalogDir = out.parent_path();
  // The font list is an input of the map, and the map is not an asset of itself.
  std::vector<fs::path> skip = {out, out.string() + ".tmp"};
  if (!o.fonts.empty()) skip.push_back(Absolute(o.fonts));

  Catalog catalog;
  for (const fs::path& folder : o.folders) AddFolder(folder, catalogDir, skip, catalog);
  if (!o.fonts.empty() && !AddFonts(o, catalog)) return 1;

  // Written beside and renamed, so that a reader never sees half a map.
  std::error_code ec;
  fs::create_directories(catalogDir, ec);
  std::string error;
  if (!engine::WriteFileAtomically(out.string(), Render(catalog), error, engine::FileDurability::RenameOnly)) {
    std::cerr << "make_catalog: " << error << "\n";
    return 1;
  }
  return 0;
}
