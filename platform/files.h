#pragma once
// The file service: every file the program itself opens, writes, reads or
// lists goes through here, and each call is a step boundary like a screen
// service. A created file is held in memory and written at Close through
// the atomic writer, so a save that fails or is abandoned part-way leaves
// the file of that name as it was. Files are plain objects: one that goes
// out of scope (a flow handed over mid-save) is closed, and a pending
// write is dropped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_writer.h"
#include "platform/step_hook.h"

namespace velmora {

// Where a read is made to fail, for tests (root reads every file, so an
// unreadable file cannot be made for real).
struct ReadFaults {
  bool failOpen = false;
  std::size_t failAtByte = static_cast<std::size_t>(-1);  // the read reaching it fails
};

// A file created for writing; its bytes reach the disk at Files::Close.
class OutputFile {
 public:
  bool isOpen() const { return open_; }

 private:
  friend class Files;
  std::string path_;
  std::string bytes_;
  bool open_ = false;
};

// A regular file opened for reading.
class InputFile {
 public:
  InputFile() = default;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();
  bool isOpen() const { return fd_ >= 0; }

 private:
  friend class Files;
  void close();
  int fd_ = -1;
  std::size_t position_ = 0;
};

class Files {
 public:
  // Bytes a created file may hold before Close (a full movie is well under
  // a megabyte).
  static constexpr std::size_t kMaxOutputBytes = std::size_t{64} << 20;
  // Bytes one Read gives at most.
  static constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

  // The step boundary called at the start of every service; may be null.
  void setStepHook(StepHook* hook) { hook_ = hook; }

  FileWriter writer;  // its faults make the commits of Close fail
  ReadFaults readFaults;

  // Starts a new content for `path` (an existing file is replaced at
  // Close). Fails for an empty name, a name that is a directory or whose
  // directory does not exist.
  bool Create(const std::string& path, OutputFile& file);
  // Adds bytes to a created file.
  bool Write(OutputFile& file, std::string_view bytes);
  // Writes everything atomically and closes the file; false (and the old
  // file untouched) when the write fails. The file is closed either way.
  bool Close(OutputFile& file);

  // Opens a regular file for reading; directories, FIFOs and devices fail
  // at once (a FIFO without a writer never blocks here).
  bool OpenRead(const std::string& path, InputFile& file);
  // Reads up to kChunkBytes (and at most `size`) into `buffer`. Returns the
  // bytes read, 0 at the end of the file, -1 on an error.
  std::ptrdiff_t Read(InputFile& file, char* buffer, std::size_t size);
  bool Close(InputFile& file);

  // The names of the entries of `directory` that match the DOS pattern,
  // sorted. False (and no names) when nothing matches or the directory
  // cannot be read.
  bool List(std::string_view pattern, std::vector<std::string>& names,
            const std::string& directory = ".");

 private:
  void step() {
    if (hook_ != nullptr && hook_->stepWanted()) hook_->step();
  }
  StepHook* hook_ = nullptr;
};

// DOS-style name matching: '*' any run, '?' any one character, without
// regard to case; "*.*" matches every name.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The whole of a regular file, for the command-line tools (no steps); false
// when it cannot be read or holds more than maxBytes.
bool ReadFileBytes(const std::string& path, std::string& out, std::size_t maxBytes);

}  // namespace velmora
