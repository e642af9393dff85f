#include "platform/low_memory.h"

namespace velmora {
void LowMemory::SetMouseVector(uint16_t, uint16_t, uint8_t) {}
uint8_t LowMemory::PeekByte(uint16_t, uint16_t) const { return 0; }
}  // namespace velmora
