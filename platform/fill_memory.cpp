/*
 * Allocates each fill's buffer on first request and reuses it; the special members are defined
 * here because deleting a FillScratch needs its full type.
 */
#include "platform/fill_memory.h"

#include "platform/raster/fill_scratch.h"

namespace velmora {

FillMemory::FillMemory() = default;
FillMemory::~FillMemory() = default;
FillMemory::FillMemory(const FillMemory&) {}
// The target keeps its own buffers, so references to them stay valid.
FillMemory& FillMemory::operator=(const FillMemory&) {
  return *this;
}
FillMemory::FillMemory(FillMemory&&) noexcept = default;
FillMemory& FillMemory::operator=(FillMemory&&) noexcept = default;

raster::FillScratch& FillMemory::fast() {
  if (!fast_) fast_.reset(new raster::FillScratch);
  return *fast_;
}

PlainFillMemory& FillMemory::plain() {
  // No parentheses after the type: they, or make_unique, would zero both arrays first.
  if (!plain_) plain_.reset(new PlainFillMemory);
  return *plain_;
}

}  // namespace velmora
