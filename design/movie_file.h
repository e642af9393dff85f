#pragma once
// The movie file: the design as text, one line per record.
//
//   p1,p2,p3,p4,p5,p6,"text",kind CR LF
//
// Numbers are plain signed decimals, the text is written as stored between
// two double quotes, every line ends in CR LF, and nothing comes before the
// first line or after the last.
//
// The reader is tolerant and exact: it ends at the physical end or the
// first byte 26, ends a line at CR LF, at an LF alone or at a CR alone
// (so no text reads back holding a CR), takes p1..p6 from the six
// leftmost items, the kind from the item after the last comma and the text
// from the quote that opens item 7 to the last quote before the last comma
// (so a text holding commas or quotes reads back whole), accepts blanks
// around a number and a leading '+', and skips every line that is not a
// good record, saying where and why. It reads as a stream and never holds more than one
// line of bounded length plus the records.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "design/operation_log.h"

namespace velmora {
class Files;
class InputFile;
}  // namespace velmora

namespace velmora {

// One record as its line, CR LF included.
std::string FormatMovieLine(const OpRecord& record);
// Records 1..recordCount as a movie file; an empty log gives "".
std::string FormatMovie(const OperationLog& log);
// Writes FormatMovie(log) to path atomically; false when it cannot.
bool WriteLogFile(const OperationLog& log, const std::string& path);

// Where the reader's bytes come from.
class ByteSource {
 public:
  // Up to `size` bytes into buffer: the count, 0 at the end, -1 on an error.
  virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;

 protected:
  ~ByteSource() = default;
};

// A file opened through the file service: each chunk read is a step.
class FileSource final : public ByteSource {
 public:
  FileSource(Files& files, InputFile& file) : files_(files), file_(file) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override;

 private:
  Files& files_;
  InputFile& file_;
};

struct MovieProblem {
  int line = 0;    // from 1
  int column = 0;  // byte of the line, from 1
  std::string message;
  bool warning = false;  // the line (or file) was still read as it stands
  friend bool operator==(const MovieProblem&, const MovieProblem&) = default;
};

struct MovieReadResult {
  std::vector<OpRecord> records;  // the good lines, in order, at most maxRecords
  std::vector<MovieProblem> problems;
  std::vector<int> recordLines;  // the line each record was read from
  // The counts stop at the largest int: a file of that many lines is
  // beyond any movie, and its count must not wrap.
  int linesLeftOut = 0;     // lines after the records had filled maxRecords
  int problemsLeftOut = 0;  // problems beyond kMaxMovieProblems, counted only
  bool readFailed = false;  // the source failed: records is then empty
  // When the source failed: the good lines read before it, in order.
  std::vector<OpRecord> recordsBeforeFailure;
  int lines = 0;  // lines seen before the end
};

// A line longer than this (a text of some 4,000 bytes) is reported and
// skipped without being held.
inline constexpr std::size_t kMaxMovieLineBytes = 4096;
// Problems listed at most; the notes on the whole file (bytes after a byte
// 26, lines left out, more problems, a failed read) come on top.
inline constexpr std::size_t kMaxMovieProblems = 1000;

MovieReadResult ReadMovie(ByteSource& source, int maxRecords = OperationLog::kCapacity);
MovieReadResult ReadMovieBytes(std::string_view bytes, int maxRecords = OperationLog::kCapacity);
// A movie file from disk, without step boundaries (for the command-line
// tools); a file that cannot be opened or read gives readFailed.
MovieReadResult ReadMovieFile(const std::string& path, int maxRecords = OperationLog::kCapacity);

}  // namespace velmora
