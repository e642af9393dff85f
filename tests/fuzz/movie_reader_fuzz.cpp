// The movie-file reader on any bytes. Besides no crash and no undefined
// behaviour:
// - at most 2000 records;
// - every problem names a line of the input and a column inside that line
//   (its line end or the end of the input counting as one column more),
//   and no more are listed than the cap and the notes on the whole file;
// - every record read, written back as its line and read again, is the
//   same record, without a problem;
// - the bytes read as a stream in small pieces give what they give whole;
// - a lower record limit gives the first records of the whole read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "design/movie_file.h"

namespace {

using velmora::MovieProblem;
using velmora::MovieReadResult;
using velmora::OpRecord;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Gives its bytes `step` at a time, so that lines, CR LF pairs and the byte
// 26 fall across reads.
class PieceSource : public velmora::ByteSource {
 public:
  PieceSource(std::string_view bytes, std::size_t step) : bytes_(bytes), step_(step) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, step_, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string_view bytes_;
  std::size_t step_;
};

// Length of each line of the input: an LF ends a line, and so does a CR
// that no LF follows (its CR counted in the line, as the CR of a CR LF
// is); the bytes after the last end, if any or if there is none, make the
// last line.
std::vector<std::size_t> LineLengths(std::string_view bytes) {
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      lengths.push_back(i - start);
      start = i + 1;
    } else if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) {
      lengths.push_back(i + 1 - start);
      start = i + 1;
    }
  }
  lengths.push_back(bytes.size() - start);
  return lengths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const MovieReadResult whole = velmora::ReadMovieBytes(bytes);

  if (whole.records.size() > velmora::OperationLog::kCapacity) Fail("more than 2000 records");
  if (whole.readFailed) Fail("bytes in memory cannot fail to read");

  if (whole.problems.size() > velmora::kMaxMovieProblems + 4) Fail("problems listed past the cap");

  const std::vector<std::size_t> lengths = LineLengths(bytes);
  for (const MovieProblem& p : whole.problems) {
    if (p.line < 1 || static_cast<std::size_t>(p.line) > lengths.size())
      Fail("problem on a line that is not in the input");
    if (p.column < 1 || static_cast<std::size_t>(p.column) > lengths[p.line - 1] + 1)
      Fail("problem at a column outside its line");
    if (p.message.empty()) Fail("problem without a message");
  }

  for (const OpRecord& r : whole.records) {
    const std::string line = velmora::FormatMovieLine(r);
    const MovieReadResult again = velmora::ReadMovieBytes(line);
    if (again.records.size() != 1 || again.records[0] != r) Fail("record does not read back");
    for (const MovieProblem& p : again.problems)
      if (!p.warning) Fail("a written record reads back with an error");
  }

  PieceSource source(bytes, 1 + size % 13);
  const MovieReadResult streamed = velmora::ReadMovie(source);
  if (streamed.records != whole.records || streamed.problems != whole.problems ||
      streamed.lines != whole.lines || streamed.linesLeftOut != whole.linesLeftOut ||
      streamed.problemsLeftOut != whole.problemsLeftOut)
    Fail("reading in pieces differs from reading whole");

  const int limit = static_cast<int>(size % 5);
  const MovieReadResult first = velmora::ReadMovieBytes(bytes, limit);
  const std::size_t expected = std::min(whole.records.size(), static_cast<std::size_t>(limit));
  if (first.records.size() != expected ||
      !std::equal(first.records.begin(), first.records.end(), whole.records.begin()))
    Fail("a lower limit does not give the first records");
  return 0;
}
