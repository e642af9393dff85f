#pragma once
// Where the designs are kept when the program ends with records in its log,
// so that closing the window never loses work. Each kept design has a file
// of its own in $XDG_STATE_HOME/velmora/ (or ~/.local/state/velmora/),
// named for the moment it was kept and the process that kept it, so two
// programs running at once never write the same file; the newest ten are
// kept, and last.ANH (a link) always names the newest.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// An environment variable's value, or null when it is not set.
using Environment = std::function<const char*(const char*)>;

// How many kept designs stay; older ones are removed when a design is kept.
inline constexpr int kKeptDesigns = 10;

// The path of last.ANH, "" when there is no home to put it in. A relative
// XDG_STATE_HOME is ignored, as the XDG rules say. The kept designs are in
// its directory.
std::string RecoveryFilePath(const Environment& environment);

// Who keeps a design, and when: part of the kept file's name.
struct KeepStamp {
  std::chrono::system_clock::time_point when;
  long process = 0;
  static KeepStamp Now();
};

// Keeps the movie as a new design beside `lastPath` (making the directory,
// private to the user, first), points `lastPath` at it and removes all but
// the newest kKeptDesigns. A last.ANH left as a plain file by an older
// version is kept as a design of its own first. False with a reason in
// `error`; `kept` is the new design's path.
bool KeepDesignFile(const std::string& lastPath, std::string_view movie, const KeepStamp& stamp,
                    std::string& kept, std::string& error);
// The same, now, by this process.
bool WriteRecoveryFile(const std::string& path, std::string_view movie, std::string& error);

// The kept designs beside `lastPath`, oldest first.
std::vector<std::string> KeptDesigns(const std::string& lastPath);

}  // namespace velmora
