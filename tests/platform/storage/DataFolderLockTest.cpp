#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/storage/DataFolderLock.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DataFolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("lock_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

// Another process holds the folder: a second game is refused with a line naming the
// folder and the holder, and once the holder dies (killed, so it never lets go itself)
// the folder can be taken.
TEST_F(DataFolderLockTest, SecondGameOnOneFolderIsRefusedUntilTheFirstEnds) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_NE(holder, -1);
  if (holder == 0) {
    DataFolderLock lock;
    std::string error;
    const char held = lock.Acquire(folder_.string(), error) && lock.IsHeld() ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  ASSERT_EQ(held, 'y');

  DataFolderLock second;
  std::string error;
  EXPECT_FALSE(second.Acquire(folder_.string(), error));
  EXPECT_FALSE(second.IsHeld());
  EXPECT_NE(error.find("the data folder " + folder_.string() + " is in use by another running game (process " +
                       std::to_string(holder) + ")"),
            std::string::npos)
      << error;

  kill(holder, SIGKILL);
  ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
  error.clear();
  EXPECT_TRUE(second.Acquire(folder_.string(), error)) << error;
  EXPECT_TRUE(second.IsHeld());

  // Within one process too: the lock belongs to the holder object until it lets go.
  DataFolderLock third;
  EXPECT_FALSE(third.Acquire(folder_.string(), error));
  second.Release();
  EXPECT_TRUE(third.Acquire(folder_.string(), error));
}

}  // namespace
}  // namespace engine
