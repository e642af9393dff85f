#pragma once
// The fast flood and tile fill: the same area as the Screen's plain fill
// (platform/screen_fill.cpp), found on rows of bits instead of bytes.
#include <cstdint>

#include "platform/raster/canvas.h"
#include "platform/raster/fill_ink.h"
#include "platform/raster/fill_scratch.h"
#include "platform/raster/simd_level.h"

namespace velmora::raster {

// Fills the 4-connected area of pixels not of the border colour around the
// seed, an open pixel inside the canvas's viewport, with the ink.
void FillArea(const Canvas& canvas, int seedX, int seedY, uint8_t border, FillInk& ink,
              FillScratch& scratch, SimdLevel level);

}  // namespace velmora::raster
