#pragma once
// What every tool's two entries do first: the menu entry puts back the
// screen under the closed menu, the key entry writes the tool's name at
// row 1, column 33.
#include <string_view>

namespace velmora {

class Program;

void RestoreUnderMenu(Program& p);
void WriteToolName(Program& p, std::string_view name);

}  // namespace velmora
