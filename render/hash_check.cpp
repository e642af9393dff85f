/*
 * Ties a render to a text file of screen hashes. The watcher collects one kind and hash pair per
 * replayed record, and a pair's position in the vector is its only index. Formatting writes that
 * position counted from 1, and parsing accepts a line only if it carries the next position, so
 * both lists can be compared element by element. The comparison stops at the first difference and
 * returns the status that goes with it.
 */
#include "render/hash_check.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "render/render_input.h"
#include "render/render_status.h"

namespace velmora::render {

namespace {

// "INDEX KIND HASH" with INDEX the next one expected; false for anything else.
bool ParseHashLine(const std::string& line, int index, RecordHash& out) {
  std::istringstream items(line);
  int readIndex = 0;
  std::string kind, hash, rest;
  int kindValue = 0;
  // The second read must fail, which refuses a fourth item. Writing the number back refuses kinds
  // such as "07", "+7" or "7x", which sscanf alone would take as 7. Sixteen hexadecimal digits at
  // most fill 64 bits, so stoull below cannot overflow.
  const bool ok = static_cast<bool>(items >> readIndex >> kind >> hash) && !(items >> rest) &&
                  readIndex == index && hash.size() == 16 &&
                  hash.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos &&
                  std::sscanf(kind.c_str(), "%d", &kindValue) == 1 &&
                  std::to_string(kindValue) == kind;
  if (!ok) return false;
  out.kind = static_cast<int16_t>(kindValue);
  out.hash = std::stoull(hash, nullptr, 16);
  return true;
}

}  // namespace

void HashWatcher::Replayed(const Frame& screen, int /*index*/, const OpRecord& record) {
  hashes.push_back({record.kind, ScreenHash(screen)});
}

std::string Hex(uint64_t value) {
  // Sixteen digits and the terminating zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

std::string FormatHashes(const std::vector<RecordHash>& hashes) {
  std::ostringstream out;
  for (size_t i = 0; i < hashes.size(); ++i) {
    out << i + 1 << " " << hashes[i].kind << " " << Hex(hashes[i].hash) << "\n";
  }
  return std::move(out).str();
}

std::vector<RecordHash> ParseHashFile(std::string_view text, const std::string& path) {
  std::vector<RecordHash> out;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    RecordHash expected;
    if (!ParseHashLine(line, static_cast<int>(out.size()) + 1, expected)) {
      throw RenderFailure{path + ":" + std::to_string(number) +
                          ": not a hash line (INDEX KIND HASH, indices from 1 in order)"};
    }
    out.push_back(expected);
  }
  return out;
}

std::vector<RecordHash> ReadHashFile(const std::string& path) {
  return ParseHashFile(ReadInputFile(path), path);
}

int CompareHashes(const CheckNames& names, const std::vector<int>& recordLines,
                  const std::vector<RecordHash>& got, const std::vector<RecordHash>& expected,
                  std::ostream& out) {
  // `i` counts from 0 and must be below the sizes of both `got` and `recordLines`.
  auto where = [&](size_t i) {
    return "record " + std::to_string(i + 1) + " (kind " + std::to_string(got[i].kind) + ", line " +
           std::to_string(recordLines[i]) + ")";
  };
  // The missing record has no entry in `got`, so `where` cannot describe it.
  if (got.size() < expected.size()) {
    out << names.input << ": record " << got.size() + 1 << " missing: the movie has " << got.size()
        << " records, " << names.hashFile << " has " << expected.size() << "\n";
    return kStatusDiffers;
  }
  // The expected count is also the position of the first surplus record: with 3 expected and 5
  // rendered, where(3) names record 4.
  if (got.size() > expected.size()) {
    out << names.input << ": " << where(expected.size()) << " is not in " << names.hashFile << " ("
        << expected.size() << " records)\n";
    return kStatusDiffers;
  }
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != expected[i]) {
      out << names.input << ": " << where(i) << " differs: hash " << Hex(got[i].hash)
          << ", expected kind " << expected[i].kind << " hash " << Hex(expected[i].hash) << "\n";
      return kStatusDiffers;
    }
  }
  out << names.input << ": all " << got.size() << " records match\n";
  return kStatusOk;
}

}  // namespace velmora::render
