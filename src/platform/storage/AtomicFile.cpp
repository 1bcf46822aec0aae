/*
 * Replaces files by way of a temporary neighbour and reads regular files under a size cap. Both
 * functions work on raw descriptors, retry calls that a signal interrupted, and report failure
 * through the error string, built from errno where a system call failed. The order of the steps
 * matters: the bytes are complete and closed before the rename, and the file's kind and size are
 * checked before the first read.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace engine {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         FileDurability durability) {
  const bool durable = durability == FileDurability::Durable;
  const std::string temp = path + ".tmp";
  // Reads errno before unlink can change it, so callers must reach this with errno still that of
  // the failed call.
  const auto fail = [&](const char* what, const std::string& file, bool removeTemp) {
    error = std::string(what) + " " + file + ": " + std::strerror(errno);
    if (removeTemp) ::unlink(temp.c_str());
    return false;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot write", temp, false);
  size_t done = 0;
  // A write may take fewer bytes than asked: if 4 of 10 go out, the next turn offers the remaining
  // 6.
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
  // Close comes first in the test so that the descriptor is released even after a failed flush;
  // the flush's errno is then put back, being the earlier cause.
  if (::close(fd) != 0 || !flushed) {
    if (!flushed) errno = flushErrno;
    return fail("cannot flush", temp, true);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace", path, true);
  if (durable) {
    // Make the rename itself durable.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare name such as "save.json" has an empty parent, hence ".". A failure here does not
    // change the result, as the new file is already in place.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& error) {
  const auto fail = [&](std::string why) -> std::optional<std::string> {
    error = std::move(why);
    return std::nullopt;
  };
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
  // Closes the descriptor on every return below.
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{fd};
  // Asks about the open descriptor, not the path, so the checks hold for the very file that is
  // read.
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot stat: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("a folder, not a file");
  if (!S_ISREG(st.st_mode)) return fail("not a regular file (a FIFO, socket or device)");
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    return fail("too large: " + std::to_string(st.st_size) + " bytes, at most " + std::to_string(maxBytes) + " are read");
  }
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  // One byte past the size: a file that grows while it is read is refused too.
  char probe = 0;
  // For a 10-byte file, once the 10 bytes are in, one more read goes to probe: 0 bytes ends the
  // loop, 1 byte means the file grew.
  for (;;) {
    char* at = done < bytes.size() ? bytes.data() + done : &probe;
    const std::size_t want = done < bytes.size() ? bytes.size() - done : 1;
    const ssize_t n = ::read(fd, at, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("cannot read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    if (done >= bytes.size()) return fail("it grew while it was read");
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);  // a file that shrank meanwhile: what was there
  return bytes;
}

}  // namespace engine
