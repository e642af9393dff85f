/*
 * Checks the text form of an operation log both ways: records formatted to exact bytes, and bytes
 * read back to records, with each problem placed by line and column. Small builders make the
 * expected records and problems, and two byte sources feed the reader, one in tiny pieces and one
 * generated as it is read. The reader tests compare records, problems and counters together,
 * because a bad line gives no record but must not stop the lines after it. The last test joins
 * both halves through a real file.
 */
#include "design/movie_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

// Stands outside the unnamed namespace because GoogleTest finds PrintTo through the namespace of
// its argument; inside, it would be passed over and failures would print without this form.
void PrintTo(const MovieProblem& p, std::ostream* os) {
  *os << p.line << ":" << p.column << " " << p.message << (p.warning ? " (warning)" : "");
}
void PrintTo(const OpRecord& r, std::ostream* os) {
  *os << FormatMovieLine(r);
}

namespace {

using namespace std::string_literals;

OpRecord R(int16_t kind, int16_t p1, int16_t p2, int16_t p3, int16_t p4, int16_t p5, int16_t p6,
           std::string text) {
  return {kind, p1, p2, p3, p4, p5, p6, std::move(text)};
}

// In the tables below a line with an error gives no record.
MovieProblem Error(int line, int column, std::string message) {
  return {line, column, std::move(message), false};
}
// A line with only a warning still gives its record, as a line ending in LF alone does.
MovieProblem Warning(int line, int column, std::string message) {
  return {line, column, std::move(message), true};
}

std::string Describe(const std::vector<MovieProblem>& problems) {
  std::string out;
  for (const MovieProblem& p : problems) {
    out += std::to_string(p.line) + ":" + std::to_string(p.column) + " " + p.message +
           (p.warning ? " (warning)" : "") + "\n";
  }
  return out;
}

// Gives its bytes a few at a time, so that lines, CR LF pairs and the byte
// 26 fall across the reads.
class TrickleSource : public ByteSource {
 public:
  // Keeps only a view, so the bytes must outlive the source. The step must be above 0, or the
  // first read would return 0 as at the end.
  TrickleSource(std::string_view bytes, size_t step) : bytes_(bytes), step_(step) {}
  // The smallest of the three limits wins, and 0 comes back once the bytes are used up. With a
  // step of 3, a 19-byte line arrives as six reads of 3 and one of 1, so its CR ends the sixth
  // read and its LF comes alone in the seventh.
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const size_t n = std::min({size, step_, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string_view bytes_;
  size_t step_;
};

// Both the writer's and the reader's tests use these bytes, so the two cannot drift apart
// unnoticed. There is no byte 26 at the end: the writer adds none, though the reader accepts one.
const std::string kExample =
    "10,20,100,150,3,0,\"\",1\r\n"
    "160,100,40,2,5,6,\"A\",2\r\n"
    "160,100,96,40,5,6,\"PAINT\",6\r\n";

TEST(MovieWriter, ThreeLineExampleByteForByte) {
  // A line, an ellipse and a letter text in slots never used before, each
  // stored as its tool stores it: the letter's p1, p2 are the anchor the
  // ellipse tool left and its p5, p6 the ellipse's aspect.
  OperationLog log;
  EXPECT_EQ(FormatMovie(log), "");
  // Append stores only the fields a kind writes, p1 to p5 for kind 1. The p6 of 0 in the expected
  // line is therefore the unused slot's own.
  log.Append(R(1, 10, 20, 100, 150, 3, 0, ""));
  log.Append(R(2, 160, 100, 40, 2, 5, 6, "A"));
  log.Append(R(6, 160, 100, 96, 40, 5, 6, "PAINT"));
  EXPECT_EQ(FormatMovie(log), kExample);
}

// Quotes inside a text are written as they are, with no escape, and a kind such as -3 is written
// like any other number.
TEST(MovieWriter, NumbersAndTextsAsStored) {
  struct Case {
    OpRecord record;
    std::string line;
  };
  for (const Case& c : {
           Case{R(1, -5, 0, 7, -32768, 32767, 100, ""), "-5,0,7,-32768,32767,100,\"\",1\r\n"},
           Case{R(6, 0, 0, 0, 0, 0, 0, "a,b"), "0,0,0,0,0,0,\"a,b\",6\r\n"},
           Case{R(6, 0, 0, 0, 0, 0, 0, "say \"hi\","), "0,0,0,0,0,0,\"say \"hi\",\",6\r\n"},
           Case{R(-3, 0, 0, 0, 0, 0, 0, " x "), "0,0,0,0,0,0,\" x \",-3\r\n"},
       }) {
    EXPECT_EQ(FormatMovieLine(c.record), c.line);
  }
}

// Lines and columns count from 1, in bytes. A missing item is placed just past the line's last
// byte: 1,2,3 before a byte 26 gives column 6. A number out of range is placed at its first byte,
// so the 32768 in 1,32768 gives column 3.
TEST(MovieReader, TableOfFiles) {
  const OpRecord a = R(1, 10, 20, 100, 150, 3, 0, "");
  const OpRecord b = R(2, 160, 100, 40, 2, 5, 6, "A");
  const OpRecord c = R(6, 160, 100, 96, 40, 5, 6, "PAINT");
  const std::string good = "1,2,3,4,5,6,\"t\",7\r\n";
  const OpRecord g = R(7, 1, 2, 3, 4, 5, 6, "t");
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<OpRecord> records;
    std::vector<MovieProblem> problems;
  };
  // Since quotes are not escaped, a text runs to the quote before the line's last comma: "say
  // "hi",7",6 holds say "hi",7 and has kind 6. In the longest text, the 17 taken from 4096 is the
  // 13 bytes before it, the 3 after it and the CR.
  const std::vector<Case> cases = {
      {"empty file", "", {}, {}},
      {"the example", kExample, {a, b, c}, {}},
      {"byte 26 after the last line end", kExample + "\x1a", {a, b, c}, {}},
      {"bytes after a byte 26",
       kExample + "\x1a" + good,
       {a, b, c},
       {Warning(4, 1, "bytes after a byte 26 (not read)")}},
      {"byte 26 inside a line ends the file",
       good + "1,2,3\x1a,4,5,6,\"t\",7\r\n",
       {g},
       {Error(2, 6, "missing item (3 of 8 items)"),
        Warning(2, 6, "bytes after a byte 26 (not read)")}},
      {"last line without an end", good + "1,2,3,4,5,6,\"t\",7", {g, g}, {}},
      {"last line ending in CR alone", good + "1,2,3,4,5,6,\"t\",7\r", {g, g}, {}},
      {"LF alone, warned once",
       "1,2,3,4,5,6,\"t\",7\n1,2,3,4,5,6,\"t\",7\n",
       {g, g},
       {Warning(1, 18, "missing CR before LF")}},
      {"blanks around numbers and a leading plus",
       " +1 ,\t2,3 ,+4,5,-6,\"t\", 7 \r\n",
       {R(7, 1, 2, 3, 4, 5, -6, "t")},
       {}},
      {"leading zeros", "007,-0,0,0,0,0,\"\",01\r\n", {R(1, 7, 0, 0, 0, 0, 0, "")}, {}},
      {"range ends", "-32768,32767,0,0,0,0,\"\",0\r\n", {R(0, -32768, 32767, 0, 0, 0, 0, "")}, {}},
      {"a comma in the text", "1,2,3,4,5,6,\"a,b\",6\r\n", {R(6, 1, 2, 3, 4, 5, 6, "a,b")}, {}},
      {"quotes and commas in the text",
       "1,2,3,4,5,6,\"say \"hi\",7\",6\r\n",
       {R(6, 1, 2, 3, 4, 5, 6, "say \"hi\",7")},
       {Warning(1, 18, "a text holding a double quote")}},
      // A CR alone ends a line as an LF alone does, so no text holds one.
      {"a CR inside the text ends the line",
       "1,2,3,4,5,6,\"a\rb\",6\r\n",
       {},
       {Warning(1, 15, "missing LF after CR"), Error(1, 15, "missing item (7 of 8 items)"),
        Error(2, 5, "missing item (2 of 8 items)")}},
      {"CR alone, warned once",
       "1,2,3,4,5,6,\"\",1\r7,8,9,10,11,12,\"x\",4\r" + good,
       {R(1, 1, 2, 3, 4, 5, 6, ""), R(4, 7, 8, 9, 10, 11, 12, "x"), g},
       {Warning(1, 17, "missing LF after CR")}},
      {"CR alone before a byte 26", good + "1,2,3,4,5,6,\"t\",7\r\x1a", {g, g}, {}},
      {"empty line between good ones", good + "\r\n" + good, {g, g}, {Error(2, 1, "empty line")}},
      {"missing kind",
       "1,2,3,4,5,6,\"t\"\r\n" + good,
       {g},
       {Error(1, 16, "missing item (7 of 8 items)")}},
      {"out of range",
       good + "1,32768,3,4,5,6,\"t\",7\r\n" + "1,2,3,4,5,6,\"t\",-32769\r\n",
       {g},
       {Error(2, 3, "number out of range -32768..32767"),
        Error(3, 17, "number out of range -32768..32767")}},
      {"malformed numbers",
       "1x,2,3,4,5,6,\"t\",7\r\n- 5,2,3,4,5,6,\"t\",7\r\n+-5,2,3,4,5,6,\"t\",7\r\n"
       "1,,3,4,5,6,\"t\",7\r\n1,2,3,4,5,6,\"t\",7.0\r\n",
       {},
       {Error(1, 2, "not a whole number"), Error(2, 2, "not a whole number"),
        Error(3, 2, "not a whole number"), Error(4, 3, "empty item"),
        Error(5, 18, "not a whole number")}},
      {"quotes missing or stray bytes",
       "1,2,3,4,5,6,t\",7\r\n1,2,3,4,5,6,\"t,7\r\n1,2,3,4,5,6,\"t\"x,7\r\n1,2,3,4,5,6,\",7\r\n",
       {},
       {Error(1, 13, "missing quote before the text"), Error(2, 15, "missing quote after the text"),
        Error(3, 16, "stray bytes after the text's closing quote"),
        Error(4, 14, "missing quote after the text")}},
      {"binary bytes",
       "\x00\xff\x80\x01"s + "\r\n" + good,
       {g},
       {Error(1, 5, "missing item (1 of 8 items)")}},
      {"a line too long is skipped whole",
       "1,2,3,4,5,6,\"" + std::string(5000, 'x') + "\",6\r\n" + good,
       {g},
       {Error(1, 4097, "line longer than 4096 bytes")}},
      {"a text of the longest length kept",
       "1,2,3,4,5,6,\"" + std::string(4096 - 17, 'x') + "\",6\r\n",
       {R(6, 1, 2, 3, 4, 5, 6, std::string(4096 - 17, 'x'))},
       {}},
  };
  for (const Case& c : cases) {
    // The result must not depend on how the bytes are cut up. The step of 1 puts a cut between
    // every two bytes; the largest exceeds every case here, so only the reader's own request
    // limits a read.
    for (size_t step : {size_t{1}, size_t{3}, size_t{1} << 20}) {
      // Reading uses the source up, so each step size needs a new one.
      TrickleSource source(c.bytes, step);
      const MovieReadResult result = ReadMovie(source);
      EXPECT_EQ(result.records, c.records) << c.name << " (reads of " << step << ")";
      EXPECT_EQ(result.problems, c.problems) << c.name << " (reads of " << step << ")\n"
                                             << Describe(result.problems);
      // This counts lines beyond the room for records, not bad lines, so it stays 0 even where a
      // line was rejected.
      EXPECT_EQ(result.linesLeftOut, 0) << c.name;
      EXPECT_FALSE(result.readFailed) << c.name;
    }
  }
}

TEST(MovieReader, StopsAddingAtCapacityAndCountsTheRest) {
  std::string bytes;
  // p6 carries the line's number, so the last record's 2000 shows that the first 2000 lines were
  // kept and the final one dropped.
  for (int i = 1; i <= 2001; ++i) bytes += "0,0,0,0,0," + std::to_string(i) + ",\"\",1\r\n";
  MovieReadResult full = ReadMovieBytes(bytes);
  ASSERT_EQ(full.records.size(), 2000u);
  EXPECT_EQ(full.records.back().p6, 2000);
  EXPECT_EQ(full.linesLeftOut, 1);
  EXPECT_EQ(full.problems,
            (std::vector{Warning(2001, 1, "1 line beyond the 2000 records left out")}));

  // A log that already holds 1995 records has room for 5; bad lines beyond
  // the room are only counted.
  MovieReadResult rest = ReadMovieBytes(bytes.substr(0, 200) + "junk\r\n", 5);
  EXPECT_EQ(rest.records.size(), 5u);
  // The 200 bytes are nine lines of 18 and two of 19, so 11 whole lines. Five fill the room,
  // leaving six good lines and the junk line.
  EXPECT_GT(rest.linesLeftOut, 1);
  EXPECT_EQ(ReadMovieBytes(bytes, 0).records.size(), 0u);
}

// A source of `total` bytes made on the fly: the reader's memory must not
// follow the file's size.
class GeneratedSource : public ByteSource {
 public:
  // byteAt gets the offset from the start of the whole input, not from the current read. Anything
  // it captures by reference must outlive the source.
  GeneratedSource(size_t total, std::function<char(size_t)> byteAt)
      : total_(total), byteAt_(std::move(byteAt)) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const size_t n = std::min(size, total_ - position_);
    for (size_t i = 0; i < n; ++i) buffer[i] = byteAt_(position_ + i);
    position_ += n;
    // Tested after the position moves, so the read that reaches the mark fails as a whole, and so
    // does every later one.
    if (failAt_ != 0 && position_ >= failAt_) return -1;
    return static_cast<std::ptrdiff_t>(n);
  }
  // The offset at which reading starts to fail; 0 means it does not fail. Set it before the first
  // read.
  size_t failAt_ = 0;

 private:
  size_t total_;
  size_t position_ = 0;
  std::function<char(size_t)> byteAt_;
};

TEST(MovieReader, HugeInputsGiveBoundedResults) {
  // 100 MB of binary bytes without a byte 26 or an LF: one line, too long.
  GeneratedSource binary(100u << 20, [](size_t i) { return static_cast<char>(27 + i % 200); });
  MovieReadResult a = ReadMovie(binary);
  // The bytes run from 27 to 226, so there is no CR either, which would end the line as an LF
  // does.
  EXPECT_TRUE(a.records.empty());
  EXPECT_EQ(a.problems, (std::vector{Error(1, 4097, "line longer than 4096 bytes")}));

  // A single 10 MB line, then a good one.
  const std::string good = "1,2,3,4,5,6,\"t\",7\r\n";
  const size_t longLine = 10u << 20;
  // The long line fills offsets 0 to longLine - 1, then come CR and LF, so the good line starts at
  // longLine + 2.
  GeneratedSource tenMb(longLine + 2 + good.size(), [&](size_t i) {
    if (i < longLine) return 'x';
    if (i == longLine) return '\r';
    if (i == longLine + 1) return '\n';
    return good[i - longLine - 2];
  });
  MovieReadResult b = ReadMovie(tenMb);
  EXPECT_EQ(b.records.size(), 1u);
  EXPECT_EQ(b.problems.size(), 1u);

  // 100,000 good lines: 2000 kept, the rest counted.
  GeneratedSource lines(good.size() * 100000, [&](size_t i) { return good[i % good.size()]; });
  MovieReadResult c = ReadMovie(lines);
  EXPECT_EQ(c.records.size(), 2000u);
  EXPECT_EQ(c.linesLeftOut, 98000);
  // Lines past the room still count here: 2000 kept and 98000 left out.
  EXPECT_EQ(c.lines, 100000);

  // 10 MB of short bad lines: the list of problems stays bounded too.
  GeneratedSource junk(10u << 20, [](size_t i) { return i % 50 == 49 ? '\n' : 'q'; });
  MovieReadResult d = ReadMovie(junk);
  EXPECT_TRUE(d.records.empty());
  // The extra entry is the closing one that says how many problems were not listed.
  EXPECT_EQ(d.problems.size(), kMaxMovieProblems + 1);
  // One problem a line, and the warning about the LF alone on the first.
  const int beyond = d.lines + 1 - static_cast<int>(kMaxMovieProblems);
  // The input is 209715 whole lines of 50 bytes and a tail of 10. The expected number comes from
  // the reader's own line count, and the closing entry is not counted in it.
  EXPECT_EQ(d.problemsLeftOut, beyond);
  EXPECT_EQ(d.problems.back().message, std::to_string(beyond) + " more problems not listed");
}

TEST(MovieReader, EachRecordKnowsItsLineEvenPastTheListedProblems) {
  const struct {
    int badLinesBefore;  // lines with a problem before the record
    int line;
  } cases[] = {{0, 1}, {3, 4}, {999, 1000}, {1000, 1001}, {1500, 1501}, {5000, 5001}};
  for (const auto& c : cases) {
    std::string bytes;
    // A lone x is one item of eight, so each of these lines adds a problem and no record. Once the
    // list of problems is full, the record's line can no longer be worked out from it.
    for (int i = 0; i < c.badLinesBefore; ++i) bytes += "x\r\n";
    bytes += "1,2,3,4,1,0,\"\",1\r\n";
    const MovieReadResult result = ReadMovieBytes(bytes);
    ASSERT_EQ(result.records.size(), 1u) << c.badLinesBefore;
    // The braces make a list of one number; parentheses would make that many zeros.
    EXPECT_EQ(result.recordLines, std::vector<int>{c.line}) << c.badLinesBefore;
  }
}

TEST(MovieReader, AFailedReadAddsNothing) {
  const std::string good = "1,2,3,4,5,6,\"t\",7\r\n";
  GeneratedSource source(good.size() * 10, [&](size_t i) { return good[i % good.size()]; });
  // Half of the 190 bytes, so good lines lie before the failure; none of them may reach the
  // result.
  source.failAt_ = good.size() * 5;
  MovieReadResult result = ReadMovie(source);
  EXPECT_TRUE(result.readFailed);
  EXPECT_TRUE(result.records.empty());
  // Stops the test here if the list is empty, since back() needs an element.
  ASSERT_FALSE(result.problems.empty());
  EXPECT_EQ(result.problems.back().message, "the file could not be read");
}

// Every kind, the extreme numbers and texts of every byte a line can carry
// (all but LF and CR, which end the line, and 26, which ends the file).
std::vector<OpRecord> EveryKindAndByte() {
  std::vector<OpRecord> records;
  const int16_t values[] = {0, -1, 1, -5, 319, 199, -32768, 32767};
  // Kinds 0 and 14 are included although no tool writes them: the file format keeps any kind.
  for (int16_t kind = 0; kind <= 22; ++kind) {
    // Shifts the values by one for each kind, so every field meets all eight. For kind 3, p1 to p6
    // are -5, 319, 199, -32768, 32767 and 0.
    const auto v = [&](int k) { return values[static_cast<size_t>(kind + k) % 8]; };
    records.push_back(R(kind, v(0), v(1), v(2), v(3), v(4), v(5), kind % 2 ? "A" : ""));
  }
  std::string everyByte;
  // Counts in an int because an 8-bit counter could not reach 256 and the loop would not end. The
  // text gets 253 bytes, the zero byte among them.
  for (int ch = 0; ch < 256; ++ch) {
    if (ch != '\n' && ch != '\r' && ch != 26) everyByte.push_back(static_cast<char>(ch));
  }
  for (const std::string& text :
       {everyByte, "a,b"s, ","s, "\""s, "\"\""s, "\",\""s, "x\",7"s, "ends in a blank "s, " "s}) {
    // Texts such as x",7 imitate the end of a line: written out it is "x",7",6, and a reader that
    // stopped at the first closing quote would take the wrong text and kind.
    records.push_back(R(6, 96, 40, 96, 40, 5, 6, text));
  }
  return records;
}

TEST(MovieFile, RoundTripThroughTheDisk) {
  OperationLog log;
  const std::vector<OpRecord> records = EveryKindAndByte();
  // AppendAll stores all six numbers whatever the kind. Append would drop the p6 of -32768 that
  // kind 1 has here, and the comparison would fail.
  for (const OpRecord& r : records) ASSERT_TRUE(log.AppendAll(r));
  const auto path = std::filesystem::temp_directory_path() / "velmora_movie_round_trip.ANH";
  ASSERT_TRUE(WriteLogFile(log, path.string()));
  const MovieReadResult result = ReadMovieFile(path.string());
  // Removed before the comparisons, so that a mismatch leaves no file behind and the last check
  // finds the path gone.
  std::filesystem::remove(path);
  EXPECT_EQ(result.records, records);
  // Only the texts with a double quote are warned about.
  for (const MovieProblem& p : result.problems) {
    EXPECT_TRUE(p.warning) << p.message;
    EXPECT_EQ(p.message, "a text holding a double quote");
  }
  // A file that cannot be opened is reported as a failed read, not as an empty movie.
  EXPECT_TRUE(ReadMovieFile(path.string()).readFailed);
}

}  // namespace
}  // namespace velmora
