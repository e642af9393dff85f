#pragma once
// The mouse driver's four registers, as the program keeps them.
#include <cstdint>

namespace velmora {

struct MouseRegs {
  int16_t fn = 0;       // AX
  int16_t buttons = 0;  // BX
  int16_t x = 0;        // CX
  int16_t y = 0;        // DX
};

}  // namespace velmora
