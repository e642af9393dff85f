#pragma once
// Checks of a movie file beyond what its reader refuses: the reader's own
// problems (lines it cannot read, and its warnings), and records it reads
// but that no tool of the program would write: a kind no tool writes, a
// colour above the display's top colour, a point off the screen, a negative
// radius, an ellipse divisor below 1. Only the fields a kind's drawing reads
// are checked, each by what its kind's row says it is (design/kinds.h).
#include <string>
#include <string_view>
#include <vector>

#include "design/movie_file.h"

namespace velmora {

struct LintMessage {
  int line = 0;    // from 1
  int column = 0;  // byte of the line, from 1
  std::string message;
  bool warning = false;  // false: the line cannot be read
  friend bool operator==(const LintMessage&, const LintMessage&) = default;
};

// The display's limits on colour numbers.
struct LintLimits {
  int topColour = 3;
  int topPaintColour = 3;
};

// The reader's problems and the checks of each record read from `bytes`,
// in the order of their lines and columns.
std::vector<LintMessage> LintMovie(std::string_view bytes, const MovieReadResult& read,
                                   const LintLimits& limits);

// The line of the file each record was read from (the reader skips the
// lines it cannot read).
std::vector<int> RecordLines(const MovieReadResult& read);

}  // namespace velmora
