#include "platform/file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using Step = WriteFaults::Step;

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Where a name leads: the target of each symbolic link in turn (a
// relative one from the link's directory), at most 40 of them.
std::string Followed(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return at;
    std::string target(link.data(), static_cast<size_t>(n));
    if (target[0] != '/') {
      const std::string dir = DirectoryOf(at);
      target = (at.find('/') == std::string::npos ? "" : dir + "/") + target;
    }
    at = target;
  }
  return at;
}

bool InPlace(const struct stat& st) {
  return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

bool WriteAll(WriterSystem& system, int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = system.write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The process id in a temporary's name ".NAME.PID-RANDOM.tmp", or 0.
long ProcessOfTemporary(const std::string& name) {
  if (name.size() < 6 || name[0] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0) return 0;
  const size_t dash = name.rfind('-');
  if (dash == std::string::npos || dash + 13 != name.size()) return 0;  // 8 hex digits
  const size_t dot = name.rfind('.', dash);
  if (dot == std::string::npos || dot + 1 >= dash) return 0;
  long pid = 0;
  for (size_t i = dot + 1; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

}  // namespace

int WriterSystem::open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
ssize_t WriterSystem::write(int fd, const void* bytes, std::size_t size) {
  return ::write(fd, bytes, size);
}
int WriterSystem::fsync(int fd) {
  return ::fsync(fd);
}
int WriterSystem::startWriteback(int fd) {
#ifdef __linux__
  return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  return 0;
#endif
}
int WriterSystem::fchmod(int fd, mode_t mode) {
  return ::fchmod(fd, mode);
}
int WriterSystem::close(int fd) {
  return ::close(fd);
}
int WriterSystem::rename(const char* from, const char* to) {
  return ::rename(from, to);
}
int WriterSystem::unlink(const char* path) {
  return ::unlink(path);
}
WriterSystem& WriterSystem::Real() {
  static WriterSystem real;  // no state: the system calls themselves
  return real;
}

std::string TemporaryPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A leading dot and a trailing ".tmp" keep it out of "*.ANH" listings.
  return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".";
}

void RemoveStaleTemporaries(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return;
  const std::time_t hourAgo = std::time(nullptr) - 3600;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const long pid = ProcessOfTemporary(name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still there
    const std::string path = directory + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime > hourAgo) continue;
    ::unlink(path.c_str());
  }
  ::closedir(dir);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  return FileWriter{}.Write(path, bytes);
}

bool FileWriter::Write(const std::string& path, std::string_view bytes) const {
  const std::optional<PreparedWrite> prepared = Prepare(path, bytes);
  return prepared && Commit(*prepared);
}

std::optional<PreparedWrite> FileWriter::Prepare(const std::string& path,
                                                 std::string_view bytes) const {
  std::optional<PreparedWrite> prepared = Open(path);
  if (!prepared) return std::nullopt;
  if (prepared->temporary.empty()) {
    prepared->bytes.assign(bytes);  // in place: written by Commit
    return prepared;
  }
  const int fd = prepared->fd;
  bool ok = writeBytes(*prepared, bytes);
  if (ok && faults.failAt == Step::Flush) ok = false;
  if (ok && deferSync) {
    // Started now, the writes of many files reach the disk together, and
    // their syncs find little left to do.
    system->startWriteback(fd);
    return prepared;
  }
  prepared->fd = -1;
  if (ok && (faults.failAt == Step::Sync || system->fsync(fd) != 0)) ok = false;
  const bool closed = system->close(fd) == 0;
  if (ok && (faults.failAt == Step::Close || !closed)) ok = false;
  if (!ok) {
    system->unlink(prepared->temporary.c_str());
    return std::nullopt;
  }
  return prepared;
}

bool FileWriter::writeBytes(PreparedWrite& prepared, std::string_view bytes) const {
  size_t toWrite = bytes.size();
  if (faults.failAt == Step::Write && faults.failAtByte < prepared.written + toWrite) {
    toWrite = faults.failAtByte > prepared.written ? faults.failAtByte - prepared.written : 0;
  }
  const bool ok = WriteAll(*system, prepared.fd, bytes.data(), toWrite) && toWrite == bytes.size();
  prepared.written += toWrite;
  return ok;
}

bool FileWriter::Append(PreparedWrite& prepared, std::string_view bytes) const {
  if (prepared.temporary.empty()) {
    prepared.bytes.append(bytes);  // in place: written by Commit
    return true;
  }
  if (prepared.fd < 0) {
    errno = EINVAL;  // synced already, or removed
    return false;
  }
  if (bytes.empty()) return true;
  if (!writeBytes(prepared, bytes)) {
    Discard(prepared);
    prepared.temporary.clear();
    return false;
  }
  system->startWriteback(prepared.fd);
  return true;
}

std::optional<PreparedWrite> FileWriter::Open(const std::string& path) const {
  if (path.empty()) return std::nullopt;
  PreparedWrite prepared;
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return std::nullopt;
  if (exists && InPlace(old)) {
    // Opened by its own name: /dev/stdout leads to a pipe, not a path.
    prepared.target = path;
    return prepared;
  }
  if (exists) {
    char* real = ::realpath(path.c_str(), nullptr);
    prepared.target = real != nullptr ? real : path;
    std::free(real);
  } else {
    prepared.target = Followed(path);  // a dangling link makes the file it names
  }
  if (removeStaleTemporaries) RemoveStaleTemporaries(DirectoryOf(prepared.target));

  // A unique new name: O_EXCL never opens a file that is already there
  // (nor follows a link in the way); a few random tries find a free one.
  const std::string prefix =
      TemporaryPrefix(prepared.target) + std::to_string(static_cast<long>(::getpid())) + "-";
  std::random_device random;
  int fd = -1;
  if (faults.failAt != Step::Open) {
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%08x.tmp", static_cast<unsigned>(random()));
      prepared.temporary = prefix + suffix;
      if (beforeTemporary) beforeTemporary(prepared.temporary);
      fd = system->open(prepared.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
  }
  if (fd < 0) return std::nullopt;
  // A replaced file keeps its permissions.
  if (exists && S_ISREG(old.st_mode)) system->fchmod(fd, old.st_mode & 07777);
  prepared.fd = fd;
  return prepared;
}

bool FileWriter::Sync(PreparedWrite& prepared) const {
  if (prepared.fd < 0) return true;
  const int fd = std::exchange(prepared.fd, -1);
  const bool synced = faults.failAt != Step::Sync && system->fsync(fd) == 0;
  const int syncReason = errno;
  const bool closed = system->close(fd) == 0 && faults.failAt != Step::Close;
  if (synced && closed) return true;
  if (!synced) errno = syncReason;  // the sync's reason, not the close's
  Discard(prepared);
  prepared.temporary.clear();  // gone: nothing for a later Discard
  return false;
}

bool FileWriter::Commit(const PreparedWrite& prepared) const {
  if (prepared.fd >= 0) {
    errno = EINVAL;  // not yet synced: never put in place
    return false;
  }
  if (prepared.temporary.empty()) {
    // A device, FIFO or socket: opened as it is and written to.
    const int fd = system->open(prepared.target.c_str(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool written = WriteAll(*system, fd, prepared.bytes.data(), prepared.bytes.size());
    return system->close(fd) == 0 && written;
  }
  if (faults.failAt == Step::Rename ||
      system->rename(prepared.temporary.c_str(), prepared.target.c_str()) != 0) {
    system->unlink(prepared.temporary.c_str());
    return false;
  }
  // The new file is in place by now whatever the sync says, so its result
  // is not a failure of the write.
  if (syncDirectory) SyncDirectory(DirectoryOf(prepared.target));
  return true;
}

bool FileWriter::SyncDirectory(const std::string& directory) const {
  const int fd = system->open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool synced = system->fsync(fd) == 0;
  return system->close(fd) == 0 && synced;
}

void FileWriter::Discard(PreparedWrite& prepared) const {
  const int reason = errno;
  if (prepared.fd >= 0) system->close(std::exchange(prepared.fd, -1));
  if (!prepared.temporary.empty()) system->unlink(prepared.temporary.c_str());
  errno = reason;
}

}  // namespace velmora
