#pragma once
// A short message to the user on the top text row, where the status line
// stands: the row cleared and the text written from column 1, the low tone
// of an error, the message left there about two seconds, then the row
// cleared again. The next poll writes the status line back. For what a
// command could only half do (a load whose file failed part-way).
#include <string>
#include <string_view>

namespace velmora {

class Program;

void ShowTopRowMessage(Program& p, std::string_view text);

// "N records loaded, then a read error" ("1 record ..." for one).
std::string LoadedThenReadError(int records);
// "NOT SAVED: NAME" and "CANNOT LOAD NAME": a save that could not be
// written (the old file is as it was) and a file that could not be opened.
std::string NotSaved(std::string_view name);
std::string NotLoaded(std::string_view name);

}  // namespace velmora
