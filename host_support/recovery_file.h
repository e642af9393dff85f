#pragma once
// Where the design is kept when the program ends with records in its log,
// so that closing the window never loses work: $XDG_STATE_HOME/velmora/
// last.ANH, or ~/.local/state/velmora/last.ANH.
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// An environment variable's value, or null when it is not set.
using Environment = std::function<const char*(const char*)>;

// The recovery file's path, "" when there is no home to put it in. A
// relative XDG_STATE_HOME is ignored, as the XDG rules say.
std::string RecoveryFilePath(const Environment& environment);

// The newest kept design: the most recently written ".ANH" file in the
// recovery file's directory (the recovery file itself when it is the only
// one); "" when there is none.
std::string NewestKeptDesign(const Environment& environment);

// Writes the movie atomically to `path`, making its directory (private to
// the user) first. False with a reason in `error`.
bool WriteRecoveryFile(const std::string& path, std::string_view movie, std::string& error);

}  // namespace velmora
