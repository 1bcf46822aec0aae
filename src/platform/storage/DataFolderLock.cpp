/*
 * Marks a data folder as in use by holding an flock on a file inside it for as long as fd_ stays
 * open. The kernel drops the lock when the holder exits, so a lock file left behind blocks nobody.
 * The process id inside only serves the message; the lock alone decides.
 */
#include "platform/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace engine {
namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// The process id the holder wrote into the lock file, or empty.
std::string HolderPid(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  // Text with anything but digits gives an empty id, and the message then leaves the process out.
  return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

DataFolderLock::~DataFolderLock() { Release(); }

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
  // Must come first: flock treats a second descriptor as a rival even within one process, so
  // taking the same folder again would fail against our own lock.
  Release();
  const std::string path = (std::filesystem::path(folder) / FileName).string();
  bool canWrite = true;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A file that cannot be written can still be locked through a read-only descriptor; only the
  // process id goes unwritten.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    canWrite = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd < 0) {
    Log::Warning("Data folder: cannot make the lock file {}: {}; another game on this folder would not be noticed",
                 path, ErrnoText(errno));
    // True here means the game may start, not that a lock is held: fd_ stays negative.
    return true;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Kept before HolderPid and close, which may overwrite errno.
    const int failure = errno;
    const std::string pid = failure == EWOULDBLOCK ? HolderPid(fd) : std::string();
    ::close(fd);
    if (failure != EWOULDBLOCK) {
      Log::Warning("Data folder: cannot lock {}: {}; another game on this folder would not be noticed", path,
                   ErrnoText(failure));
      return true;
    }
    error = "the data folder " + folder + " is in use by another running game" +
            (pid.empty() ? std::string() : " (process " + pid + ")") +
            "; close it first, or give this one another --data-dir";
    return false;
  }
  if (canWrite) {
    // The holder's process id, for the message a second start gives.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a shorter id would leave old digits behind: "123" over "45678" would keep
    // the final 8.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
      Log::Warning("Data folder: cannot write the process id into {}", path);
    }
  }
  fd_ = fd;
  return true;
}

void DataFolderLock::Release() {
  // Makes a repeated Release harmless, as when the destructor follows an explicit call.
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor lets the lock go
  fd_ = -1;
}

}  // namespace engine
