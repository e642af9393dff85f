#pragma once
// What the screen keeps about its top text row (the status line, the
// replay's remaining count), which is written over and over with mostly the
// same characters: each cell's memo of what it shows, and a number printed
// there that waits, undrawn, until something looks at its cells.
#include <array>
#include <cstdint>

#include "platform/screen_limits.h"

namespace velmora {

// The colours text is written in: ink for the glyph's dots, paper for the
// rest of its cell.
struct TextInk {
  uint8_t ink = 0;
  uint8_t paper = 0;
};

// Each cell of the top row remembers what it was last written with (its
// key, or 0: not known); a cell is written again only when that differs.
// When anything else may have drawn on the row (every other service that
// writes pixels says so, by its top row), the cells forget, all at once,
// before they are next looked at, or only those over a shape's columns.
class TopRowMemo {
 public:
  static uint32_t Key(unsigned char ch, TextInk colours) {
    return ch | (uint32_t{colours.ink} << 8) | (uint32_t{colours.paper} << 16) | (1u << 24);
  }
  // The memo from cell 0 (column 1), made current.
  uint32_t* cells() {
    if (stale_) {
      cells_.fill(0);
      stale_ = false;
    }
    return cells_.data();
  }
  void forgetAll() { stale_ = true; }
  // Cells first..last (from 0, on the row) forget.
  void forget(int64_t first, int64_t last) {
    for (int64_t c = first; c <= last; ++c) cells_[static_cast<size_t>(c)] = 0;
  }

 private:
  std::array<uint32_t, kScreenMaxWidth / 8> cells_{};
  bool stale_ = false;
};

// A number printed on the top row (the replay's remaining count, once a
// record) waits there, undrawn, until something else is about to write or
// read the pixels of its cells: a number printed over the same cells
// before then replaces it, never seen. It is kept as its value: a number
// replaced before anyone looks is never even written out in digits.
struct WaitingNumber {
  int column = 1;
  int cells = 0;  // 0: nothing waits
  int value = 0;
  TextInk colours;

  bool waiting() const { return cells > 0; }
  // Whether it lies on any of cells first..last (from 0).
  bool touches(int64_t first, int64_t last) const {
    return waiting() && first < column - 1 + cells && last >= column - 1;
  }
  // Whether `count` cells from `from` cover all of it.
  bool coveredBy(int from, int count) const {
    return column >= from && column + cells <= from + count;
  }
};

}  // namespace velmora
