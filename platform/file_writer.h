#pragma once
// The one way the program writes a file: the bytes go to a new file beside
// the target (a unique temporary name in the same directory), are flushed
// and synced to the disk, and only then renamed over the target. Whatever
// fails, the file that had the name before is left exactly as it was and
// no temporary file remains.
#include <cstddef>
#include <limits>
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

class FileWriter {
 public:
  WriteFaults faults;

  // Writes `bytes` as the whole new content of `path`. False when anything
  // fails; the old file and the directory are then as they were.
  bool Write(const std::string& path, std::string_view bytes) const;
};

// FileWriter without faults.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The name the temporary file of a write to `path` starts with (in the
// same directory), so that tests can look for leftovers.
std::string TemporaryPrefix(const std::string& path);

}  // namespace velmora
