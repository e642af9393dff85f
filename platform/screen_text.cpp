// Placeholder bodies; the real text services replace them.
#include "platform/screen.h"

namespace velmora {

bool Screen::MoveTextCursor(int, int) { return false; }
bool Screen::PrintText(std::string_view, bool) { return false; }
bool Screen::PrintNumber(int, bool) { return false; }
bool Screen::PrintFormatted(std::string_view, std::initializer_list<int>, bool) { return false; }
void Screen::ToggleCursorMark() {}

}  // namespace velmora
