/*
 * Checks how record hashes are written to text, read back and compared with those of a movie.
 * Parsing is driven through a helper that turns either outcome into a string, so accepted and
 * refused files share one table. Comparison is judged by both its status and the exact line it
 * prints.
 */
#include "render/hash_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "render/render_status.h"

namespace velmora::render {
namespace {

// What the file holds, or the failure's line.
std::string Parsed(const std::string& text) {
  // Each hash is followed by a space, hence the trailing space in the expected strings; an empty
  // file gives an empty string.
  try {
    std::ostringstream out;
    for (const RecordHash& h : ParseHashFile(text, "h.txt"))
      out << h.kind << ":" << Hex(h.hash) << " ";
    return out.str();
  } catch (const RenderFailure& failure) {
    return failure.message;
  }
}

TEST(HashFile, ReadsIndexKindHashLinesInOrder) {
  const std::string bad = ": not a hash line (INDEX KIND HASH, indices from 1 in order)";
  struct Case {
    std::string text;
    std::string parsed;
  };
  // Errors count lines of the file, blank ones included, while indices count records: after one
  // record and a blank line, index 3 is refused at h.txt:3 because 2 was due. Kinds written as 05
  // or +5 are refused although their value is valid.
  const Case cases[] = {
      {"", ""},
      {"1 5 0123456789abcdef\n2 -3 FFFFFFFFFFFFFFFF\n", "5:0123456789abcdef -3:ffffffffffffffff "},
      {"\n \t\n1 5 0123456789abcdef\r\n\r\n2 1 0000000000000001",
       "5:0123456789abcdef 1:0000000000000001 "},
      {"  1\t22   00000000000000ff  \n", "22:00000000000000ff "},
      {"2 5 0123456789abcdef\n", "h.txt:1" + bad},
      {"1 5 0123456789abcdef\n1 5 0123456789abcdef\n", "h.txt:2" + bad},
      {"1 5 0123456789abcdef\n\n3 5 0123456789abcdef\n", "h.txt:3" + bad},
      {"1 05 0123456789abcdef\n", "h.txt:1" + bad},
      {"1 +5 0123456789abcdef\n", "h.txt:1" + bad},
      {"1 5 0123456789abcde\n", "h.txt:1" + bad},
      {"1 5 0123456789abcdefa\n", "h.txt:1" + bad},
      {"1 5 0123456789abcdeg\n", "h.txt:1" + bad},
      {"1 5 0123456789abcdef x\n", "h.txt:1" + bad},
      {"1 5\n", "h.txt:1" + bad},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text), c.parsed) << c.text;
}

TEST(HashFile, WhatHashesWritesIsReadBack) {
  // Hashes 0 and ~0 pin the padding to 16 digits and the full 64-bit range.
  const std::vector<RecordHash> hashes = {{5, 0}, {-1, 0xcbf29ce484222325ULL}, {22, ~0ULL}};
  const std::string text = FormatHashes(hashes);
  EXPECT_EQ(text, "1 5 0000000000000000\n2 -1 cbf29ce484222325\n3 22 ffffffffffffffff\n");
  EXPECT_EQ(ParseHashFile(text, "h"), hashes);
}

TEST(HashCheck, ReportsTheCountsFirstThenTheFirstRecordThatDiffers) {
  const std::vector<RecordHash> three = {{5, 1}, {5, 2}, {1, 3}};
  const std::vector<int> lines = {1, 3, 4, 5};
  struct Case {
    std::vector<RecordHash> got;
    int status;
    std::string says;
  };
  // A kind that differs fails even when the hash agrees. In the last case every hash is wrong too,
  // yet only the surplus record 4 is named, since the counts are compared first.
  const Case cases[] = {
      {three, 0, "M.ANH: all 3 records match\n"},
      {{{5, 1}, {5, 9}, {1, 7}},
       1,
       "M.ANH: record 2 (kind 5, line 3) differs: hash 0000000000000009, expected kind 5 hash "
       "0000000000000002\n"},
      {{{5, 1}, {6, 2}, {1, 3}},
       1,
       "M.ANH: record 2 (kind 6, line 3) differs: hash 0000000000000002, expected kind 5 hash "
       "0000000000000002\n"},
      {{{5, 1}, {5, 2}}, 1, "M.ANH: record 3 missing: the movie has 2 records, M.hashes has 3\n"},
      {{{5, 9}, {5, 9}, {1, 9}, {2, 9}},
       1,
       "M.ANH: record 4 (kind 2, line 5) is not in M.hashes (3 records)\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(CompareHashes({"M.ANH", "M.hashes"}, lines, c.got, three, out), c.status);
    EXPECT_EQ(out.str(), c.says);
  }
}

}  // namespace
}  // namespace velmora::render
