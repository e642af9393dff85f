#include "blocks/doubling.h"

#include "blocks/two_corners.h"
#include "design/records.h"

namespace velmora {

namespace {

// The copy is drawn by exclusive-or below the region (strip by strip, each
// take reading what the earlier puts left), then the region is cleared.
// Labels and tones are the mirror tools' own.
constexpr TwoCornerTool kHorizontal = {
    "HORIZ ",
    {800, 6},
    {600, 4},
    [](int x1, int y1, int x2, int y2) { return records::Double(false, x1, y1, x2, y2); },
};
constexpr TwoCornerTool kVertical = {
    "VERTI ",
    {700, 6},
    {800, 4},
    [](int x1, int y1, int x2, int y2) { return records::Double(true, x1, y1, x2, y2); },
};

}  // namespace

void DoubleHorizontal(Program& p) {
  RunTwoCornerTool(p, kHorizontal);
}

void DoubleVertical(Program& p) {
  RunTwoCornerTool(p, kVertical);
}

}  // namespace velmora
