#pragma once
// The one way the program writes a file. A regular file (or a new name) is
// written atomically: the bytes go to a new file beside the target (a
// unique temporary name in the same directory, opened so that no file in
// the way is ever touched), are synced to the disk, and only then renamed
// over the target, whose directory entry is then synced too. Whatever
// fails, the file that had the name before is left exactly as it was and
// no temporary file remains. A name that is a symbolic link is written
// where the link leads, and the link stays. A device, FIFO or socket is
// written in place: it cannot be replaced, only written to.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Where a write is made to fail, for tests: each writer holds one (no
// process-wide switch). Failing at byte n of the write means bytes 0..n-1
// reached the temporary file and the write of byte n failed, as on a full
// disk.
struct WriteFaults {
  enum class Step { None, Open, Write, Flush, Sync, Close, Rename };
  Step failAt = Step::None;
  std::size_t failAtByte = 0;  // Step::Write only
};

// The system calls the writer makes, one virtual function each, so that a
// test can watch them in order. The base makes the real calls.
class WriterSystem {
 public:
  virtual ~WriterSystem() = default;
  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t write(int fd, const void* bytes, std::size_t size);
  virtual int fsync(int fd);
  // Starts writing a file's bytes to the disk without waiting for them: a
  // hint, whose result changes nothing.
  virtual int startWriteback(int fd);
  virtual int fchmod(int fd, mode_t mode);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
  // The real calls.
  static WriterSystem& Real();
};

// A write made ready: the bytes are on the disk under the temporary name
// (or, for a device, kept until the commit), the target not yet touched.
// With FileWriter::deferSync the bytes are only on their way there, and
// the temporary stays open until Sync.
struct PreparedWrite {
  std::string target;       // where the bytes go (a symbolic link followed)
  std::string temporary;    // "" when the target is written in place
  std::string bytes;        // the bytes of an in-place write
  int fd = -1;              // the temporary while its bytes wait for Sync
  std::size_t written = 0;  // bytes in the temporary so far
};

class FileWriter {
 public:
  WriteFaults faults;
  WriterSystem* system = &WriterSystem::Real();
  // A command that writes many files into one directory clears these and
  // does both once itself: the stale temporaries removed before the first
  // write, the directory synced after the last commit (each file's bytes
  // are still synced before its rename).
  bool removeStaleTemporaries = true;
  bool syncDirectory = true;
  // Set by a command that writes many files: Prepare then starts the bytes
  // on their way to the disk and leaves the temporary open, and Sync makes
  // them durable. Synced one after another once many are written, files
  // share the disk's writes and flushes (measured on a virtual disk: a
  // sixth of the time each of a sync in every Prepare).
  bool deferSync = false;
  // Told each temporary's name just before Prepare makes it, so that a
  // command removing its temporaries on a signal knows of the file before
  // it can exist (a name told but never made is then removed in vain).
  std::function<void(const std::string&)> beforeTemporary;

  // Writes `bytes` as the whole new content of `path`. False when anything
  // fails; the old file and the directory are then as they were.
  bool Write(const std::string& path, std::string_view bytes) const;

  // The two halves of Write, for a command that writes several files all
  // or nothing: prepare each, then commit each (or discard them all).
  // With deferSync, each is synced between the two.
  std::optional<PreparedWrite> Prepare(const std::string& path, std::string_view bytes) const;
  bool Commit(const PreparedWrite& prepared) const;
  void Discard(PreparedWrite& prepared) const;

  // Prepare for a file written in pieces as it is made: Open makes the
  // temporary (empty, kept open), each Append adds bytes to it and starts
  // them on their way to the disk, so that little is left for the sync.
  // Then Sync and Commit, or Discard. A failed Append removes the
  // temporary (and clears `temporary`).
  std::optional<PreparedWrite> Open(const std::string& path) const;
  bool Append(PreparedWrite& prepared, std::string_view bytes) const;

  // Makes the bytes of a write prepared with deferSync durable, and closes
  // its temporary. False when they may not be on the disk: the temporary
  // is then removed (and `temporary` cleared). True at once for a write
  // already synced.
  bool Sync(PreparedWrite& prepared) const;

  // Makes the directory entries of finished renames in `directory`
  // durable. False when it could not be synced (the files are in place
  // whatever it says).
  bool SyncDirectory(const std::string& directory) const;

 private:
  // The bytes at the end of the temporary (short of a fault's byte).
  bool writeBytes(PreparedWrite& prepared, std::string_view bytes) const;
};

// FileWriter without faults.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The name the temporary file of a write to `path` starts with (in the
// same directory), so that tests can look for leftovers. The whole name is
// the prefix, the writing process's id, a random part and ".tmp".
std::string TemporaryPrefix(const std::string& path);

// Removes the temporary files in `directory` that a velmora process left
// behind when it was killed: those whose process is gone and that are
// older than an hour. Every atomic write does this in its directory.
void RemoveStaleTemporaries(const std::string& directory);

}  // namespace velmora
