/*
 * Holds a block's capacity within its fixed byte array and works out packed sizes from the screen
 * mode, giving 0 for an unknown mode.
 */
#include "platform/block.h"

#include <algorithm>

#include "platform/screen_modes.h"

namespace velmora {

Block::Block(int capacityWords) : capacityWords_(std::clamp(capacityWords, 0, kMaxWords)) {}

int Block::usedBytes() const {
  return empty() ? 0 : PackedBytes(mode_, width_, height_);
}

int Block::PackedBytes(int mode, int widthPixels, int heightPixels) {
  const ScreenMode* m = FindScreenMode(mode);
  return m == nullptr ? 0 : PackedBlockBytes(*m, widthPixels, heightPixels);
}

}  // namespace velmora
