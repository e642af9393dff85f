#include "blocks/mirror.h"

#include "blocks/two_corners.h"
#include "design/records.h"

namespace velmora {

namespace {

// The exchanges expect the first corner at the lower right and the second
// at the upper left, as the copy tool asks; n is half the distance between
// the corners, halves to even, so d = 3 swaps the middle pair twice.
constexpr TwoCornerTool kHorizontal = {
    "HORIZ ",
    {800, 6},
    {600, 4},
    [](int x1, int y1, int x2, int y2) { return records::Mirror(false, x1, y1, x2, y2); },
};
constexpr TwoCornerTool kVertical = {
    "VERTI ",
    {700, 6},
    {800, 4},
    [](int x1, int y1, int x2, int y2) { return records::Mirror(true, x1, y1, x2, y2); },
};

}  // namespace

void MirrorHorizontal(Program& p) {
  RunTwoCornerTool(p, kHorizontal);
}

void MirrorVertical(Program& p) {
  RunTwoCornerTool(p, kVertical);
}

}  // namespace velmora
