#include "platform/platform.h"

namespace velmora {

Platform::Platform(Host& h) : host(h), keyboard(h, screen), mouse(h, screen, keyboard) {
  screen.setStepHook(&keyboard);
}
bool Platform::PlayTone(double, double) { return true; }
bool Platform::ListFiles(std::string_view) { return false; }
uint8_t Platform::PeekByte(uint16_t s, uint16_t o) { return memory.PeekByte(s, o); }
void Platform::EndProgram() { throw ProgramEnd{}; }
void Platform::Wait(std::chrono::microseconds) {}
void Platform::Hold() {}
void Platform::PixelPause(double, double, int64_t, bool) {}
void Platform::EmptyCount(int64_t) {}

}  // namespace velmora
