// The atomic file write: a new file, a replaced file, and failures that leave the old
// file as it was and no temp file behind.
#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::FileDurability;
using engine::WriteFileAtomically;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicFileTest : public ::testing::TestWithParam<FileDurability> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dogjump_atomic_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_P(AtomicFileTest, WritesANewFileThenReplacesItWholeWithNoTempLeft) {
  const fs::path file = dir_ / "save.dat";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(file.string(), "first", error, GetParam())) << error;
  EXPECT_EQ(ReadAll(file), "first");
  ASSERT_TRUE(WriteFileAtomically(file.string(), std::string(100000, 'x'), error, GetParam())) << error;
  EXPECT_EQ(ReadAll(file), std::string(100000, 'x'));
  ASSERT_TRUE(WriteFileAtomically(file.string(), "", error, GetParam())) << error;
  EXPECT_EQ(ReadAll(file), "");
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_P(AtomicFileTest, AFailedWriteSaysWhyAndLeavesTheOldFile) {
  // A folder that does not exist: the temp file cannot be made.
  std::string error;
  EXPECT_FALSE(WriteFileAtomically((dir_ / "missing" / "save.dat").string(), "text", error, GetParam()));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_NE(error.find("missing"), std::string::npos) << error;

  // A folder standing where the file should be: the rename fails, the temp goes.
  const fs::path taken = dir_ / "taken";
  fs::create_directories(taken / "inside");
  error.clear();
  EXPECT_FALSE(WriteFileAtomically(taken.string(), "text", error, GetParam()));
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
  EXPECT_FALSE(fs::exists(taken.string() + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Durability, AtomicFileTest,
                         ::testing::Values(FileDurability::Durable, FileDurability::RenameOnly),
                         [](const auto& info) {
                           return info.param == FileDurability::Durable ? "Durable" : "RenameOnly";
                         });

}  // namespace
