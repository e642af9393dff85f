#pragma once
// The screen hashes of a render, one per record (--hashes), and their check
// against a file of them (--check): INDEX KIND HASH lines, indices from 1.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "render/render.h"

namespace velmora::render {

struct RecordHash {
  int16_t kind = 0;
  uint64_t hash = 0;
  friend bool operator==(const RecordHash&, const RecordHash&) = default;
};

// Takes the screen's hash after each record.
class HashWatcher final : public RenderWatcher {
 public:
  void Replayed(const Frame& screen, int index, const OpRecord& record) override;
  std::vector<RecordHash> hashes;
};

// 16 lower-case hexadecimal digits.
std::string Hex(uint64_t value);

// The --hashes lines: "INDEX KIND HASH", one a record.
std::string FormatHashes(const std::vector<RecordHash>& hashes);

// The lines of a hash file (blank lines skipped, a CR before the LF
// allowed); throws RenderFailure ("PATH:LINE: not a hash line ...") at the
// first line that is not the next one in order.
std::vector<RecordHash> ParseHashFile(std::string_view text, const std::string& path);
std::vector<RecordHash> ReadHashFile(const std::string& path);

// What a check reports about, by name.
struct CheckNames {
  std::string input;     // the movie
  std::string hashFile;  // the file of expected hashes
};

// Compares a render's hashes with the expected ones and writes one line to
// `out`: status 0 when every record matches, 1 for the first one that does
// not. Every screen shows the count of records still to come, so a record
// more or less changes them all: the counts are compared first.
int CompareHashes(const CheckNames& names, const std::vector<int>& recordLines,
                  const std::vector<RecordHash>& got, const std::vector<RecordHash>& expected,
                  std::ostream& out);

}  // namespace velmora::render
