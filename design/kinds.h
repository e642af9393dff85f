#pragma once
// The table of record kinds: for each kind, which fields its writer stores,
// how it is drawn again, and whether loading a movie file and the zoom draw
// it. Replay, loading, zoom and the tools all draw a record through its row,
// so a shape drawn by a tool and the same record replayed give the same
// pixels.
#include <array>
#include <cstdint>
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
// kinds take into and put from, the text cell width of the display, and the
// pacing (null: none).
struct DrawTarget {
  Screen& screen;
  Block& mainBlock;
  Block& secondBlock;
  int textCellWidth;
  Pacing* pacing = nullptr;

  void Pause(int x, int y) const {
    if (pacing != nullptr) pacing->Pause(x, y);
  }
  void Tone(double frequencyHz, double ticks) const {
    if (pacing != nullptr) pacing->Tone(frequencyHz, ticks);
  }
};

struct KindRow {
  int16_t kind;
  std::string_view name;
  // Which of p1..p6 the writer stores; the others keep the slot's earlier
  // value. The kind and the text are always stored.
  std::array<bool, 6> stored;
  // The drawing steps, with the replay's own pauses and tones of the kind
  // through the target's pacing. The general pause every kind but the line
  // takes before it is drawn is the replay's (see GeneralPause).
  void (*draw)(const DrawTarget& target, const OpRecord& record);
  bool generalPause;  // false for the line, and for the block step, which
                      // takes it between its two puts
  bool drawnWhileLoading;
  bool drawnByZoom;
};

// The row of a kind; kinds 0, 14 and kinds no tool writes share a row that
// draws nothing.
const KindRow& RowFor(int16_t kind);
// Every row of a kind a tool writes, in kind order (for tests and tools).
const std::array<KindRow, 21>& KindRows();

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
