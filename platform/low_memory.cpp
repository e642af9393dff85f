#include "platform/low_memory.h"

#include <cstddef>

namespace velmora {

void LowMemory::SetMouseVector(uint16_t segment, uint16_t offset, uint8_t firstByte) {
  const std::size_t at = kMouseVector * 4;
  vectors_[at] = static_cast<uint8_t>(offset & 0xFF);
  vectors_[at + 1] = static_cast<uint8_t>(offset >> 8);
  vectors_[at + 2] = static_cast<uint8_t>(segment & 0xFF);
  vectors_[at + 3] = static_cast<uint8_t>(segment >> 8);
  handlerAddress_ = ((uint32_t{segment} << 4) + offset) & 0xFFFFF;
  handler_.fill(0);
  handler_[0] = firstByte;
  handlerSet_ = true;
}

uint8_t LowMemory::PeekByte(uint16_t segment, uint16_t offset) const {
  const uint32_t address = ((uint32_t{segment} << 4) + offset) & 0xFFFFF;
  // The handler bytes are looked at before the table, so a vector that
  // points into the table itself still finds what was put there.
  if (handlerSet_ && address >= handlerAddress_ && address < handlerAddress_ + handler_.size())
    return handler_[address - handlerAddress_];
  if (address < vectors_.size()) return vectors_[address];
  return 0;
}

}  // namespace velmora
