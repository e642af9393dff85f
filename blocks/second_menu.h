#pragma once
// The second pop-up menu: its rows and style, drawn over the first menu.

namespace velmora {

class Program;

// "NEXT MENU ".
[[noreturn]] void OpenSecondMenu(Program& p);

}  // namespace velmora
