#include "platform/file_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                   std::string& reason) {
  bytes.clear();
  const bool standardInput = path == "-";
  // Opened without waiting: a FIFO that nothing writes to would hold the
  // open, and the command, for ever.
  const int fd =
      standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    if (!standardInput) ::close(fd);
    reason = std::strerror(EISDIR);
    return false;
  }
  char buffer[65536];
  if (!standardInput && S_ISFIFO(st.st_mode)) {
    // A FIFO with no writer reads as ended at once; with one, as empty for
    // now. A writer may be on its way (its open waits for ours): it is
    // given a second to write.
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) {
      pollfd watch{fd, POLLIN, 0};
      if (::poll(&watch, 1, 1000) <= 0 || (watch.revents & POLLIN) == 0) {
        ::close(fd);
        reason = "nothing writes to the FIFO";
        return false;
      }
      n = ::read(fd, buffer, sizeof buffer);
    }
    if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (!standardInput) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      reason = "larger than " + std::to_string(maxBytes >> 20) + " MB";
      ok = false;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (!standardInput) ::close(fd);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace velmora
