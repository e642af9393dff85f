#pragma once
// The largest sizes the screen works to. The Screen and its raster engine
// (raster/) both size their memory by them, so they are written here once.
namespace velmora {

// Pixels across the widest display (and the pixel store's row length).
inline constexpr int kScreenMaxWidth = 640;
// Pixel rows of every display.
inline constexpr int kScreenHeight = 200;
// Text rows of every display.
inline constexpr int kScreenTextRows = 25;
// Pattern rows a tile fill takes at most.
inline constexpr int kMaxTileRows = 64;

}  // namespace velmora
