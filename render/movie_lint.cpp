#include "render/movie_lint.h"

#include <algorithm>

namespace velmora {

namespace {

// Where each line of the file starts, up to the first byte 26.
std::vector<std::string_view> Lines(std::string_view bytes) {
  if (const size_t eof = bytes.find('\x1a'); eof != std::string_view::npos) {
    bytes = bytes.substr(0, eof);
  }
  std::vector<std::string_view> lines;
  size_t start = 0;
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
    if (line[i] == ',') columns.push_back(static_cast<int>(i) + 2);
  }
  const size_t last = line.rfind(',');
  columns.push_back(last == std::string_view::npos ? 1 : static_cast<int>(last) + 2);
  columns.resize(8, 1);
  return columns;
}

enum Item { P1, P2, P3, P4, P5, P6, Text, Kind };

int16_t Field(const OpRecord& r, int item) {
  const int16_t fields[] = {r.p1, r.p2, r.p3, r.p4, r.p5, r.p6};
  return fields[item];
}

struct ColourField {
  int16_t kind;
  int item;
  bool paint;  // the paint colour (its own top)
};
constexpr ColourField kColours[] = {
    {1, P5, false}, {2, P4, false}, {3, P4, false}, {4, P5, false},  {5, P5, false},
    {7, P4, true},  {7, P5, false}, {8, P4, false}, {13, P4, false},
};

// The kinds whose drawing reads the point (p1, p2), and (p3, p4).
bool ReadsFirstPoint(int16_t kind) {
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 15:
    case 16:
    case 19:
    case 20:
    case 21:
    case 22:
      return true;
    default:
      return false;
  }
}
bool ReadsSecondPoint(int16_t kind) {
  switch (kind) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
    case 11:
    case 12:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
      return true;
    default:
      return false;
  }
}

bool KindWritten(int16_t kind) {
  return kind >= 1 && kind <= 22 && kind != 14;
}

void CheckRecord(const OpRecord& r, int line, const std::vector<int>& columns,
                 const LintLimits& limits, std::vector<LintMessage>& out) {
  auto warn = [&](int item, std::string message) {
    out.push_back({line, columns[static_cast<size_t>(item)], std::move(message), true});
  };
  if (!KindWritten(r.kind)) {
    warn(Kind, "kind " + std::to_string(r.kind) + " is written by no tool");
    return;
  }
  for (const ColourField& c : kColours) {
    if (c.kind != r.kind) continue;
    const int value = Field(r, c.item);
    const int top = c.paint ? limits.topPaintColour : limits.topColour;
    const std::string what = c.paint ? "paint colour " : "colour ";
    if (value < 0) {
      warn(c.item, what + std::to_string(value) + " below 0");
    } else if (value > top) {
      warn(c.item,
           what + std::to_string(value) + " above the display's top " + what + std::to_string(top));
    }
  }
  auto point = [&](int xItem) {
    const int x = Field(r, xItem), y = Field(r, xItem + 1);
    if (x < 0 || x > 319) warn(xItem, "x " + std::to_string(x) + " off the screen (0..319)");
    if (y < 0 || y > 199) warn(xItem + 1, "y " + std::to_string(y) + " off the screen (0..199)");
  };
  if (ReadsFirstPoint(r.kind)) point(P1);
  if (ReadsSecondPoint(r.kind)) point(P3);
  if ((r.kind == 2 || r.kind == 3 || r.kind == 13) && r.p3 < 0) {
    warn(P3, "negative radius " + std::to_string(r.p3));
  }
  if (r.kind == 2 && r.p6 < 1) {
    warn(P6, "ellipse divisor " + std::to_string(r.p6) + " (the ellipse tool writes 1 or more)");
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
    const std::string_view text =
        line >= 1 && static_cast<size_t>(line) <= lines.size() ? lines[line - 1] : "";
    CheckRecord(read.records[i], line, ItemColumns(text), limits, out);
  }
  std::stable_sort(out.begin(), out.end(), [](const LintMessage& a, const LintMessage& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return out;
}

}  // namespace velmora
