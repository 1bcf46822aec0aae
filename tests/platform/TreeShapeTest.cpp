// The shape of the source tree: the engine layer (src/platform/) is the only code that
// sees the system libraries it wraps, so the game builds against the engine alone and a
// port replaces one layer. Reads the sources as text; a failure names the file, the line
// and the include.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(__FILE__).parent_path().parent_path().parent_path() / "src";

// System headers of the wrapped libraries: window and input, GL, physics, preferences,
// money, models, sound and text.
bool IsWrappedLibrary(const std::string& header) {
  static const std::regex pattern(
      R"(^(SDL2/.*|SDL[_.].*|GL/.*|GLES\d*/.*|EGL/.*|epoxy/.*|bullet/.*|btBullet.*|LinearMath/.*|)"
      R"(BulletCollision/.*|BulletDynamics/.*|sqlite3\.h|gmp\.h|gmpxx\.h|tiny_gltf\.h)$)");
  return std::regex_match(header, pattern);
}

struct Include {
  int line;
  std::string header;
  bool system;  // <...>
};

std::vector<Include> IncludesOf(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    std::smatch m;
    if (std::regex_search(text, m, include)) out.push_back({n, m[2].str(), m[1].str() == "<"});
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
