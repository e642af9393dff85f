#include "design/kinds.h"

#include <algorithm>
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

// Where nobody sees the steps, a rose leaves out the lines that change no
// pixel.
void DrawRoseRecord(const Target& t, const Rec& r) {
  if (t.stepsUnseen)
    UnseenRoseRenderer(t.screen, r.p1, r.p2, r.p3, r.p4, r.p5);
  else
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

// Whether every pixel of a logical unit lies off the screen, from the
// pixels of the units either side of it: the map from units to pixels is
// linear, so the unit lies between those two. A block taken from or put at
// such a unit must fail and change nothing.
bool UnitOffScreen(int64_t before, int64_t after, int64_t limit) {
  return (before <= -2 && after <= -2) || (before >= limit + 1 && after >= limit + 1);
}

// The columns and rows of the block steps that must fail, for a drawing
// whose steps nobody sees; nothing is known to fail otherwise.
class OffScreen {
 public:
  explicit OffScreen(const Target& t)
      : screen_(t.screen), unseen_(t.stepsUnseen), width_(t.screen.frame().width) {}
  bool column(int x) const {
    return unseen_ && UnitOffScreen(screen_.toPixelX(x - 1.0), screen_.toPixelX(x + 1.0), width_);
  }
  bool row(int y) const {
    return unseen_ &&
           UnitOffScreen(screen_.toPixelY(y - 1.0), screen_.toPixelY(y + 1.0), Screen::kHeight);
  }

 private:
  const Screen& screen_;
  bool unseen_;
  int64_t width_;
};

// Mirrors: pairs of one-unit strips, counted inwards from the two corners,
// change places. n is half the distance, halves to even.
void DrawMirrorColumns(const Target& t, const Rec& r) {
  Screen& s = t.screen;
  const OffScreen off(t);
  const int n = HalfRounded(std::abs(r.p3 - r.p1));
  for (int k = 1; k <= n; ++k) {
    if (off.column(r.p3 + k) && off.column(r.p1 - k)) continue;
    s.GetBlock(r.p3 + k, r.p4, r.p3 + k, r.p2, t.mainBlock);
    s.GetBlock(r.p1 - k, r.p4, r.p1 - k, r.p2, t.secondBlock);
    s.PutBlock(r.p3 + k, r.p4, t.secondBlock, PutAction::Overwrite);
    s.PutBlock(r.p1 - k, r.p4, t.mainBlock, PutAction::Overwrite);
  }
}

void DrawMirrorRows(const Target& t, const Rec& r) {
  Screen& s = t.screen;
  const OffScreen off(t);
  const int n = HalfRounded(std::abs(r.p4 - r.p2));
  for (int k = 1; k <= n; ++k) {
    if (off.row(r.p4 + k) && off.row(r.p2 - k)) continue;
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
  const OffScreen off(t);
  const int m = std::abs(r.p1 - r.p3);
  for (int k = 1; k <= m; ++k) {
    if (off.column(r.p3 + k) && off.column(r.p3 + 2 * k) && off.column(r.p3 + 2 * k + 1)) continue;
    s.GetBlock(r.p3 + k, r.p4, r.p3 + k, r.p2, t.mainBlock);
    s.PutBlock(r.p3 + 2 * k, r.p2, t.mainBlock, PutAction::Xor);
    s.PutBlock(r.p3 + 2 * k + 1, r.p2, t.mainBlock, PutAction::Xor);
  }
  s.FillBox(r.p1, r.p2, r.p3, r.p4, 0);
}

void DrawDoubleRows(const Target& t, const Rec& r) {
  Screen& s = t.screen;
  const OffScreen off(t);
  const int m = std::abs(r.p2 - r.p4);
  for (int k = 1; k <= m; ++k) {
    if (off.row(r.p4 + k) && off.row(r.p2 + 2 * k) && off.row(r.p2 + 2 * k + 1)) continue;
    s.GetBlock(r.p3, r.p4 + k, r.p1, r.p4 + k, t.mainBlock);
    s.PutBlock(r.p3, r.p2 + 2 * k, t.mainBlock, PutAction::Xor);
    s.PutBlock(r.p3, r.p2 + 2 * k + 1, t.mainBlock, PutAction::Xor);
  }
  s.FillBox(r.p1, r.p2, r.p3, r.p4, 0);
}

constexpr std::array<bool, 6> kFive = {true, true, true, true, true, false};
constexpr std::array<bool, 6> kSix = {true, true, true, true, true, true};

// What p1..p6 are to each kind's drawing.
using Fields = std::array<FieldRole, 6>;
using enum FieldRole;
constexpr Fields kTwoPoints = {X, Y, X, Y, Unread, Unread};
constexpr Fields kTwoPointsColour = {X, Y, X, Y, Colour, Unread};
constexpr Fields kSecondPoint = {Unread, Unread, X, Y, Unread, Unread};
constexpr Fields kEllipse = {X, Y, Radius, Colour, AspectDy, AspectDx};
constexpr Fields kCircle = {X, Y, Radius, Colour, Unread, Unread};
constexpr Fields kRose = {X, Y, Radius, Colour, Petals, Unread};
// The seed, the current colour (not read), the fill, the border.
constexpr Fields kPaint = {X, Y, Unread, PaintColour, Colour, Unread};
// The seed and the border.
constexpr Fields kTile = {X, Y, Unread, Colour, Unread, Unread};

constexpr TextRole kNoText = TextRole::Unread;

// A row's kind, by its name: the number is the enum's.
constexpr int16_t K(OpKind kind) {
  return static_cast<int16_t>(kind);
}
using enum OpKind;

// clang-format off
constexpr auto kRows = std::to_array<KindRow>({
  // kind                name                stored fields            text               draw                 general load   zoom   takes
  {K(Line),             "Line",             kFive, kTwoPointsColour, kNoText,           DrawLineRecord,      false, true,  true,  false},
  {K(Ellipse),          "Ellipse",          kSix,  kEllipse,         kNoText,           DrawEllipseRecord,   true,  true,  true,  false},
  {K(Circle),           "Circle",           kFive, kCircle,          kNoText,           DrawCircleRecord,    true,  true,  true,  false},
  {K(Box),              "Box",              kFive, kTwoPointsColour, kNoText,           DrawBoxRecord,       true,  true,  true,  false},
  {K(FilledBox),        "FilledBox",        kFive, kTwoPointsColour, kNoText,           DrawFilledBoxRecord, true,  true,  true,  false},
  {K(Letter),           "Letter",           kSix,  kSecondPoint,     TextRole::Printed, DrawLetterRecord,    true,  true,  false, false},
  {K(Paint),            "Paint",            kFive, kPaint,           kNoText,           DrawPaintRecord,     true,  false, true,  false},
  {K(Tile),             "Tile",             kFive, kTile,            TextRole::Tile,    DrawTileRecord,      true,  false, true,  false},
  {K(BlockCapture),     "BlockCapture",     kFive, kTwoPoints,       kNoText,           DrawBlockCapture,    true,  true,  false, true},
  {K(BlockLift),        "BlockLift",        kFive, kTwoPoints,       kNoText,           DrawBlockLift,       true,  true,  false, true},
  {K(BlockStep),        "BlockStep",        kFive, kSecondPoint,     kNoText,           DrawBlockStep,       false, true,  false, false},
  {K(BlockStamp),       "BlockStamp",       kFive, kSecondPoint,     kNoText,           DrawBlockStamp,      true,  true,  false, false},
  {K(Rose),             "Rose",             kSix,  kRose,            kNoText,           DrawRoseRecord,      true,  false, true,  false},
  {K(FrameOneCapture),  "FrameOneCapture",  kSix,  kTwoPoints,       kNoText,           DrawBlockLift,       true,  false, false, true},
  {K(FrameTwoCapture),  "FrameTwoCapture",  kSix,  kTwoPoints,       kNoText,           DrawFrameTwoCapture, true,  false, false, true},
  {K(FrameOneShow),     "FrameOneShow",     kSix,  kSecondPoint,     kNoText,           DrawFrameOneShow,    true,  false, false, false},
  {K(FrameTwoShow),     "FrameTwoShow",     kSix,  kSecondPoint,     kNoText,           DrawFrameTwoShow,    true,  false, false, false},
  {K(MirrorHorizontal), "MirrorHorizontal", kSix,  kTwoPoints,       kNoText,           DrawMirrorColumns,   true,  false, false, true},
  {K(MirrorVertical),   "MirrorVertical",   kSix,  kTwoPoints,       kNoText,           DrawMirrorRows,      true,  false, false, true},
  {K(DoubleHorizontal), "DoubleHorizontal", kSix,  kTwoPoints,       kNoText,           DrawDoubleColumns,   true,  false, false, true},
  {K(DoubleVertical),   "DoubleVertical",   kSix,  kTwoPoints,       kNoText,           DrawDoubleRows,      true,  false, false, true},
});
// clang-format on

// Kind 0 (cleared by a new design), 14 and kinds no tool writes: nothing is
// drawn, the general pause is still taken. A loaded record stores every
// field, so what this row says it stores matters only to Append.
constexpr KindRow kNoKind = {.kind = K(None),
                             .name = "None",
                             .stored = kSix,
                             .fields = {},
                             .text = kNoText,
                             .draw = DrawNothing,
                             .generalPause = true,
                             .drawnWhileLoading = false,
                             .drawnByZoom = false,
                             .takesBlock = false};

constexpr int16_t kLastKind =
    std::max_element(kRows.begin(), kRows.end(), [](const KindRow& a, const KindRow& b) {
      return a.kind < b.kind;
    })->kind;

// The index of each kind's row, by kind (0..kLastKind); -1 for no row.
constexpr auto kRowOfKind = [] {
  std::array<int16_t, kLastKind + 1> index{};
  index.fill(-1);
  for (size_t i = 0; i < kRows.size(); ++i)
    index[static_cast<size_t>(kRows[i].kind)] = static_cast<int16_t>(i);
  return index;
}();

// Each kind has one row, in kind order, and none is kind 0 (the shared row).
constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < kRows.size(); ++i) {
    if (kRows[i].kind < 1) return false;
    if (i > 0 && kRows[i - 1].kind >= kRows[i].kind) return false;
  }
  return true;
}
static_assert(RowsInKindOrder(), "one row per kind, in kind order, none of kind 0");

// A field the drawing reads and the writer does not store would be drawn
// from whatever the slot held before.
constexpr bool DrawingReadsOnlyStoredFields() {
  for (const KindRow& row : kRows)
    for (size_t i = 0; i < row.fields.size(); ++i)
      if (row.fields[i] != FieldRole::Unread && !row.stored[i]) return false;
  return true;
}
static_assert(DrawingReadsOnlyStoredFields(), "every field a drawing reads is stored");

}  // namespace

std::span<const KindRow> KindRows() {
  return kRows;
}

const KindRow& RowFor(int16_t kind) {
  if (kind < 0 || kind > kLastKind) return kNoKind;
  const int16_t index = kRowOfKind[static_cast<size_t>(kind)];
  return index < 0 ? kNoKind : kRows[static_cast<size_t>(index)];
}

bool KindWritten(int16_t kind) {
  return RowFor(kind).kind != 0;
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
