#include "design/kinds.h"

#include <cstdlib>

#include "design/rose.h"
#include "platform/rounding.h"
#include "platform/screen.h"

namespace velmora {

float EllipseAspect(int p5, int p6) {
  return static_cast<float>(p5) / static_cast<float>(p6 == 0 ? 1 : p6);
}

int LetterRow(int y) {
  return static_cast<int>(RoundHalfEven(y / 8.0L));
}

int LetterColumn(int x, int textCellWidth) {
  return static_cast<int>(
      RoundHalfEven(static_cast<long double>(x) / (textCellWidth > 0 ? textCellWidth : 8)));
}

namespace {

using Target = DrawTarget;
using Rec = OpRecord;

int HalfRounded(int distance) {
  return static_cast<int>(RoundHalfEven(distance / 2.0L));
}

void DrawNothing(const Target&, const Rec&) {}

void DrawLineRecord(const Target& t, const Rec& r) {
  t.screen.DrawWholeLine(r.p1, r.p2, r.p3, r.p4, r.p5);
}

void DrawEllipseRecord(const Target& t, const Rec& r) {
  t.screen.DrawCircle(r.p1, r.p2, r.p3, r.p4, EllipseAspect(r.p5, r.p6));
}

void DrawCircleRecord(const Target& t, const Rec& r) {
  t.screen.DrawCircle(r.p1, r.p2, r.p3, r.p4);
}

void DrawBoxRecord(const Target& t, const Rec& r) {
  t.screen.DrawBox(r.p1, r.p2, r.p3, r.p4, r.p5);
}

void DrawFilledBoxRecord(const Target& t, const Rec& r) {
  t.screen.FillBox(r.p1, r.p2, r.p3, r.p4, r.p5);
}

// A cell of row or column 0 (or off the grid) cannot be placed: the move
// fails and the text goes where the cursor stands.
void DrawLetterRecord(const Target& t, const Rec& r) {
  t.screen.MoveTextCursor(LetterRow(r.p4), LetterColumn(r.p3, t.textCellWidth));
  t.screen.PrintText(r.text, false);
}

void DrawPaintRecord(const Target& t, const Rec& r) {
  t.screen.FloodFill(r.p1, r.p2, r.p4, r.p5);
  t.Pause(3, 1);
}

void DrawTileRecord(const Target& t, const Rec& r) {
  t.screen.TileFill(r.p1, r.p2, r.text, r.p4);
}

void DrawBlockCapture(const Target& t, const Rec& r) {
  t.screen.GetBlock(r.p1, r.p2, r.p3, r.p4, t.mainBlock);
}

// Taken, then put on itself at the second corner: the move's lift and the
// first animation frame's cut.
void DrawBlockLift(const Target& t, const Rec& r) {
  t.screen.GetBlock(r.p1, r.p2, r.p3, r.p4, t.mainBlock);
  t.screen.PutBlock(r.p3, r.p4, t.mainBlock, PutAction::Xor);
}

// One step of a move: the block shown, a tone, the pauses, the block taken
// away again, so that nothing is left.
void DrawBlockStep(const Target& t, const Rec& r) {
  t.screen.PutBlock(r.p3, r.p4, t.mainBlock, PutAction::Xor);
  t.Tone(600, 0.5);
  t.Pause(3, 2);
  t.Pause(kGeneralPauseX, kGeneralPauseY);
  t.screen.PutBlock(r.p3, r.p4, t.mainBlock, PutAction::Xor);
}

// The drop. Its tune is not a valid one and is not heard.
void DrawBlockStamp(const Target& t, const Rec& r) {
  t.screen.PutBlock(r.p3, r.p4, t.mainBlock, PutAction::Xor);
}

void DrawRoseRecord(const Target& t, const Rec& r) {
  RoseRenderer(t.screen, r.p1, r.p2, r.p3, r.p4, r.p5);
}

void DrawFrameTwoCapture(const Target& t, const Rec& r) {
  t.screen.GetBlock(r.p1, r.p2, r.p3, r.p4, t.secondBlock);
  t.screen.PutBlock(r.p3, r.p4, t.secondBlock, PutAction::Xor);
}

void DrawFrameOneShow(const Target& t, const Rec& r) {
  t.screen.PutBlock(r.p3, r.p4, t.mainBlock, PutAction::Overwrite);
  t.Pause(1, 1);
}

void DrawFrameTwoShow(const Target& t, const Rec& r) {
  t.screen.PutBlock(r.p3, r.p4, t.secondBlock, PutAction::Overwrite);
  t.Pause(2, 2);
}

// Mirrors: pairs of one-unit strips, counted inwards from the two corners,
// change places. n is half the distance, halves to even.
void DrawMirrorColumns(const Target& t, const Rec& r) {
  Screen& s = t.screen;
  const int n = HalfRounded(std::abs(r.p3 - r.p1));
  for (int k = 1; k <= n; ++k) {
    s.GetBlock(r.p3 + k, r.p4, r.p3 + k, r.p2, t.mainBlock);
    s.GetBlock(r.p1 - k, r.p4, r.p1 - k, r.p2, t.secondBlock);
    s.PutBlock(r.p3 + k, r.p4, t.secondBlock, PutAction::Overwrite);
    s.PutBlock(r.p1 - k, r.p4, t.mainBlock, PutAction::Overwrite);
  }
}

void DrawMirrorRows(const Target& t, const Rec& r) {
  Screen& s = t.screen;
  const int n = HalfRounded(std::abs(r.p4 - r.p2));
  for (int k = 1; k <= n; ++k) {
    s.GetBlock(r.p3, r.p4 + k, r.p1, r.p4 + k, t.mainBlock);
    s.GetBlock(r.p3, r.p2 - k, r.p1, r.p2 - k, t.secondBlock);
    s.PutBlock(r.p3, r.p4 + k, t.secondBlock, PutAction::Overwrite);
    s.PutBlock(r.p3, r.p2 - k, t.mainBlock, PutAction::Overwrite);
  }
}

// Doublings: each strip taken reads the picture as the earlier puts of the
// same doubling left it; then the region is cleared.
void DrawDoubleColumns(const Target& t, const Rec& r) {
  Screen& s = t.screen;
  const int m = std::abs(r.p1 - r.p3);
  for (int k = 1; k <= m; ++k) {
    s.GetBlock(r.p3 + k, r.p4, r.p3 + k, r.p2, t.mainBlock);
    s.PutBlock(r.p3 + 2 * k, r.p2, t.mainBlock, PutAction::Xor);
    s.PutBlock(r.p3 + 2 * k + 1, r.p2, t.mainBlock, PutAction::Xor);
  }
  s.FillBox(r.p1, r.p2, r.p3, r.p4, 0);
}

void DrawDoubleRows(const Target& t, const Rec& r) {
  Screen& s = t.screen;
  const int m = std::abs(r.p2 - r.p4);
  for (int k = 1; k <= m; ++k) {
    s.GetBlock(r.p3, r.p4 + k, r.p1, r.p4 + k, t.mainBlock);
    s.PutBlock(r.p3, r.p2 + 2 * k, t.mainBlock, PutAction::Xor);
    s.PutBlock(r.p3, r.p2 + 2 * k + 1, t.mainBlock, PutAction::Xor);
  }
  s.FillBox(r.p1, r.p2, r.p3, r.p4, 0);
}

constexpr std::array<bool, 6> kFive = {true, true, true, true, true, false};
constexpr std::array<bool, 6> kSix = {true, true, true, true, true, true};

// clang-format off
constexpr std::array<KindRow, 21> kRows = {{
  // kind name                stored draw                 general load   zoom
  {1,  "Line",             kFive, DrawLineRecord,      false, true,  true},
  {2,  "Ellipse",          kSix,  DrawEllipseRecord,   true,  true,  true},
  {3,  "Circle",           kFive, DrawCircleRecord,    true,  true,  true},
  {4,  "Box",              kFive, DrawBoxRecord,       true,  true,  true},
  {5,  "FilledBox",        kFive, DrawFilledBoxRecord, true,  true,  true},
  {6,  "Letter",           kSix,  DrawLetterRecord,    true,  true,  false},
  {7,  "Paint",            kFive, DrawPaintRecord,     true,  false, true},
  {8,  "Tile",             kFive, DrawTileRecord,      true,  false, true},
  {9,  "BlockCapture",     kFive, DrawBlockCapture,    true,  true,  false},
  {10, "BlockLift",        kFive, DrawBlockLift,       true,  true,  false},
  {11, "BlockStep",        kFive, DrawBlockStep,       false, true,  false},
  {12, "BlockStamp",       kFive, DrawBlockStamp,      true,  true,  false},
  {13, "Rose",             kSix,  DrawRoseRecord,      true,  false, true},
  {15, "FrameOneCapture",  kSix,  DrawBlockLift,       true,  false, false},
  {16, "FrameTwoCapture",  kSix,  DrawFrameTwoCapture, true,  false, false},
  {17, "FrameOneShow",     kSix,  DrawFrameOneShow,    true,  false, false},
  {18, "FrameTwoShow",     kSix,  DrawFrameTwoShow,    true,  false, false},
  {19, "MirrorHorizontal", kSix,  DrawMirrorColumns,   true,  false, false},
  {20, "MirrorVertical",   kSix,  DrawMirrorRows,      true,  false, false},
  {21, "DoubleHorizontal", kSix,  DrawDoubleColumns,   true,  false, false},
  {22, "DoubleVertical",   kSix,  DrawDoubleRows,      true,  false, false},
}};
// clang-format on

// Kind 0 (cleared by a new design), 14 and kinds no tool writes: nothing is
// drawn, the general pause is still taken. A loaded record stores every
// field, so what this row says it stores matters only to Append.
constexpr KindRow kNoKind = {0, "None", kSix, DrawNothing, true, false, false};

}  // namespace

const std::array<KindRow, 21>& KindRows() {
  return kRows;
}

const KindRow& RowFor(int16_t kind) {
  // The rows are in kind order with 14 missing.
  const int index = kind <= 13 ? kind - 1 : kind - 2;
  if (kind < 1 || kind > 22 || kind == 14) return kNoKind;
  return kRows[static_cast<size_t>(index)];
}

void DrawRecord(const DrawTarget& target, const OpRecord& record) {
  RowFor(record.kind).draw(target, record);
}

void ReplayDraw(const DrawTarget& target, const OpRecord& record) {
  const KindRow& row = RowFor(record.kind);
  if (row.generalPause) target.Pause(kGeneralPauseX, kGeneralPauseY);
  row.draw(target, record);
}

}  // namespace velmora
