/*
 * Gathers the reader's problems and the warnings about records it did read into one list ordered
 * by position. Each record is matched with its source line through the reader's line numbers, and
 * that line's commas give the column of every item. The record's kind then selects a row whose
 * roles decide which limits its fields must meet.
 */
#include "render/movie_lint.h"

#include <algorithm>

#include "design/kinds.h"

namespace velmora {

namespace {

// Where each line of the file starts, up to the first byte 26.
std::vector<std::string_view> Lines(std::string_view bytes) {
  if (const size_t eof = bytes.find('\x1a'); eof != std::string_view::npos) {
    bytes = bytes.substr(0, eof);
  }
  std::vector<std::string_view> lines;
  size_t start = 0;
  // A newline at the end adds no empty last line: "a\nb\n" gives two lines. The results are views
  // into `bytes` and last only as long as it does.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The column where each item of a good line starts: p1..p6, the text and
// the kind (the six leftmost commas end p1..p6, the last starts the kind).
std::vector<int> ItemColumns(std::string_view line) {
  std::vector<int> columns{1};
  for (size_t i = 0; i < line.size() && columns.size() < 7; ++i) {
    // Adding 2 steps past the comma and counts from 1. For "1,2,3,4,5,6,hi,7" the columns are 1,
    // 3, 5, 7, 9, 11, 13, and 16 for the kind.
    if (line[i] == ',') columns.push_back(static_cast<int>(i) + 2);
  }
  const size_t last = line.rfind(',');
  columns.push_back(last == std::string_view::npos ? 1 : static_cast<int>(last) + 2);
  // There are eight entries even for an empty line, where all are 1, so indexing by Item stays in
  // range.
  columns.resize(8, 1);
  return columns;
}

// The order is that of ItemColumns' entries; P1 to P6 also index the row's fields.
enum Item { P1, P2, P3, P4, P5, P6, Text, Kind };

// `item` must be P1 to P6, as the array has no entry for Text or Kind.
int16_t Field(const OpRecord& r, int item) {
  const int16_t fields[] = {r.p1, r.p2, r.p3, r.p4, r.p5, r.p6};
  return fields[item];
}

// What is wrong with one field, by what it is to its kind's drawing ("" for
// nothing).
std::string FieldProblem(FieldRole role, int value, const LintLimits& limits) {
  const std::string v = std::to_string(value);
  // `what` ends in a space because numbers are joined straight to it; `top` itself is allowed.
  auto colour = [&](const std::string& what, int top) -> std::string {
    if (value < 0) return what + v + " below 0";
    if (value > top) return what + v + " above the display's top " + what + std::to_string(top);
    return "";
  };
  switch (role) {
    case FieldRole::X:
      return value < 0 || value > 319 ? "x " + v + " off the screen (0..319)" : "";
    case FieldRole::Y:
      return value < 0 || value > 199 ? "y " + v + " off the screen (0..199)" : "";
    case FieldRole::Colour:
      return colour("colour ", limits.topColour);
    case FieldRole::PaintColour:
      return colour("paint colour ", limits.topPaintColour);
    case FieldRole::Radius:
      return value < 0 ? "negative radius " + v : "";
    case FieldRole::AspectDx:
      return value < 1 ? "ellipse divisor " + v + " (the ellipse tool writes 1 or more)" : "";
    // These roles have no limit here, so any value passes.
    case FieldRole::Unread:
    case FieldRole::AspectDy:
    case FieldRole::Petals:
      break;
  }
  return "";
}

// A record is checked by its kind's row: each field the drawing reads, by
// what it is to the drawing.
void CheckRecord(const OpRecord& r, int line, const std::vector<int>& columns,
                 const LintLimits& limits, std::vector<LintMessage>& out) {
  auto warn = [&](int item, std::string message) {
    out.push_back({line, columns[static_cast<size_t>(item)], std::move(message), true});
  };
  // Such a kind gets this one warning and its fields are not looked at, since their meaning comes
  // from the kind's row.
  if (!KindWritten(r.kind)) {
    warn(Kind, "kind " + std::to_string(r.kind) + " is written by no tool");
    return;
  }
  const KindRow& row = RowFor(r.kind);
  for (int item = P1; item <= P6; ++item) {
    std::string problem =
        FieldProblem(row.fields[static_cast<size_t>(item)], Field(r, item), limits);
    if (!problem.empty()) warn(item, std::move(problem));
  }
}

}  // namespace

std::vector<int> RecordLines(const MovieReadResult& read) {
  return read.recordLines;
}

std::vector<LintMessage> LintMovie(std::string_view bytes, const MovieReadResult& read,
                                   const LintLimits& limits) {
  std::vector<LintMessage> out;
  for (const MovieProblem& p : read.problems)
    out.push_back({p.line, p.column, p.message, p.warning});
  const std::vector<std::string_view> lines = Lines(bytes);
  const std::vector<int> recordLines = RecordLines(read);
  for (size_t i = 0; i < read.records.size(); ++i) {
    const int line = recordLines[i];
    // Line numbers count from 1. One outside the split lines gives an empty text, so the record is
    // still checked, with its warnings at column 1.
    const std::string_view text =
        line >= 1 && static_cast<size_t>(line) <= lines.size() ? lines[line - 1] : "";
    CheckRecord(read.records[i], line, ItemColumns(text), limits, out);
  }
  // The two sources were appended one after the other. A stable sort keeps the reader's problem
  // ahead of a record's warning at the same line and column.
  std::stable_sort(out.begin(), out.end(), [](const LintMessage& a, const LintMessage& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return out;
}

}  // namespace velmora
