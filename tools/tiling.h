#pragma once
// The tiling tool: nine sample tiles to choose from, then tile fills up to
// the current colour.

namespace velmora {

class Program;

// "TILING    ".
[[noreturn]] void TilingMenu(Program& p);

}  // namespace velmora
