#pragma once
// The second pop-up menu: its rows and style, drawn over the first menu.
#include "shell/menu.h"

namespace velmora {

class Program;

extern const MenuRows kSecondMenuRows;
extern const MenuStyle kSecondMenuStyle;

// "NEXT MENU ": drawn over the first menu (whose saved area stays in
// MainBlock), it ends by entering the chosen item; nothing returns here.
[[noreturn]] void OpenSecondMenu(Program& p);

}  // namespace velmora
