#pragma once
// The doubling tools: a region stretched to twice its width or height
// below it, the region then cleared.

namespace velmora {

class Program;

// "2* HORIZON".
[[noreturn]] void DoubleHorizontal(Program& p);
// "2*VERTICAL".
[[noreturn]] void DoubleVertical(Program& p);

}  // namespace velmora
