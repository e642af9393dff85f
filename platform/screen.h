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
//
// The fast paths behind these services (the raster engine, raster/) are
// reached only from the screen's own sources; what the Screen keeps for
// them lives in its own small headers: the exact maps (exact_map.h), the
// top row's memo and waiting number (top_row_text.h) and the fills'
// memory (fill_memory.h).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/block.h"
#include "platform/exact_map.h"
#include "platform/fill_memory.h"
#include "platform/frame.h"
#include "platform/screen_limits.h"
#include "platform/screen_modes.h"
#include "platform/step_hook.h"
#include "platform/top_row_text.h"

namespace velmora {

namespace raster {
struct Canvas;
enum class SimdLevel : uint8_t;
}  // namespace raster

class Screen {
 public:
  static constexpr int kMaxWidth = kScreenMaxWidth;
  static constexpr int kHeight = kScreenHeight;
  static constexpr int kTextRows = kScreenTextRows;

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

  // What a drawing's pixels depend on besides its own fields and the
  // pixels under it: the mode, the viewport and the logical window. On two
  // screens of one mapping a shape is drawn at the same pixels in the same
  // colours.
  struct Mapping {
    int mode = 0;
    int viewLeft = 0, viewTop = 0, viewRight = 0, viewBottom = 0;
    bool windowSet = false;
    double winLeft = 0, winTop = 0, winRight = 0, winBottom = 0;
    friend bool operator==(const Mapping&, const Mapping&) = default;
  };
  Mapping mapping() const {
    return {mode_,      viewLeft_, viewTop_, viewRight_, viewBottom_,
            windowSet_, winLeft_,  winTop_,  winRight_,  winBottom_};
  }
  // Logical to real (unrounded) pixel coordinate, as the window maps it;
  // the pixel is this rounded, halves to even.
  long double toRealPixelX(double x) const { return mapX(x); }
  long double toRealPixelY(double y) const { return mapY(y); }
  // The smallest box of viewport pixels (inclusive) that holds every one
  // not showing the colour as this mode draws it; false when there is
  // none, and drawing in that colour can change nothing (always in the
  // text mode, where nothing is drawn).
  struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
  };
  bool pixelsOtherThan(int colour, PixelBox& box) const;
  // The same for the pixels of the viewport within `within`.
  bool pixelsOtherThan(int colour, const PixelBox& within, PixelBox& box) const;

  // Runs of physical pixels, each of one row from x on, written again as a
  // drawing left them (each colour as this mode draws it), clipped at the
  // viewport. Not a service: no step, nothing fails; the text mode takes
  // nothing. velmora-render draws a drawing met again this way, where
  // nobody sees the steps it would take.
  struct PixelRun {
    int16_t x, y, length;
    uint8_t colour;
  };
  void WritePixelRuns(std::span<const PixelRun> runs);

  // For tests: every service takes its plain, general path, the slow
  // reference that the fast paths are checked against pixel for pixel.
  void setPlainPaths(bool plain) {
    plainPaths_ = plain;
    updateExactMaps();
    touchedTopRow();
  }

 private:
  void step() {
    if (hook_ != nullptr && hook_->stepWanted()) hook_->step();
  }
  bool graphics() const { return graphics_; }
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
  // The exact maps of the window in force (see exact_map.h); on the plain
  // paths they never apply.
  void updateExactMaps();
  // Both coordinates through the exact maps; false when they do not apply.
  [[gnu::always_inline]] bool exactPoint(double x, double y, int64_t& px, int64_t& py) const {
    int64_t wx, wy;
    if (!exactX_.exact || !exactY_.exact || !WholeCoordinate(x, wx) || !WholeCoordinate(y, wy))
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
  // The same outline by the raster engine's walk, where it takes it; false
  // (nothing drawn) where it does not.
  bool drawEllipseFast(double cx, double cy, double a, double b, uint8_t colour);
  // The plain fill (screen_fill.cpp), painting each run it finds.
  template <typename Paint>
  bool fillArea(double x, double y, int border, Paint paint);
  // The seed of a fill as a pixel; false when there is no area to fill.
  bool fillSeed(double x, double y, uint8_t border, int& seedX, int& seedY) const;
  void updatePalette();
  void resetForMode();
  // The pixels and the viewport for the raster engine (screen_canvas.h).
  raster::Canvas canvas();
  // Text helpers.
  // The colours text is written in now.
  TextInk textInk() const {
    if (graphics()) return {clampColour(textColour()), 0};
    return {static_cast<uint8_t>(foreground_ & 15), static_cast<uint8_t>(background_ & 15)};
  }
  // One character into its cell; on the top row only when the cell does
  // not show it already (see TopRowMemo).
  void putGlyph(int row, int column, unsigned char ch, TextInk colours);
  // The cell's pixels, unconditionally (the cell lies on the screen).
  void drawGlyph(int row, int column, unsigned char ch, TextInk colours) const;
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
  // The top text row keeps a memo of its cells (TopRowMemo) and may hold a
  // number waiting to be drawn (WaitingNumber). Every service that writes
  // pixels of the row says so first, by one of the touched calls, and
  // every reader of the pixels draws the waiting number first (settled); a
  // clear of the screen drops it.
  void touchedTopRow() {
    drawLater();
    topRowMemo_.forgetAll();
  }
  void touchedFromRow(int64_t pixelRow) {
    if (pixelRow >= 8) return;
    drawLater();
    topRowMemo_.forgetAll();
  }
  // As touchedFromRow for a shape that lies within pixel columns left to
  // right: only the cells over those columns forget.
  void touchedFromRow(int64_t pixelRow, int64_t left, int64_t right) {
    if (pixelRow >= 8) return;
    const int64_t first = left < 0 ? 0 : left / 8;
    const int64_t last = right >= width_ ? width_ / 8 - 1 : right / 8;
    if (waitingNumber_.touches(first, last)) drawLater();
    topRowMemo_.forget(first, last);
  }
  // Draws the waiting number now, if there is one.
  void drawLater() const;
  // Characters into the top row's cells from `column`, each cell drawn
  // only when it does not show its character already.
  void drawTopRowCells(int column, const char* chars, int count, TextInk colours) const;
  // The readers' way to the waiting number: it is part of what the screen
  // shows, so a reader, const as it is, finishes drawing it. That is the
  // one change a const member makes, and why the pixels, the memo and the
  // waiting number are mutable.
  void settled() const { drawLater(); }
  void advanceRow();
  void scrollUp();

  StepHook* hook_ = nullptr;

  const ScreenMode* modeInfo_ = &kScreenModes[0];
  int mode_ = 0;
  // Whether the mode has pixels (modeInfo_->planes > 0), kept at hand:
  // every drawing service asks it first.
  bool graphics_ = false;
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
  ExactMap exactX_, exactY_;
  CircleScale circleScale_;
  bool plainPaths_ = false;
  // The raster engine's vector level, the process's (raster/simd_level.h).
  raster::SimdLevel simd_;

  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  mutable TopRowMemo topRowMemo_;
  mutable WaitingNumber waitingNumber_;

  // Rows start on cache lines (both widths are whole lines), as do the
  // fills' pattern rows, so that wide reads and writes of a row do not
  // straddle two.
  alignas(64) mutable std::array<uint8_t, kMaxWidth * kHeight> pixels_{};
  std::array<Rgb, 16> palette_{};
  int paletteSize_ = 16;

  // The fills' working memory, made on the first fill.
  FillMemory fillMemory_;
};

}  // namespace velmora
