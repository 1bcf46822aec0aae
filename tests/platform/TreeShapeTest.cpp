// The shape of the source tree: the engine layer (src/platform/) is the only code that
// sees the system libraries it wraps, so the game builds against the engine alone and a
// port replaces one layer. Reads the sources as text; a failure names the file, the line
// and the include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = test_support::SourceTree() / "src";

// System headers of the wrapped libraries: window and input, GL, physics, preferences,
// money, models, sound and text.
bool IsWrappedLibrary(std::string_view header) {
  static constexpr std::string_view kFolders[] = {"SDL2/",           "GL/",    "GLES",    "EGL/",
                                                  "epoxy/",          "bullet/", "LinearMath/", "BulletCollision/",
                                                  "BulletDynamics/", "lame/"};
  static constexpr std::string_view kPrefixes[] = {"SDL_", "SDL.", "btBullet"};
  static constexpr std::string_view kFiles[] = {"sqlite3.h", "gmp.h", "gmpxx.h", "tiny_gltf.h"};
  for (std::string_view folder : kFolders) {
    if (header.starts_with(folder) && header.find('/') != std::string_view::npos) return true;
  }
  for (std::string_view prefix : kPrefixes) {
    if (header.starts_with(prefix)) return true;
  }
  for (std::string_view file : kFiles) {
    if (header == file) return true;
  }
  return false;
}

struct Include {
  int line;
  std::string header;
  bool system;  // <...>
};

// The includes of a file, "#include <x>" and "#include \"x\"", with their lines.
std::vector<Include> IncludesOf(const fs::path& file) {
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    std::string_view line(text);
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string_view::npos || line[hash] != '#') continue;
    line.remove_prefix(hash + 1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with("include")) continue;
    line.remove_prefix(7);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.empty() || (line[0] != '<' && line[0] != '"')) continue;
    const char close = line[0] == '<' ? '>' : '"';
    const size_t end = line.find(close, 1);
    if (end == std::string_view::npos) continue;
    out.push_back({n, std::string(line.substr(1, end - 1)), line[0] == '<'});
  }
  return out;
}

bool InPlatform(const fs::path& file) {
  const fs::path relative = fs::relative(file, kSource);
  return !relative.empty() && *relative.begin() == "platform";
}

std::vector<fs::path> Sources() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    const fs::path& p = entry.path();
    if (entry.is_regular_file() && (p.extension() == ".h" || p.extension() == ".cpp")) files.push_back(p);
  }
  return files;
}

// The wrapped-library headers a file reaches through the tree's own headers, each with
// the chain of includes that leads to it ("ui/X.h:4 -> platform/Y.h:9 <SDL2/SDL.h>").
void Reach(const fs::path& file, const std::string& chain, std::set<fs::path>& seen,
           std::vector<std::string>& found) {
  if (!seen.insert(file).second) return;
  for (const Include& inc : IncludesOf(file)) {
    const std::string here = chain + fs::relative(file, kSource).string() + ":" + std::to_string(inc.line);
    if (inc.system) {
      if (IsWrappedLibrary(inc.header)) found.push_back(here + " <" + inc.header + ">");
      continue;
    }
    const fs::path next = kSource / inc.header;
    if (fs::is_regular_file(next)) Reach(next, here + " -> ", seen, found);
  }
}

TEST(TreeShape, TheSourcesAreWhereTheTestLooks) {
  ASSERT_TRUE(fs::is_directory(kSource / "platform")) << kSource;
  ASSERT_TRUE(fs::is_regular_file(kSource / "main.cpp")) << kSource;
}

TEST(TreeShape, OnlyTheEngineLayerIncludesTheWrappedLibraries) {
  for (const fs::path& file : Sources()) {
    if (InPlatform(file)) continue;
    for (const Include& inc : IncludesOf(file)) {
      EXPECT_FALSE(inc.system && IsWrappedLibrary(inc.header))
          << fs::relative(file, kSource).string() << ":" << inc.line << " includes <" << inc.header << ">";
    }
  }
}

TEST(TreeShape, NoGameHeaderReachesAWrappedLibraryThroughTheEngineHeaders) {
  for (const fs::path& file : Sources()) {
    if (InPlatform(file) || file.extension() != ".h") continue;
    std::set<fs::path> seen;
    std::vector<std::string> found;
    Reach(file, "", seen, found);
    for (const std::string& chain : found) ADD_FAILURE() << chain;
  }
}

}  // namespace
