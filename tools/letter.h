#pragma once
// The letter tool: a click places the text cursor, the typed line is
// written there and recorded.

namespace velmora {

class Program;

// "LETTER    ".
[[noreturn]] void LetterMenu(Program& p);

}  // namespace velmora
