#pragma once
// A few bytes of the PC's low memory, enough for the program's test for a
// mouse driver: the interrupt vector table and the first bytes of the
// driver's handler.
#include <array>
#include <cstdint>

namespace velmora {

class LowMemory {
 public:
  static constexpr int kMouseVector = 0x33;

  // A vector of all zeros: no driver.
  LowMemory() = default;

  // Points interrupt 33h at segment:offset and puts `firstByte` there.
  void SetMouseVector(uint16_t segment, uint16_t offset, uint8_t firstByte);
  // A driver whose handler starts with a real instruction (not IRET).
  void InstallMouseDriver() { SetMouseVector(0xC800, 0x0010, 0xEB); }

  // The byte at segment:offset (20-bit address); 0 where nothing is kept.
  uint8_t PeekByte(uint16_t segment, uint16_t offset) const;

 private:
  std::array<uint8_t, 1024> vectors_{};  // 0000:0000 to 0000:03FF
  uint32_t handlerAddress_ = 0;          // linear address of the handler bytes
  std::array<uint8_t, 16> handler_{};
  bool handlerSet_ = false;
};

}  // namespace velmora
