#pragma once
// One running game per data folder: two instances on one folder would each write their
// own progress over the other's. The lock is an advisory lock (flock) on the file
// "dogjump.lock" in the folder, held while this object lives; the system lets it go when
// the process ends in any way, so a crashed game leaves no stale lock behind.
#include <string>

namespace engine {

class DataFolderLock {
 public:
  static constexpr const char* FileName = "dogjump.lock";

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the folder's lock. False, with one line for the player in error, when another
  // process holds it. A lock file that cannot be made (a read-only folder, where the game
  // writes nothing anyway) is logged as a warning and the run goes on unlocked: true.
  bool Acquire(const std::string& folder, std::string& error);
  bool IsHeld() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace engine
