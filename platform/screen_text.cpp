// The text services of the screen: the text cursor, printing, numbers and
// formatted fields, and the input cursor mark.
//
// Text cells are 8x8 physical pixels; row r, column c (from 1) is the cell
// at pixel ((c - 1) * 8, (r - 1) * 8). Text ignores the viewport and the
// logical window: the status line is written over the whole top row
// whatever window a zoom has put in force.
//
// The cursor wraps lazily: after a character in the last column it stands
// one past the last column, and only the next character moves it to the
// next row. So a line of exactly textColumns() characters followed by a
// newline moves down one row, not two.
//
// Nothing here allocates: the status line is written on every pointer poll.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/font.h"
#include "platform/glyph_masks.h"
#include "platform/screen.h"

namespace velmora {
namespace {

constexpr int kCellPixels = 8;

// "00" to "99", one after another.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal form of a value, "-" first when it is negative. Holds any int.
struct Digits {
  std::array<char, 12> chars{};
  int length = 0;

  explicit Digits(int value) {
    // Widened so that the most negative int has a magnitude too.
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    std::array<char, 12> reversed{};
    int count = 0;
    do {
      reversed[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) chars[length++] = '-';
    while (count > 0) chars[length++] = reversed[--count];
  }
};

// Hands each character of the formatted text to put, in order. A run of
// '#' takes the next value right-aligned in as many characters as the run
// is long; a value too wide for its run is written whole after a '%'
// ("##" with 123 gives "%123"). A run left without a value is written as
// blanks of its length, so the fields after it keep their places; values
// beyond the last run are not written.
template <typename Put>
void Format(std::string_view format, std::initializer_list<int> values, Put put) {
  const int* next = values.begin();
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '#') {
      put(format[i++]);
      continue;
    }
    size_t runEnd = i;
    while (runEnd < format.size() && format[runEnd] == '#') ++runEnd;
    const int width = static_cast<int>(runEnd - i);
    i = runEnd;
    if (next == values.end()) {
      for (int k = 0; k < width; ++k) put(' ');
      continue;
    }
    const Digits digits(*next++);
    if (digits.length > width) {
      put('%');
    } else {
      for (int k = digits.length; k < width; ++k) put(' ');
    }
    for (int k = 0; k < digits.length; ++k) put(digits.chars[k]);
  }
}

}  // namespace

void Screen::putGlyph(int row, int column, unsigned char ch, TextInk colours) {
  const int left = (column - 1) * kCellPixels;
  if (row < 1 || row > kTextRows || column < 1 || left + kCellPixels > width_) return;
  if (row == 1 && !plainPaths_) {
    drawLater();
    uint32_t& memo = topRowMemo_.cells()[column - 1];
    const uint32_t written = TopRowMemo::Key(ch, colours);
    if (memo == written) return;  // shows it already
    memo = written;
  }
  drawGlyph(row, column, ch, colours);
}

void Screen::drawGlyph(int row, int column, unsigned char ch, TextInk colours) const {
  const Glyph& glyph = GlyphFor(ch);
  const uint8_t ink = colours.ink, paper = colours.paper;
  uint8_t* line = pixels_.data() + static_cast<size_t>((row - 1) * kCellPixels) * width_ +
                  (column - 1) * kCellPixels;
  if (plainPaths_) {
    for (int y = 0; y < kCellPixels; ++y, line += width_) {
      const unsigned bits = glyph[y];
      for (int x = 0; x < kCellPixels; ++x) line[x] = (bits & (0x80u >> x)) != 0 ? ink : paper;
    }
    return;
  }
  // One store a row, from the row's byte mask. The rows are made before
  // any is stored, and the stride is a local, so that no store makes the
  // compiler read the glyph or the screen's width again.
  const uint64_t inkBytes = EightTimes(ink), paperBytes = EightTimes(paper);
  std::array<uint64_t, kCellPixels> rows;
#pragma GCC unroll 8
  for (size_t y = 0; y < rows.size(); ++y) {
    const uint64_t mask = kGlyphRowMasks[glyph[y]];
    rows[y] = (mask & inkBytes) | (~mask & paperBytes);
  }
  const size_t stride = static_cast<size_t>(width_);
#pragma GCC unroll 8
  for (size_t y = 0; y < rows.size(); ++y) std::memcpy(line + y * stride, &rows[y], 8);
}

void Screen::putChars(const char* chars, int count, TextInk colours) {
  if (onTopRowWhole(count)) {
    // The top row without a wrap (the status line, the remaining count).
    drawLater();
    drawTopRowCells(cursorColumn_, chars, count, colours);
    cursorColumn_ += count;
    return;
  }
  for (int k = 0; k < count; ++k) putChar(chars[k], colours);
}

void Screen::drawTopRowCells(int column, const char* chars, int count, TextInk colours) const {
  // Only the cells whose character or colours changed are drawn, looked
  // up here without a call a character.
  uint32_t* memo = topRowMemo_.cells() + (column - 1);
  for (int k = 0; k < count; ++k) {
    const auto ch = static_cast<unsigned char>(chars[k]);
    const uint32_t written = TopRowMemo::Key(ch, colours);
    if (memo[k] == written) continue;
    memo[k] = written;
    drawGlyph(1, column + k, ch, colours);
  }
}

void Screen::advanceRow() {
  cursorColumn_ = 1;
  if (cursorRow_ < kTextRows) {
    ++cursorRow_;
  } else {
    scrollUp();
  }
}

void Screen::scrollUp() {
  touchedTopRow();
  const size_t rowBytes = static_cast<size_t>(kCellPixels) * width_;
  const size_t screenBytes = static_cast<size_t>(kHeight) * width_;
  std::memmove(pixels_.data(), pixels_.data() + rowBytes, screenBytes - rowBytes);
  const uint8_t paper = graphics() ? 0 : static_cast<uint8_t>(background_ & 15);
  std::memset(pixels_.data() + screenBytes - rowBytes, paper, rowBytes);
}

bool Screen::MoveTextCursor(int row, int column) {
  step();
  if (row < 1 || row > kTextRows || column < 1 || column > textColumns_) return false;
  cursorRow_ = row;
  cursorColumn_ = column;
  return true;
}

bool Screen::PrintText(std::string_view text, bool newline) {
  step();
  putChars(text.data(), static_cast<int>(text.size()), textInk());
  if (newline) advanceRow();
  return true;
}

namespace {

// A number as PrintNumber writes it: a blank (or "-"), the digits and a
// blank, made from the right into the end of `chars`; the index of its
// first character.
size_t NumberText(int value, std::array<char, 14>& chars) {
  size_t start = chars.size();
  chars[--start] = ' ';
  // Widened so that the most negative int has a magnitude too; two digits
  // a division.
  uint64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  for (; magnitude >= 100; magnitude /= 100) {
    const char* pair = kDigitPairs + 2 * (magnitude % 100);
    chars[--start] = pair[1];
    chars[--start] = pair[0];
  }
  if (magnitude >= 10) chars[--start] = kDigitPairs[2 * magnitude + 1];
  chars[--start] = static_cast<char>('0' + (magnitude >= 10 ? magnitude / 10 : magnitude));
  chars[--start] = value < 0 ? '-' : ' ';
  return start;
}

// Its length, without writing it.
int NumberCells(int value) {
  const uint64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  int digits = 1;
  for (uint64_t bound = 10; digits < 10 && magnitude >= bound; bound *= 10) ++digits;
  return digits + 2;
}

}  // namespace

void Screen::drawLater() const {
  if (!waitingNumber_.waiting()) return;
  waitingNumber_.cells = 0;
  std::array<char, 14> chars;
  const size_t start = NumberText(waitingNumber_.value, chars);
  drawTopRowCells(waitingNumber_.column, chars.data() + start,
                  static_cast<int>(chars.size() - start), waitingNumber_.colours);
}

bool Screen::PrintNumber(int value, bool newline) {
  step();
  const int count = NumberCells(value);
  if (onTopRowWhole(count)) {
    // The number waits on the top row until something looks at its cells
    // or draws on them; one printed over all of a waiting one's cells
    // replaces it.
    if (waitingNumber_.waiting() && !waitingNumber_.coveredBy(cursorColumn_, count)) drawLater();
    waitingNumber_ = WaitingNumber{cursorColumn_, count, value, textInk()};
    cursorColumn_ += count;
  } else {
    std::array<char, 14> chars;
    const size_t start = NumberText(value, chars);
    putChars(chars.data() + start, count, textInk());
  }
  if (newline) advanceRow();
  return true;
}

bool Screen::PrintFormatted(std::string_view format, std::initializer_list<int> values,
                            bool newline) {
  step();
  const TextInk colours = textInk();
  Format(format, values, [this, colours](char c) { putChar(c, colours); });
  if (newline) advanceRow();
  return true;
}

void Screen::ToggleCursorMark() {
  if (cursorColumn_ > textColumns_) return;
  const int left = (cursorColumn_ - 1) * kCellPixels;
  if (left + kCellPixels > width_) return;
  const uint8_t ink = textInk().ink;
  const int bottom = (cursorRow_ - 1) * kCellPixels + kCellPixels - 1;
  touchedFromRow(bottom);
  uint8_t* line = pixels_.data() + static_cast<size_t>(bottom) * width_ + left;
  for (int x = 0; x < kCellPixels; ++x) line[x] ^= ink;
}

}  // namespace velmora
