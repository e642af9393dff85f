#include "design/movie_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "platform/file_writer.h"
#include "platform/files.h"

namespace velmora {
namespace {

constexpr char kEndOfFile = 26;
constexpr int kItems = 8;

void AppendNumber(std::string& out, int16_t value) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// One item as a whole signed decimal in -32768..32767, blanks around it and
// a leading '+' allowed. On failure, `error` says why and `column` (from 0
// within the item) where.
bool ParseNumber(std::string_view item, int16_t& value, const char*& error, size_t& column) {
  size_t i = 0;
  while (i < item.size() && IsBlank(item[i])) ++i;
  size_t end = item.size();
  while (end > i && IsBlank(item[end - 1])) --end;
  column = i;
  if (i == end) {
    error = "empty item";
    return false;
  }
  bool negative = false;
  if (item[i] == '+' || item[i] == '-') negative = item[i++] == '-';
  if (i == end) {
    error = "not a whole number";
    return false;
  }
  int32_t magnitude = 0;
  for (size_t k = i; k < end; ++k) {
    const char c = item[k];
    if (c < '0' || c > '9') {
      column = k;
      error = "not a whole number";
      return false;
    }
    if (magnitude <= 32768) magnitude = magnitude * 10 + (c - '0');
  }
  const int32_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue < -32768 || signedValue > 32767) {
    error = "number out of range -32768..32767";
    return false;
  }
  value = static_cast<int16_t>(signedValue);
  return true;
}

// How a line ended.
enum class Ending { CrLf, Lf, Cr, None };

class MovieReader {
 public:
  explicit MovieReader(int maxRecords) : maxRecords_(maxRecords < 0 ? 0 : maxRecords) {
    result_.records.reserve(static_cast<size_t>(std::min(maxRecords_, OperationLog::kCapacity)));
  }

  // Takes the next bytes; true once the byte 26 has ended the file.
  bool feed(const char* data, size_t size) {
    const char* end = data + size;
    if (crPending_ && data < end) {
      // The last chunk ended in a CR: an LF here makes it one CR LF.
      crPending_ = false;
      const bool lf = *data == '\n';
      endPending(lf ? Ending::CrLf : *data == kEndOfFile ? Ending::None : Ending::Cr);
      if (lf) ++data;
    }
    while (data < end) {
      // A line ends at its first LF or CR, whichever comes first.
      const char* lf = static_cast<const char*>(std::memchr(data, '\n', end - data));
      const char* stop = lf != nullptr ? lf : end;
      if (const char* cr = static_cast<const char*>(std::memchr(data, '\r', stop - data)))
        stop = cr;
      const char* eof = static_cast<const char*>(std::memchr(data, kEndOfFile, stop - data));
      if (eof != nullptr) {
        take(data, eof);
        eofLine_ = Next(result_.lines);
        eofColumn_ = pendingLength_ + 1;
        finishLast();
        afterEof_ = eof + 1 < end;
        return true;
      }
      if (stop == end) {
        take(data, end);
        return false;
      }
      Ending ending = Ending::Lf;
      const char* next = stop + 1;
      if (*stop == '\r') {
        if (next == end) {
          // Whether an LF follows is for the next chunk to say.
          take(data, stop);
          crPending_ = true;
          return false;
        }
        // A CR that the byte 26 follows ends the file's last line.
        ending = *next == '\n' ? Ending::CrLf : *next == kEndOfFile ? Ending::None : Ending::Cr;
        if (ending == Ending::CrLf) ++next;
      }
      if (pendingLength_ == 0) {
        line(std::string_view(data, static_cast<size_t>(stop - data)),
             static_cast<size_t>(stop - data), ending);
      } else {
        take(data, stop);
        endPending(ending);
      }
      data = next;
    }
    return false;
  }

  // The physical end: a last line without an end is read too.
  void finishLast() {
    if (crPending_) {
      // A CR as the last byte ends the last line like the end itself.
      crPending_ = false;
      endPending(Ending::None);
      return;
    }
    if (pendingLength_ > 0) endPending(Ending::None);
    clearPending();
  }

  // The source had more bytes after the byte 26.
  bool bytesAfterEof() const { return afterEof_; }
  void noteBytesAfterEof() {
    problem(eofLine_, eofColumn_, "bytes after a byte 26 (not read)", true, true);
  }

  void failed() {
    // What was read stays at hand for a caller that keeps it (the load).
    result_.recordsBeforeFailure = std::move(result_.records);
    result_.records.clear();
    result_.recordLines.clear();
    result_.readFailed = true;
    problem(Next(result_.lines), 1, "the file could not be read", false, true);
  }

  // A count one up, stopping at the largest int.
  static int Next(int n) { return n < std::numeric_limits<int>::max() ? n + 1 : n; }

  static std::string Count(int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
  }

  MovieReadResult finish() {
    if (result_.problemsLeftOut > 0) {
      problem(result_.lines, 1,
              Count(result_.problemsLeftOut, "more problem", "more problems") + " not listed",
              false, true);
    }
    if (result_.linesLeftOut > 0) {
      problem(firstLeftOut_, 1,
              Count(result_.linesLeftOut, "line", "lines") + " beyond the " +
                  std::to_string(maxRecords_) + " records left out",
              true, true);
    }
    return std::move(result_);
  }

 private:
  // Adds bytes to the line being gathered, holding at most one line of
  // bounded length (the length itself is still counted).
  void take(const char* from, const char* to) {
    const size_t n = static_cast<size_t>(to - from);
    if (n == 0) return;
    const size_t room = kMaxMovieLineBytes + 1 - pending_.size();
    pending_.append(from, n < room ? n : room);
    pendingLength_ += n;
  }
  void clearPending() {
    pending_.clear();
    pendingLength_ = 0;
  }
  void endPending(Ending ending) {
    line(pending_, pendingLength_, ending);
    clearPending();
  }

  // At most kMaxMovieProblems are listed; the rest are counted (a file of
  // binary bytes has a problem on nearly every line). The notes on the
  // whole file are always listed.
  void problem(int lineNumber, size_t column, std::string message, bool warning,
               bool always = false) {
    if (!always && result_.problems.size() >= kMaxMovieProblems) {
      result_.problemsLeftOut = Next(result_.problemsLeftOut);
      return;
    }
    result_.problems.push_back({lineNumber, static_cast<int>(column), std::move(message), warning});
  }

  // One whole line without its end: `text` holds its first bytes (all of
  // them unless the line is too long), `length` is its true length. A line
  // ends in CR LF as the writer makes it, in an LF or a CR alone, or at the
  // physical end of the file.
  void line(std::string_view text, size_t length, Ending ending) {
    result_.lines = Next(result_.lines);
    const int number = result_.lines;
    const bool tooLong = length > kMaxMovieLineBytes;
    if (static_cast<int>(result_.records.size()) >= maxRecords_) {
      if (result_.linesLeftOut == 0) firstLeftOut_ = number;
      result_.linesLeftOut = Next(result_.linesLeftOut);
      return;
    }
    if (ending == Ending::Lf && !tooLong && !warnedLf_) {
      warnedLf_ = true;
      problem(number, text.size() + 1, "missing CR before LF", true);
    }
    if (ending == Ending::Cr && !tooLong && !warnedCr_) {
      warnedCr_ = true;
      problem(number, text.size() + 1, "missing LF after CR", true);
    }
    if (tooLong) {
      problem(number, kMaxMovieLineBytes + 1,
              "line longer than " + std::to_string(kMaxMovieLineBytes) + " bytes", false);
      return;
    }
    parse(number, text);
  }

  void parse(int number, std::string_view text) {
    if (parseWritten(text)) return;
    if (text.empty()) {
      problem(number, 1, "empty line", false);
      return;
    }
    // The six leftmost commas end p1..p6; the last one starts the kind.
    size_t commas[6];
    int found = 0;
    for (size_t i = 0; i < text.size() && found < 6; ++i) {
      if (text[i] == ',') commas[found++] = i;
    }
    const size_t last = text.rfind(',');
    if (found < 6 || last == commas[5]) {
      const int items = found < 6 ? found + 1 : 7;
      problem(
          number, text.size() + 1,
          "missing item (" + std::to_string(items) + " of " + std::to_string(kItems) + " items)",
          false);
      return;
    }
    OpRecord record;
    int16_t* fields[6] = {&record.p1, &record.p2, &record.p3, &record.p4, &record.p5, &record.p6};
    size_t start = 0;
    for (int k = 0; k < 6; ++k) {
      if (!number16(number, text, start, commas[k], *fields[k])) return;
      start = commas[k] + 1;
    }
    if (!number16(number, text, last + 1, text.size(), record.kind)) return;

    const std::string_view item = text.substr(start, last - start);
    if (item.empty() || item.front() != '"') {
      problem(number, start + 1, "missing quote before the text", false);
      return;
    }
    if (item.size() < 2 || item.back() != '"') {
      const size_t closing = item.rfind('"');
      if (closing > 0) {
        problem(number, start + closing + 2, "stray bytes after the text's closing quote", false);
      } else {
        problem(number, last + 1, "missing quote after the text", false);
      }
      return;
    }
    const std::string_view inner = item.substr(1, item.size() - 2);
    if (const size_t quote = inner.find('"'); quote != std::string_view::npos) {
      problem(number, start + 2 + quote, "a text holding a double quote", true);
    }
    record.text.assign(inner);
    result_.records.push_back(std::move(record));
    result_.recordLines.push_back(result_.lines);
  }

  // The lines the writer makes: plain numbers, one comma after each, a
  // text without a double quote. Anything else (even if it is good) is left
  // to the full rules of parse().
  bool parseWritten(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    OpRecord record;
    int16_t* fields[6] = {&record.p1, &record.p2, &record.p3, &record.p4, &record.p5, &record.p6};
    // A number ends at the first byte that is not a digit, which must be
    // `stop` (a comma, or the end for the kind).
    auto plainNumber = [&](int16_t& value, char stop) {
      const bool negative = at < end && *at == '-';
      if (negative) ++at;
      const char* digits = at;
      int32_t magnitude = 0;
      while (at < end && *at >= '0' && *at <= '9' && at - digits < 5) {
        magnitude = magnitude * 10 + (*at++ - '0');
      }
      if (at == digits || (stop == 0 ? at != end : (at == end || *at != stop))) return false;
      const int32_t v = negative ? -magnitude : magnitude;
      if (v < -32768 || v > 32767) return false;
      value = static_cast<int16_t>(v);
      return true;
    };
    for (int16_t* field : fields) {
      if (!plainNumber(*field, ',')) return false;
      ++at;
    }
    const char* last = static_cast<const char*>(memrchr(at, ',', end - at));
    if (last == nullptr || last - at < 2 || *at != '"' || last[-1] != '"') return false;
    const char* textStart = at + 1;
    const size_t textLength = static_cast<size_t>(last - 1 - textStart);
    if (std::memchr(textStart, '"', textLength) != nullptr) return false;
    at = last + 1;
    if (!plainNumber(record.kind, 0)) return false;
    record.text.assign(textStart, textLength);
    result_.records.push_back(std::move(record));
    result_.recordLines.push_back(result_.lines);
    return true;
  }

  bool number16(int number, std::string_view text, size_t from, size_t to, int16_t& value) {
    const char* error = nullptr;
    size_t column = 0;
    if (ParseNumber(text.substr(from, to - from), value, error, column)) return true;
    problem(number, from + column + 1, error, false);
    return false;
  }

  int maxRecords_;
  MovieReadResult result_;
  std::string pending_;
  size_t pendingLength_ = 0;
  bool crPending_ = false;  // the bytes so far ended in a CR
  bool afterEof_ = false;
  bool warnedLf_ = false;
  bool warnedCr_ = false;
  int firstLeftOut_ = 0;
  int eofLine_ = 0;  // where the byte 26 stands
  size_t eofColumn_ = 0;
};

void AppendMovieLine(std::string& line, const OpRecord& r) {
  for (int16_t v : {r.p1, r.p2, r.p3, r.p4, r.p5, r.p6}) {
    AppendNumber(line, v);
    line += ',';
  }
  line += '"';
  line += r.text;
  line += "\",";
  AppendNumber(line, r.kind);
  line += "\r\n";
}

}  // namespace

std::ptrdiff_t FileSource::Read(char* buffer, std::size_t size) {
  return files_.Read(file_, buffer, size);
}

std::string FormatMovieLine(const OpRecord& r) {
  std::string line;
  line.reserve(48 + r.text.size());
  AppendMovieLine(line, r);
  return line;
}

std::string FormatMovie(const OperationLog& log) {
  std::string out;
  const int count = log.recordCount();
  out.reserve(static_cast<size_t>(count > 0 ? count : 0) * 40);
  for (int i = 1; i <= count; ++i) AppendMovieLine(out, log.record(i));
  return out;
}

bool WriteLogFile(const OperationLog& log, const std::string& path) {
  return WriteFileAtomically(path, FormatMovie(log));
}

MovieReadResult ReadMovie(ByteSource& source, int maxRecords) {
  MovieReader reader(maxRecords);
  std::string buffer(Files::kChunkBytes, '\0');
  for (;;) {
    const std::ptrdiff_t got = source.Read(buffer.data(), buffer.size());
    if (got < 0) {
      reader.failed();
      break;
    }
    if (got == 0) {
      reader.finishLast();
      break;
    }
    if (reader.feed(buffer.data(), static_cast<size_t>(got))) {
      // Only whether anything follows is read, not the rest.
      bool more = reader.bytesAfterEof();
      if (!more) {
        const std::ptrdiff_t next = source.Read(buffer.data(), 1);
        more = next > 0;
      }
      if (more) reader.noteBytesAfterEof();
      break;
    }
  }
  return reader.finish();
}

MovieReadResult ReadMovieBytes(std::string_view bytes, int maxRecords) {
  MovieReader reader(maxRecords);
  if (!reader.feed(bytes.data(), bytes.size())) {
    reader.finishLast();
  } else if (reader.bytesAfterEof()) {
    reader.noteBytesAfterEof();
  }
  return reader.finish();
}

MovieReadResult ReadMovieFile(const std::string& path, int maxRecords) {
  Files files;
  InputFile file;
  if (!files.OpenRead(path, file)) {
    MovieReadResult result;
    result.readFailed = true;
    result.problems.push_back({0, 0, "the file could not be opened", false});
    return result;
  }
  FileSource source(files, file);
  return ReadMovie(source, maxRecords);
}

}  // namespace velmora
