#pragma once
// The mirror tools: a region reversed in place, left to right or top to
// bottom, by exchanging strips in pairs.

namespace velmora {

class Program;

// "MIR.HORIZO".
[[noreturn]] void MirrorHorizontal(Program& p);
// "MIR.VERTIC".
[[noreturn]] void MirrorVertical(Program& p);

}  // namespace velmora
