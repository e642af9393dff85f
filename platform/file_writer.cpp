#include "platform/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace velmora {
namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the directory entry of a finished rename durable. The new file is
// in place by then whatever this says, so its result is not a failure of
// the write.
void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string TemporaryPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A leading dot and a trailing ".tmp" keep it out of "*.ANH" listings.
  return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".";
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  return FileWriter{}.Write(path, bytes);
}

bool FileWriter::Write(const std::string& path, std::string_view bytes) const {
  using Step = WriteFaults::Step;
  if (path.empty()) return false;
  const std::string prefix = TemporaryPrefix(path);

  // A unique new name: "x" opens with O_EXCL, so a name in use is never
  // touched; a few random tries find a free one.
  std::random_device random;
  std::string temporary;
  std::FILE* file = nullptr;
  if (faults.failAt != Step::Open) {
    for (int attempt = 0; attempt < 16 && file == nullptr; ++attempt) {
      char suffix[24];
      std::snprintf(suffix, sizeof suffix, "%08x.tmp", static_cast<unsigned>(random()));
      temporary = prefix + suffix;
      file = std::fopen(temporary.c_str(), "wbx");
      if (file == nullptr && errno != EEXIST) break;
    }
  }
  if (file == nullptr) return false;

  bool ok = true;
  // A replaced file keeps its permissions.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(::fileno(file), old.st_mode & 07777);
  }
  size_t toWrite = bytes.size();
  if (faults.failAt == Step::Write && faults.failAtByte < toWrite) toWrite = faults.failAtByte;
  if (toWrite > 0 && std::fwrite(bytes.data(), 1, toWrite, file) != toWrite) ok = false;
  if (toWrite < bytes.size()) ok = false;
  if (ok && (faults.failAt == Step::Flush || std::fflush(file) != 0)) ok = false;
  if (ok && (faults.failAt == Step::Sync || ::fsync(::fileno(file)) != 0)) ok = false;
  const bool closed = std::fclose(file) == 0;
  if (ok && (faults.failAt == Step::Close || !closed)) ok = false;
  if (ok && (faults.failAt == Step::Rename || std::rename(temporary.c_str(), path.c_str()) != 0)) {
    ok = false;
  }
  if (!ok) {
    std::remove(temporary.c_str());
    return false;
  }
  SyncDirectory(DirectoryOf(path));
  return true;
}

}  // namespace velmora
