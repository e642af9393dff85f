#pragma once
// The first pop-up menu: its rows and style. It opens from the pointer
// poll in the top-left corner.
#include "shell/menu.h"

namespace velmora {

class Program;

extern const MenuRows kFirstMenuRows;
extern const MenuStyle kFirstMenuStyle;

// Opened by the pointer poll in the corner. Ends by entering the chosen
// item; returns only after "COLOR   F5", whose colour choice returns.
void OpenFirstMenu(Program& p);

}  // namespace velmora
