#include "platform/keyboard.h"

namespace velmora {
void Keyboard::step() {}
std::string Keyboard::ReadKey() { return {}; }
std::string Keyboard::InputLine(std::string_view) { return {}; }
int16_t Keyboard::InputNumber(std::string_view) { return 0; }
bool Keyboard::TrapFunctionKey(int, Handler) { return false; }
bool Keyboard::EnableFunctionKey(int) { return false; }
bool Keyboard::armed(int) const { return false; }
}  // namespace velmora
