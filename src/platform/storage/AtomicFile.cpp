#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         FileDurability durability) {
  const bool durable = durability == FileDurability::Durable;
  const std::string temp = path + ".tmp";
  const auto fail = [&](const char* what, const std::string& file, bool removeTemp) {
    error = std::string(what) + " " + file + ": " + std::strerror(errno);
    if (removeTemp) ::unlink(temp.c_str());
    return false;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot write", temp, false);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return fail("cannot write", temp, true);
    }
    done += static_cast<size_t>(n);
  }
  const bool flushed = !durable || ::fsync(fd) == 0;
  const int flushErrno = errno;
  if (::close(fd) != 0 || !flushed) {
    if (!flushed) errno = flushErrno;
    return fail("cannot flush", temp, true);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace", path, true);
  if (durable) {
    // Make the rename itself durable.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

}  // namespace engine
