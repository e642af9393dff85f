#pragma once
// The Screen's pixels and viewport as the raster engine takes them; for
// the screen's own sources.
#include "platform/raster/canvas.h"
#include "platform/screen.h"

namespace velmora {

inline raster::Canvas Screen::canvas() {
  return raster::Canvas{pixels_.data(), pixels_.size(), width_,     viewLeft_,
                        viewTop_,       viewRight_,     viewBottom_};
}

}  // namespace velmora
