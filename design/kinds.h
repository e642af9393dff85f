#pragma once
// The table of record kinds: for each kind, which fields its writer stores,
// what each field and the text are to its drawing (points, colours, radii,
// text), how it is drawn again, and whether loading a movie file and the
// zoom draw it. Every other place that needs a fact about a kind (the log's
// Append, the linter, loading, zoom) reads it from the kind's row. Replay, loading, zoom and the
// tools all draw a record through its row, so a shape drawn by a tool and the same record replayed
// give the same pixels.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "design/operation_log.h"

namespace velmora {

class Block;
class Screen;

// The pauses and tones of a paced replay. Loading, zoom and the tools draw
// without pacing.
class Pacing {
 public:
  // A pause of the replay's length at the point (x, y) of the top text row.
  virtual void Pause(int x, int y) = 0;
  virtual void Tone(double frequencyHz, double ticks) = 0;

 protected:
  ~Pacing() = default;
};

// What a record is drawn on: the screen, the two block buffers the block
// kinds take into and put from, the text cell width of the display, the
// pacing (null: none), and whether anything can see the steps a drawing
// takes (a function key's handler): where nothing can, a drawing may leave
// out the services that must fail and change nothing.
struct DrawTarget {
  Screen& screen;
  Block& mainBlock;
  Block& secondBlock;
  int textCellWidth;
  Pacing* pacing = nullptr;
  bool stepsUnseen = false;

  void Pause(int x, int y) const {
    if (pacing != nullptr) pacing->Pause(x, y);
  }
  void Tone(double frequencyHz, double ticks) const {
    if (pacing != nullptr) pacing->Tone(frequencyHz, ticks);
  }
};

// What a field of a record is to its kind's drawing. The linter checks each
// field a drawing reads by its role, and leaves the unread ones alone.
enum class FieldRole : uint8_t {
  Unread,       // the drawing never reads it
  X,            // a point's x, on the screen 0..319
  Y,            // a point's y, on the screen 0..199
  Colour,       // 0 to the display's top colour
  PaintColour,  // a paint's fill, 0 to the display's top paint colour
  Radius,       // 0 or more
  AspectDy,     // the ellipse's aspect is dy / dx: any dy,
  AspectDx,     // and a dx the ellipse tool writes as 1 or more
  Petals,       // the rose's petal count, any value
};

// What the text is to its kind's drawing.
enum class TextRole : uint8_t {
  Unread,
  Printed,  // written at the record's text cell
  Tile,     // the tile pattern's bytes
};

struct KindRow {
  int16_t kind;
  std::string_view name;
  // Which of p1..p6 the writer stores; the others keep the slot's earlier
  // value. The kind and the text are always stored.
  std::array<bool, 6> stored;
  // What p1..p6 and the text are to the drawing. A field the drawing reads
  // is one the writer stores (checked when the table is compiled).
  std::array<FieldRole, 6> fields;
  TextRole text;
  // The drawing steps, with the replay's own pauses and tones of the kind
  // through the target's pacing. The general pause every kind but the line
  // takes before it is drawn is the replay's (see GeneralPause).
  void (*draw)(const DrawTarget& target, const OpRecord& record);
  bool generalPause;  // false for the line, and for the block step, which
                      // takes it between its two puts
  bool drawnWhileLoading;
  bool drawnByZoom;
  // The drawing takes a block of the screen into a buffer: the only way
  // pixels drawn while loading outlast the clear that ends the load.
  bool takesBlock;
};

// The row of a kind, found through an index by kind; kind 0 (a cleared
// slot), 14 and every kind no tool writes share one row that draws nothing,
// whose kind is 0.
const KindRow& RowFor(int16_t kind);
// Whether a tool writes the kind, that is, whether it has a row of its own.
bool KindWritten(int16_t kind);
// The rows of the kinds the tools write, in kind order, the shared row of
// no kind left out. Read by the tests and the linter.
std::span<const KindRow> KindRows();

// The point of the general pause before a record is drawn.
inline constexpr int kGeneralPauseX = 6;
inline constexpr int kGeneralPauseY = 5;

// Draws a record by its row, without pacing.
void DrawRecord(const DrawTarget& target, const OpRecord& record);
// Draws a record as replay does: the general pause, then the row's steps
// with their pauses.
void ReplayDraw(const DrawTarget& target, const OpRecord& record);

// The aspect of an ellipse record: p5 / p6 as a single-precision value. A
// divisor of 0 (only from an edited file) counts as 1, as the ellipse tool
// raises a zero distance to 1.
float EllipseAspect(int p5, int p6);

// The text cell of a letter record's point (p3, p4): row p4 / 8 and column
// p3 / cell width, halves to even.
int LetterRow(int y);
int LetterColumn(int x, int textCellWidth);

}  // namespace velmora
