#pragma once
// Saving the design as a movie file and loading one behind the records
// already in the log.

namespace velmora {

class Program;

// "SAVE MOVIE".
[[noreturn]] void SaveMovie(Program& p);
// "LOAD MOVIE".
[[noreturn]] void LoadMovie(Program& p);

}  // namespace velmora
