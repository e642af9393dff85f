#pragma once
// The desktop window's title: the program's name, the display it shows,
// and how the mouse is taken and let go.
#include <string>
#include <string_view>

#include "platform/frame.h"

namespace velmora {

// Which display a frame shows: 1 four colours, 2 black and white, 3
// sixteen colours, 0 text (the title screen) or none.
int DisplayOf(const Frame& frame);

// "Velmora - DISPLAY - MOUSE": the display left out when none is shown
// yet, the mouse when it is not captured but follows the desktop pointer
// (`seamless`). A message for the user, while there is one, comes first:
// "Velmora - MESSAGE - DISPLAY - MOUSE".
std::string WindowTitle(int display, bool seamless, bool captured, std::string_view message = {});

}  // namespace velmora
