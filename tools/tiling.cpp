#include "tools/tiling.h"

#include <array>
#include <string>
#include <string_view>

#include "design/records.h"
#include "platform/screen.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"
#include "tools/strip_choice.h"

namespace velmora {

namespace {

// The nine tiles, one sample box each: box k's outline spans x 25k to
// 25k + 20 and is filled at its fill point. A tile byte is one pixel row
// (four 2-bit pixels, or eight 1-bit ones); in the sixteen-colour display
// each byte is one bit plane of a single row. Box k is chosen for x
// strictly between 25k and 25k + 25 (the ninth: 200 and 220).
struct TileSwatchRow {
  int fillX, fillY;
  std::string_view tile;
  int chosenAbove, chosenBelow;
};

constexpr auto kTileSwatches = std::to_array<TileSwatchRow>({
    {5, 5, "\xDD", 0, 25},
    {30, 5, "\xCD", 25, 50},
    {55, 5, "D", 50, 75},
    {80, 5, "w", 75, 100},
    {105, 5, "3", 100, 125},
    {135, 5, "Gy", 125, 150},
    {160, 5, "25", 150, 175},
    {180, 5, "a+f", 175, 200},
    {205, 5, "J", 200, 220},
});

// Blanks over the status line from column 1 to 38, which also takes the
// tool's name away but for its last letter.
constexpr int kClearedColumns = 38;
// The pause after the choice, in empty passes.
constexpr int64_t kAfterChoicePasses = 15000;

void ShowSamples(Program& p) {
  Screen& s = p.screen;
  WriteToolName(p, "tilling");
  s.MoveTextCursor(1, 1);
  s.PrintText(std::string(kClearedColumns, ' '), true);
  const int bottom = layout::kStripRow.bottom;
  for (size_t k = 0; k < kTileSwatches.size(); ++k) {
    const int left = layout::kTileSamplePitch * static_cast<int>(k);
    s.DrawBox(left, 0, left + layout::kTileSampleWidth, bottom, p.CurrentColour);
  }
  for (const TileSwatchRow& row : kTileSwatches)
    s.TileFill(row.fillX, row.fillY, row.tile, p.CurrentColour);
}

// On a box's edge (a multiple of 25) no tile is chosen and the last one
// stands, still empty on the first use.
void ChooseTile(Program& p) {
  const int16_t x = ChooseAlongStrip(
      p, {layout::kTileChoiceLeft, layout::kTileChoiceRight, layout::kTileBarOffset});
  p.PlayTone(600, 3);
  p.PlayTone(900, 1);
  p.EmptyCount(kAfterChoicePasses);
  for (const TileSwatchRow& row : kTileSwatches)
    if (x > row.chosenAbove && x < row.chosenBelow) p.CurrentTile = std::string(row.tile);
  p.screen.FillBox(0, 0, layout::kStripClearRight, layout::kStripRow.bottom, 0);
}

// A left press fills at the pointer and moves the anchor there; a right
// press fills again at the anchor. An empty tile fills nothing and is still
// recorded.
[[noreturn]] void FillLoop(Program& p) {
  MouseRegs& r = p.regs;
  for (;;) {
    do {
      PollPointer(p);
    } while (r.buttons == 0);
    if (r.buttons == 1) {
      p.AnchorX = p.PointerX;
      p.AnchorY = r.y;
    }
    p.Record(records::Tile(p.AnchorX, p.AnchorY, p.CurrentColour, p.CurrentTile));
    p.ToolPause(1, 1, int64_t{p.ButtonDelay} + 1, false);
  }
}

}  // namespace

void TilingMenu(Program& p) {
  RestoreUnderMenu(p);
  ShowSamples(p);
  ChooseTile(p);
  FillLoop(p);
}

}  // namespace velmora
