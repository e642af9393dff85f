#pragma once
// The screen services: display modes, colours, the viewport and logical
// window, drawing, fills, blocks and text. A Screen is a plain object that
// can be used and tested alone; the program gives it a StepHook so that
// every service call is a step boundary.
//
// Every service that cannot do what it is asked changes nothing and
// returns false. Drawing outside the logical window is clipped, not an
// error. Logical coordinates are doubles so that any 16-bit or real input
// is safe.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/fill_scratch.h"
#include "platform/frame.h"
#include "platform/screen_modes.h"
#include "platform/step_hook.h"

namespace velmora {

enum class PutAction { Overwrite, Xor };

// A rectangle of screen pixels in the packed form of GetBlock: 4 bytes of
// header, then for each pixel row and each bit plane the row's pixels at
// the mode's bits per pixel, rounded up to whole bytes. The capacity is
// fixed when the buffer is made (16-bit words, as the program sizes them).
class Block {
 public:
  static constexpr int kMaxWords = 4501;

  explicit Block(int capacityWords);

  int capacityWords() const { return capacityWords_; }
  bool empty() const { return width_ == 0; }
  int widthPixels() const { return width_; }
  int heightPixels() const { return height_; }
  // Bytes in use, header included (0 for an empty buffer).
  int usedBytes() const;

  // Bytes a block of this size takes in `mode` (1, 2 or 7), header included.
  static int PackedBytes(int mode, int widthPixels, int heightPixels);

 private:
  friend class Screen;
  int capacityWords_;
  int width_ = 0;
  int height_ = 0;
  int mode_ = 0;  // the mode the block was taken in
  std::array<uint8_t, kMaxWords * 2> bytes_{};
};

class Screen {
 public:
  static constexpr int kMaxWidth = 640;
  static constexpr int kHeight = 200;
  static constexpr int kTextRows = 25;

  Screen();

  // The step boundary called at the start of every service; may be null.
  void setStepHook(StepHook* hook) { hook_ = hook; }

  // --- modes and colours -------------------------------------------------
  // 0 (80x25 text), 1 (320x200, 4 colours), 2 (640x200, 2 colours),
  // 7 (320x200, 16 colours). Clears the screen, resets colours, viewport,
  // logical window and the text cursor (row 1, column 1).
  bool SetScreenMode(int mode);
  // The whole screen to colour 0 (text mode: the current background), text
  // cursor to row 1, column 1.
  bool ClearScreen();
  // Hides the function-key legend of text row 25 (it is never drawn here;
  // the service keeps the setting).
  bool HideSoftKeys();
  // Mode 0: foreground a (0..31, blink ignored), background b (0..15).
  // Mode 7: foreground a (0..15; above 15 the whole call fails), background
  //   b (0..15, shown for colour 0); the foreground is also the default
  //   drawing colour afterwards.
  // Mode 1: background colour a AND 15, palette b AND 1 (1: cyan, magenta,
  //   white; 0: green, red, brown); never fails.
  // Mode 2: fails.
  bool SetTextColour(int a, int b);

  // Pixel rectangle that drawing is limited to; corners in any order, must
  // lie on the screen. Resets nothing else.
  bool SetViewport(int x1, int y1, int x2, int y2);
  // Maps the logical rectangle onto the viewport, y growing downwards:
  // pixel = left + round((v - w1) * (right - left) / (w2 - w1)), halves to
  // even. Corners in any order; equal x or equal y fails and keeps the
  // window in force.
  bool SetLogicalWindow(double x1, double y1, double x2, double y2);

  // --- drawing (logical coordinates) ------------------------------------
  bool DrawLine(double x1, double y1, double x2, double y2, int colour);
  // DrawLine between whole logical points (a record's fields), which need
  // no test that they are whole.
  bool DrawWholeLine(int x1, int y1, int x2, int y2, int colour);
  // The outline; a style is a 16-bit pattern repeated along the outline,
  // one bit per pixel, the highest bit first; a 0 bit leaves the pixel.
  bool DrawBox(double x1, double y1, double x2, double y2, int colour);
  bool DrawBox(double x1, double y1, double x2, double y2, int colour, uint16_t style);
  bool FillBox(double x1, double y1, double x2, double y2, int colour);
  bool SetPixel(double x, double y);  // the default drawing colour
  bool SetPixel(double x, double y, int colour);
  bool ResetPixel(double x, double y);
  // r in logical x units. Without aspect the vertical radius is 5/6 of r
  // in pixel rows at the normal window in every display, scaled through
  // another window by its horizontal factor relative to the normal one.
  // Aspect below 1: horizontal radius r, vertical the
  // horizontal pixel radius times aspect; above 1: vertical radius the
  // horizontal pixel radius of r, horizontal that divided by aspect.
  // A negative radius fails.
  bool DrawCircle(double x, double y, double r, int colour);
  bool DrawCircle(double x, double y, double r, int colour, double aspect);
  // 4-connected fill of the area around the seed bounded by pixels of the
  // border colour, over pixels of every other colour. A seed outside the
  // viewport or on a border pixel changes nothing (and is no error).
  bool FloodFill(double x, double y, int paint, int border);
  // As FloodFill, with the repeating pattern of the tile string (1 to 255
  // bytes, at most 64 rows); an empty tile fails.
  bool TileFill(double x, double y, std::string_view tile, int border);

  // --- blocks -----------------------------------------------------------
  // Corners in any order, both inside the logical window. A block that does
  // not fit the buffer fails and leaves the buffer as it was.
  bool GetBlock(double x1, double y1, double x2, double y2, Block& block);
  // Top-left pixel at (x, y); the block must lie wholly inside the window.
  bool PutBlock(double x, double y, const Block& block, PutAction action);

  // --- text -------------------------------------------------------------
  // Rows 1..25, columns 1..textColumns(); outside the grid fails.
  bool MoveTextCursor(int row, int column);
  // Writes at the cursor in the text colour, each character over its whole
  // 8x8 cell (graphics modes: the glyph in the text colour on colour 0;
  // text mode: foreground on background). Passing the last column goes on
  // at the next row; passing the last row scrolls the screen up one row.
  bool PrintText(std::string_view text, bool newline);
  // An integer: a blank (or "-"), the digits, one blank.
  bool PrintNumber(int value, bool newline);
  // Each run of '#' is replaced by the next value right-aligned in as many
  // characters (a value that does not fit is written whole after a '%').
  bool PrintFormatted(std::string_view format, std::initializer_list<int> values, bool newline);
  // Input echo: exclusive-or the bottom pixel row of the cell at the text
  // cursor with the text colour (twice restores it). Not a service: no step,
  // no failure; nothing happens when the cursor is past the last column.
  void ToggleCursorMark();
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }

  // --- what the hosts and tests read ------------------------------------
  int mode() const { return mode_; }
  int width() const { return width_; }  // 320 or 640 pixels
  int height() const { return kHeight; }
  int textColumns() const { return textColumns_; }
  // The colour drawing uses when none is given (3, 1, 15 or the mode-7
  // foreground).
  int defaultColour() const { return defaultColour_; }
  // The colour number text is written in.
  int textColour() const {
    // The text modes' foreground; the top colour in the graphics modes.
    return mode_ == 0 || mode_ == 7 ? foreground_ & 15 : topColour_;
  }
  // Physical pixel value (palette index), or -1 off the screen.
  int pixel(int px, int py) const;
  // Logical to physical pixel, as the window maps it (not clipped).
  int64_t toPixelX(double x) const;
  int64_t toPixelY(double y) const;
  Frame frame() const;
  const uint8_t* pixels() const {
    settled();
    return pixels_.data();
  }

  // For tests: every service takes its plain, general path, the slow
  // reference that the fast paths are checked against pixel for pixel.
  void setPlainPaths(bool plain) {
    plainPaths_ = plain;
    touchedTopRow();
  }

 private:
  void step() {
    if (hook_ != nullptr && hook_->stepWanted()) hook_->step();
  }
  bool graphics() const { return modeInfo_->planes > 0; }
  // The colour a colour number is drawn as in this mode.
  uint8_t clampColour(int colour) const {
    if (mode_ == 2) return colour != 0 ? 1 : 0;
    return static_cast<uint8_t>(colour < 0 ? 0 : colour > topColour_ ? topColour_ : colour);
  }
  // One physical pixel, clipped at the viewport.
  void plot(int64_t px, int64_t py, uint8_t colour) {
    if (px >= viewLeft_ && px <= viewRight_ && py >= viewTop_ && py <= viewBottom_)
      pixels_[static_cast<size_t>(py) * width_ + static_cast<size_t>(px)] = colour;
  }
  void plotStyled(int64_t px, int64_t py, uint8_t colour, uint16_t style, int& bit);
  // The style bit after `count` more pixels of the outline.
  static int StepBit(int bit, int64_t count) {
    return static_cast<int>((bit + count % 16 + 16) % 16);
  }
  // Logical to real (unrounded) pixel coordinate; NaN stays NaN.
  long double mapX(double x) const;
  long double mapY(double y) const;
  // One axis of the window when its corners are whole numbers: a whole
  // logical coordinate then maps to its pixel in integers, exactly as the
  // real mapping rounds it (see updateExactMaps).
  struct ExactAxis {
    bool exact = false;
    int64_t viewLow = 0, winLow = 0;
    int64_t span = 1, range = 1;  // pixel = viewLow + round((v - winLow) * span / range)
    // floor(2^53 / range) + 1, or 0: the quotient of a numerator n in
    // [0, 2^31) by the range is then (n x reciprocal) >> 53 exactly, since
    // n (reciprocal x range - 2^53) < 2^31 x 2^21 stays below 2^53. One
    // multiply in place of a division (the 640-wide display's x axis).
    uint64_t reciprocal = 0;
    int64_t map(int64_t v) const {
      const int64_t offset = v - winLow;
      if (span == range) return viewLow + offset;  // the identity
      const int64_t n = offset * span;
      // Floor division, then the remainder decides; a half goes to the
      // even pixel (the pixel, viewLow + q + 1/2, is what is rounded).
      int64_t q, r;
#if defined(__SIZEOF_INT128__)
      if (n >= 0 && reciprocal != 0) {
        __extension__ using Wide = unsigned __int128;
        q = static_cast<int64_t>((Wide{reciprocal} * static_cast<uint64_t>(n)) >> 53);
        r = n - q * range;
      } else
#endif
      {
        q = n / range;
        r = n % range;
        if (r < 0) {
          --q;
          r += range;
        }
      }
      const int64_t pixel = viewLow + q;
      if (2 * r > range || (2 * r == range && (pixel & 1) != 0)) return pixel + 1;
      return pixel;
    }
  };
  void updateExactMaps();
  // A logical coordinate as a whole number the exact maps take (|v| up to
  // 2^20); false for anything else, NaN included.
  static bool WholeCoordinate(double v, int64_t& whole) {
    if (!(v >= -static_cast<double>(kWholeLimit) && v <= static_cast<double>(kWholeLimit)))
      return false;
    whole = static_cast<int64_t>(v);
    return static_cast<double>(whole) == v;
  }
  static constexpr int64_t kWholeLimit = int64_t{1} << 20;
  // Both coordinates through the exact maps; false when they do not apply.
  [[gnu::always_inline]] bool exactPoint(double x, double y, int64_t& px, int64_t& py) const {
    int64_t wx, wy;
    if (plainPaths_ || !exactX_.exact || !exactY_.exact || !WholeCoordinate(x, wx) ||
        !WholeCoordinate(y, wy))
      return false;
    px = exactX_.map(wx);
    py = exactY_.map(wy);
    return true;
  }
  // A line between real pixel positions: clipped as a real line first, so
  // endpoints far off the screen cost nothing.
  void drawRealLine(long double x1, long double y1, long double x2, long double y2, uint8_t colour,
                    const uint16_t* style, int& bit);
  // Bresenham between pixels (|coordinates| below 2^28), visiting only the
  // columns or rows inside the viewport.
  void drawPixelLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour,
                     const uint16_t* style, int& bit);
  // The same pixels as drawPixelLine without a style: the visible stretch
  // is worked out first, then walked with no clipping per pixel.
  void drawPixelLineFast(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);
  // Its shortcut for a line wholly in the viewport; false (nothing
  // drawn) for any other.
  bool drawLineInView(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);
  // Its walks of a line that is neither straight nor diagonal, in the
  // screen's width: pixel by pixel, or row by row for an x-major line
  // (false when that does not apply). See drawPixelLineFast.
  template <typename Low>
  void walkByCarry(uint8_t* at, Low low, Low add, int64_t count, bool xMajor, int64_t sn,
                   uint8_t colour) const;
  bool walkRuns(uint8_t* at, int64_t row, int64_t rows, int64_t error, int64_t count, int64_t dm,
                int64_t dn, int64_t sn, uint8_t colour);
  // A line between whole logical points drawn through the exact maps, when
  // they apply and both ends map near the screen; false (nothing drawn)
  // otherwise.
  bool lineThroughExactMaps(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour);
  // The general line: mapped in long double, clipped as a real line.
  void drawMappedLine(double x1, double y1, double x2, double y2, int colour);
  void drawBoxOutline(double x1, double y1, double x2, double y2, int colour,
                      const uint16_t* style);
  // A logical point as a pixel; false when it maps to no number (NaN).
  bool mapPoint(double x, double y, int64_t& px, int64_t& py) const;
  // The first and last pixel of the logical unit at x (or y), where blocks
  // start and end; false for NaN (screen_block.cpp).
  bool unitPixelsX(double x, int64_t& first, int64_t& last) const;
  bool unitPixelsY(double y, int64_t& first, int64_t& last) const;
  // The pixel rectangle of two logical corners, sorted; false when a
  // coordinate is NaN.
  bool pixelRect(double x1, double y1, double x2, double y2, int64_t& left, int64_t& top,
                 int64_t& right, int64_t& bottom) const;
  // A circle's scale through the window: pixels across and, before the
  // 5/6, rows down a logical unit. Worked out again only when the window,
  // the viewport or the display width has changed since the last circle.
  struct CircleScale {
    bool windowSet = false;
    double winLeft = 0, winRight = 0;
    int viewLeft = 0, viewRight = -1, width = 0;
    long double across = 0, down = 0;
  };
  CircleScale circleScaleNow() const;
  const CircleScale& circleScale();
  void drawEllipse(double cx, double cy, double hr, double vr, uint8_t colour);
  // The same outline for radii up to 2^40 and centres within 2^52: the
  // plain walk's half-chords without its long double rounding, clipped by
  // cheap bounds. False (nothing drawn) for anything else.
  bool drawEllipseFast(double cx, double cy, double a, double b, uint8_t colour);
  template <typename Paint>
  bool fillArea(double x, double y, int border, Paint paint);
  // How a fill paints a run: one colour, or a pattern of 8-pixel rows
  // repeating down the screen. A pattern's rows are spread across the
  // whole width in `wideRows` the first time a run needs them, so that a
  // run is one copy.
  struct FillInk {
    uint8_t colour = 0;
    const uint8_t* pattern = nullptr;  // 8 pixels a row, or null: the colour
    int patternRows = 0;
    uint8_t* wideRows = nullptr;  // patternRows x kMaxWidth
    uint64_t rowsSpread = 0;      // bit r: row r of wideRows is made
    void paint(uint8_t* row, int y, int left, int right);
    const uint8_t* wideRow(int y);  // the pattern row of screen row y, spread
  };
  // After this many runs a fill finds the rest of its area a row at a
  // time (fillByRows), which costs what the area's rows cost: less than a
  // span a run for all but the smallest areas and a screen of empty rows.
  static constexpr int kRunsBeforeRows = 4;
  // Rows rowsFrom..rowsTo hold every row the span part made.
  void fillByRows(FillInk& ink, uint8_t border, int rowsFrom, int rowsTo);
  // The fill's area, the same as fillArea finds, from an open seed pixel
  // inside the viewport (screen_fill_fast.cpp).
  void fillAreaFast(int seedX, int seedY, uint8_t border, FillInk& ink);
  // The seed of a fill as a pixel; false when there is no area to fill.
  bool fillSeed(double x, double y, uint8_t border, int& seedX, int& seedY) const;
  void updatePalette();
  void resetForMode();
  // Text helpers.
  // The colours text is written in now: ink for the glyph's dots, paper
  // for the rest of its cell.
  struct TextInk {
    uint8_t ink = 0;
    uint8_t paper = 0;
  };
  TextInk textInk() const {
    if (graphics()) return {clampColour(textColour()), 0};
    return {static_cast<uint8_t>(foreground_ & 15), static_cast<uint8_t>(background_ & 15)};
  }
  // One character into its cell; on the top row only when the cell does
  // not show it already (see memoKey).
  void putGlyph(int row, int column, unsigned char ch, TextInk colours);
  // The cell's pixels, unconditionally (the cell lies on the screen).
  void drawGlyph(int row, int column, unsigned char ch, TextInk colours);
  // Characters at the text cursor, as putChar one after another.
  void putChars(const char* chars, int count, TextInk colours);
  // Whether `count` characters at the text cursor lie on the top row
  // without a wrap, where the fast paths keep the cells' memo.
  bool onTopRowWhole(int count) const {
    return cursorRow_ == 1 && !plainPaths_ && cursorColumn_ >= 1 &&
           cursorColumn_ + count - 1 <= textColumns_;
  }
  // Writes one character at the text cursor and moves it on (to the next
  // row first when the cursor stands past the last column).
  void putChar(char c, TextInk colours) {
    if (cursorColumn_ > textColumns_) advanceRow();
    putGlyph(cursorRow_, cursorColumn_++, static_cast<unsigned char>(c), colours);
  }
  // The top text row (the status line, the replay's remaining count) is
  // written over and over with mostly the same characters. Each of its cells
  // remembers what it was last written with (memoKey, or 0: not known); a
  // cell is written again only when that differs. When anything else may
  // have drawn on the row (every other service that writes pixels says so,
  // by its top row), the cells forget, all at once, before they are next
  // looked at.
  static uint32_t memoKey(unsigned char ch, TextInk colours) {
    return ch | (uint32_t{colours.ink} << 8) | (uint32_t{colours.paper} << 16) | (1u << 24);
  }
  // Each is called before the pixels are written or read, so that a
  // number waiting for the top row (see later_) is drawn first.
  void touchedTopRow() {
    drawLater();
    topRowStale_ = true;
  }
  void touchedFromRow(int64_t pixelRow) {
    if (pixelRow >= 8) return;
    drawLater();
    topRowStale_ = true;
  }
  // As touchedFromRow for a shape that lies within pixel columns left to
  // right: only the cells over those columns forget.
  void touchedFromRow(int64_t pixelRow, int64_t left, int64_t right) {
    if (pixelRow >= 8) return;
    const int64_t first = left < 0 ? 0 : left / 8;
    const int64_t last = right >= width_ ? width_ / 8 - 1 : right / 8;
    if (later_.count > 0 && first < later_.column - 1 + later_.count && last >= later_.column - 1)
      drawLater();
    for (int64_t c = first; c <= last; ++c) topRowCells_[static_cast<size_t>(c)] = 0;
  }
  // A number printed on the top row (the replay's remaining count, once a
  // record) waits there, undrawn, until something else is about to write
  // or read the pixels of its cells: a number printed over the same cells
  // before then replaces it, never seen. Every service that writes the
  // top row says so first (the touched calls), and every reader of the
  // pixels draws it first; a clear of the screen drops it.
  // It is kept as its value: a number replaced before anyone looks is
  // never even written out in digits.
  struct LaterText {
    int column = 1;
    int count = 0;  // its cells; 0: nothing waits
    int value = 0;
    TextInk colours;
  };
  void drawLater();
  // Characters into the top row's cells from `column`, each cell drawn
  // only when it does not show its character already.
  void drawTopRowCells(int column, const char* chars, int count, TextInk colours);
  // The readers' way to the waiting number: a Screen is never made const,
  // and the number is part of what it shows.
  void settled() const {
    const_cast<Screen*>(this)->drawLater();
  }
  uint32_t* topRowMemo() {
    if (topRowStale_) {
      topRowCells_.fill(0);
      topRowStale_ = false;
    }
    return topRowCells_.data();
  }
  void advanceRow();
  void scrollUp();

  StepHook* hook_ = nullptr;

  const ScreenMode* modeInfo_ = &kScreenModes[0];
  int mode_ = 0;
  int width_ = kMaxWidth;
  int textColumns_ = 80;
  int topColour_ = 15;      // highest colour number of the mode
  int defaultColour_ = 15;  // drawing colour when none is given
  int foreground_ = 7;      // text modes and mode 7
  int background_ = 0;      // colour shown for index 0 (modes 1, 7), text background (mode 0)
  int cgaPalette_ = 1;      // mode 1: 1 cyan/magenta/white, 0 green/red/brown
  bool softKeysShown_ = true;

  int viewLeft_ = 0, viewTop_ = 0, viewRight_ = kMaxWidth - 1, viewBottom_ = kHeight - 1;
  bool windowSet_ = false;
  double winLeft_ = 0, winTop_ = 0, winRight_ = 0, winBottom_ = 0;
  ExactAxis exactX_, exactY_;
  CircleScale circleScale_;
  bool plainPaths_ = false;

  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::array<uint32_t, kMaxWidth / 8> topRowCells_{};
  bool topRowStale_ = false;
  LaterText later_;

  // Rows start on cache lines (both widths are whole lines), as do the
  // fills' pattern rows, so that wide reads and writes of a row do not
  // straddle two.
  alignas(64) std::array<uint8_t, kMaxWidth * kHeight> pixels_{};
  std::array<Rgb, 16> palette_{};
  int paletteSize_ = 16;

  // The fills' working memory, made on the first fill.
  FillScratchHolder fillScratch_;
};

}  // namespace velmora
