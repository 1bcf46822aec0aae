/*
 * Checks that Log::AddFile refuses a path whose parent folder is missing or is a plain file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(LogTest, AFileGoesOnlyIntoAFolderThatIsThere) {
  const fs::path dir = fs::path(::testing::TempDir()) / "log_test";
  // Removes leftovers from an earlier run, which could otherwise make the missing folder exist.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "plain") << "a file, not a folder";
  for (const fs::path& file : {dir / "missing" / "deeper" / "run.log", dir / "plain" / "run.log"})
    EXPECT_FALSE(Log::AddFile(file.string())) << file;
  EXPECT_FALSE(fs::exists(dir / "missing")) << "no folder is made for the log";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
