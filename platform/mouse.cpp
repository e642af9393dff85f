#include "platform/mouse.h"

namespace velmora {
void MouseDriver::CallMouse(int16_t&, int16_t&, int16_t&, int16_t&) {}
}  // namespace velmora
