/*
 * Recognises the display in a frame and builds the title text from its number. DisplayOf and
 * DisplayName have to keep the same numbering; a number without a name, such as 0, adds nothing to
 * the title.
 */
#include "host_support/window_title.h"

namespace velmora {
namespace {

const char* DisplayName(int display) {
  switch (display) {
    case 1:
      return "CGA four colours";
    case 2:
      return "black and white";
    case 3:
      return "EGA sixteen colours";
    default:
      return nullptr;
  }
}

}  // namespace

// Width alone cannot tell displays 1 and 3 apart, so the palette size decides.
int DisplayOf(const Frame& f) {
  if (f.width == 320 && f.paletteSize == 4) return 1;
  if (f.width == 640 && f.paletteSize == 2) return 2;
  if (f.width == 320 && f.paletteSize == 16) return 3;
  return 0;
}

std::string WindowTitle(int display, bool seamless, bool captured, std::string_view message) {
  std::string title = "Velmora";
  if (!message.empty()) title += " - " + std::string(message);
  if (const char* name = DisplayName(display)) title += std::string(" - ") + name;
  if (!seamless) {
    title += captured ? " - Ctrl+Alt releases the mouse" : " - click to capture the mouse";
  }
  return title;
}

}  // namespace velmora
