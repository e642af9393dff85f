/*
 * Serves the program's file work, with the step hook called at the start of each Files service.
 * Output goes through Create, Write and Close: bytes gather in the OutputFile and reach the
 * FileWriter in one piece at Close. Input goes through OpenRead, Read and Close on an InputFile
 * that owns its descriptor. ReadFileBytes shares the low-level open and read helpers but takes no
 * steps.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace velmora {
namespace {

// The last '*' seen is the place to go back to: on a mismatch it takes one more character and
// matching resumes after it. With "a*bc" and "abbc" the star first takes nothing, 'c' fails
// against the second 'b', then the star takes the first 'b' and the rest matches.
bool MatchFrom(std::string_view pattern, std::string_view name) {
  // Iterative glob with one backtrack point: '*' any run, '?' one character.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || std::toupper(static_cast<unsigned char>(pattern[p])) ==
                                         std::toupper(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Opens a regular file for reading. O_NONBLOCK keeps the open of a FIFO
// from waiting for a writer; the type check then refuses it.
int OpenRegular(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return got;
    // A signal that interrupts the read before any data came is no error, so the read is tried
    // again.
    if (errno != EINTR) return -1;
  }
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  // The glob alone would want a dot in the name, and "README" would not match.
  if (pattern == "*.*") return true;
  return MatchFrom(pattern, name);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), position_(other.position_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  // Moving a file onto itself would otherwise close the descriptor it is meant to keep.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    position_ = other.position_;
  }
  return *this;
}

InputFile::~InputFile() {
  close();
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  position_ = 0;
}

bool Files::Create(const std::string& path, OutputFile& file) {
  step();
  file = OutputFile{};
  if (path.empty()) return false;
  std::error_code error;
  const std::filesystem::path target(path);
  if (std::filesystem::is_directory(target, error)) return false;
  const std::filesystem::path parent = target.parent_path();
  if (!parent.empty() && !std::filesystem::is_directory(parent, error)) return false;
  file.path_ = path;
  file.open_ = true;
  return true;
}

bool Files::Write(OutputFile& file, std::string_view bytes) {
  step();
  if (!file.open_) return false;
  // Subtracting keeps the test from overflowing, as bytes_ never grows past the limit. A piece
  // that does not fit is refused whole, and the file stays open with what it had.
  if (bytes.size() > kMaxOutputBytes - file.bytes_.size()) return false;
  file.bytes_.append(bytes);
  return true;
}

bool Files::Close(OutputFile& file) {
  step();
  if (!file.open_) return false;
  const bool written = writer.Write(file.path_, file.bytes_);
  file = OutputFile{};
  return written;
}

bool Files::OpenRead(const std::string& path, InputFile& file) {
  step();
  file.close();
  if (readFaults.failOpen) return false;
  file.fd_ = OpenRegular(path);
  return file.fd_ >= 0;
}

std::ptrdiff_t Files::Read(InputFile& file, char* buffer, std::size_t size) {
  step();
  if (file.fd_ < 0) return -1;
  size = std::min(size, kChunkBytes);
  // The test counts the bytes asked for, not those the file still has. With failAtByte 100, a read
  // of 100 from position 0 passes and a read of 1 from position 100 fails.
  if (readFaults.failAtByte < file.position_ + size) return -1;
  const std::ptrdiff_t got = ReadSome(file.fd_, buffer, size);
  if (got > 0) file.position_ += static_cast<std::size_t>(got);
  return got;
}

bool Files::Close(InputFile& file) {
  step();
  if (!file.isOpen()) return false;
  file.close();
  return true;
}

bool Files::List(std::string_view pattern, std::vector<std::string>& names,
                 const std::string& directory) {
  step();
  names.clear();
  std::error_code error;
  std::filesystem::directory_iterator it(directory, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    if (MatchesPattern(pattern, name)) names.push_back(std::move(name));
  }
  // An error half-way through the directory also drops the names gathered so far.
  if (error || names.empty()) {
    names.clear();
    return false;
  }
  std::sort(names.begin(), names.end());
  return true;
}

bool ReadFileBytes(const std::string& path, std::string& out, std::size_t maxBytes) {
  out.clear();
  const int fd = OpenRegular(path);
  if (fd < 0) return false;
  bool ok = true;
  char buffer[Files::kChunkBytes];
  for (;;) {
    const std::ptrdiff_t got = ReadSome(fd, buffer, sizeof buffer);
    // out never holds more than maxBytes, so the subtraction cannot wrap. A file of exactly
    // maxBytes passes: the last read gives 0, which is not more than the 0 left.
    if (got < 0 || static_cast<std::size_t>(got) > maxBytes - out.size()) {
      ok = false;
      break;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

}  // namespace velmora
