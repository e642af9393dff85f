#pragma once
// Saving the design as a movie file and loading one behind the records
// already in the log. Both list the "*.ANH" files, ask for a name at row 22
// (".ANH" is added to it as typed) and end in the redraw.
//
// A save goes through the file service, which writes the whole file at
// its close to a new file and renames it over the old one: when anything
// fails, or a function key takes the flow away part-way, the file of that
// name is left as it was. A load reads the whole file first with the
// tolerant reader (bad lines are skipped, at most as many records as the
// log has room for), then appends and draws each record.

#include <string>
#include <vector>

#include "design/operation_log.h"

namespace velmora {

class Program;

// "SAVE MOVIE".
[[noreturn]] void SaveMovie(Program& p);
// "LOAD MOVIE".
[[noreturn]] void LoadMovie(Program& p);
// LOAD MOVIE once the name is known: the file at `path` read and loaded
// behind the log's records, then the picture redrawn. Ends where LOAD MOVIE
// enters the line tool and leaves that to the caller (the page's Open and
// shared links load files the user did not type the name of).
void LoadMovieFile(Program& p, const std::string& path);
// A movie file opened from outside the program (p.OpenedMovie, read by
// the host: a file named on the command line or dropped on the window),
// loaded as LOAD MOVIE loads the file it opens: behind the log's records,
// each drawn by the load, then the redraw at speed 1. Without one it is
// the redraw alone.
[[noreturn]] void OpenMovie(Program& p);

// The load's walk over the records read from the file: each one's count
// shown at row 1, column 22, the record appended with all eight fields and
// drawn at once, without pauses, when its kind is drawn while loading. Also
// the walk of velmora-render.
void AppendLoadedRecords(Program& p, const std::vector<OpRecord>& records);

// The prompts, as the user sees them.
inline constexpr const char* kSavePrompt = "ENTER NAME WILL BE SAVED   :";
inline constexpr const char* kLoadPrompt = "ENTER NAME WILL BE LOADED  :";
inline constexpr const char* kMoviePattern = "*.ANH";
inline constexpr const char* kMovieExtension = ".ANH";
inline constexpr int kPromptRow = 22;

}  // namespace velmora
