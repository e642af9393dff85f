#pragma once
// Zoom: a rectangle dragged with the left button becomes the logical
// window, and the records are drawn again through it, so that lines,
// circles and fills are drawn anew at the larger scale. The window stays in
// force, for the tools and the menus too, until the next redraw; the poll
// still gives unmagnified coordinates, so records appended meanwhile hold
// them.
#include <cstdint>

namespace velmora {

class Program;

// "ZOOM      ".
[[noreturn]] void Zoom(Program& p);

// Records 1..recordCount drawn through the window in force, each kind by
// the zoom's column of its row, without pauses or the remaining count; the
// working variables follow each record, as in replay.
void DrawZoomed(Program& p);

// The wait before the first corner is taken: an empty count of 8000.
inline constexpr int kZoomPauseSteps = 8000;
// The drag's outline: one dot in sixteen, drawn in colour 1, then in 0.
inline constexpr uint16_t kZoomOutlineStyle = 1;

}  // namespace velmora
