#include "host_support/recovery_file.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/file_writer.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "design-";
constexpr std::string_view kSuffix = ".ANH";

bool IsKeptDesign(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix);
}

// design-YYYYMMDD-HHMMSS-PID.ANH, in local time; -2, -3 … when the same
// process keeps two designs within a second.
std::string KeptName(const KeepStamp& stamp, int serial) {
  const std::time_t t = std::chrono::system_clock::to_time_t(stamp.when);
  std::tm local{};
  localtime_r(&t, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string(kPrefix) + when + "-" + std::to_string(stamp.process);
  if (serial > 1) name += "-" + std::to_string(serial);
  return name + std::string(kSuffix);
}

bool MakePrivateDirectory(const fs::path& dir, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot make " + dir.string() + ": " + ec.message();
    return false;
  }
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  return true;
}

// A last.ANH that is a plain file was written by an older version: it is a
// design of its own, and renaming it keeps it before the link replaces it.
void KeepOldLastFile(const fs::path& last, const KeepStamp& stamp) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(last, ec))) return;
  KeepStamp old = stamp;
  old.when = std::chrono::file_clock::to_sys(fs::last_write_time(last, ec));
  if (ec) old.when = stamp.when;
  for (int serial = 1; serial < 1000; ++serial) {
    const fs::path target = last.parent_path() / KeptName(old, serial);
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    fs::rename(last, target, ec);
    return;
  }
}

// Points `last` at `name` in its directory: a new link, renamed over the
// old one, so last.ANH is never missing or half made. Where links cannot
// be made, last.ANH is a copy.
bool PointLastAt(const fs::path& last, const std::string& name, std::string_view movie) {
  const fs::path temporary =
      last.parent_path() / (".last.ANH." + std::to_string(::getpid()) + ".tmp");
  std::error_code ec;
  fs::remove(temporary, ec);
  fs::create_symlink(name, temporary, ec);
  if (!ec) {
    fs::rename(temporary, last, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);
  }
  return WriteFileAtomically(last.string(), movie);
}

}  // namespace

KeepStamp KeepStamp::Now() {
  return {std::chrono::system_clock::now(), static_cast<long>(::getpid())};
}

std::string RecoveryFilePath(const Environment& environment) {
  const char* state = environment("XDG_STATE_HOME");
  fs::path dir;
  if (state != nullptr && state[0] == '/') {
    dir = state;
  } else {
    const char* home = environment("HOME");
    if (home == nullptr || home[0] != '/') return "";
    dir = fs::path(home) / ".local" / "state";
  }
  return (dir / "velmora" / "last.ANH").string();
}

std::vector<std::string> KeptDesigns(const std::string& lastPath) {
  struct Kept {
    fs::file_time_type time;
    std::string path;
  };
  std::vector<Kept> found;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(lastPath).parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!IsKeptDesign(it->path()) || !it->is_regular_file(ec)) continue;
    found.push_back({it->last_write_time(ec), it->path().string()});
  }
  std::sort(found.begin(), found.end(), [](const Kept& a, const Kept& b) {
    return a.time != b.time ? a.time < b.time : a.path < b.path;
  });
  std::vector<std::string> paths;
  for (Kept& k : found) paths.push_back(std::move(k.path));
  return paths;
}

bool KeepDesignFile(const std::string& lastPath, std::string_view movie, const KeepStamp& stamp,
                    std::string& kept, std::string& error) {
  if (lastPath.empty()) {
    error = "no home directory";
    return false;
  }
  const fs::path last(lastPath);
  const fs::path dir = last.parent_path();
  if (!MakePrivateDirectory(dir, error)) return false;
  KeepOldLastFile(last, stamp);

  // A name no other design has: the process is in it, and this process
  // counts up past the names it has used.
  std::error_code ec;
  std::string name;
  for (int serial = 1; name.empty() && serial < 1000; ++serial) {
    const std::string candidate = KeptName(stamp, serial);
    if (!fs::exists(fs::symlink_status(dir / candidate, ec))) name = candidate;
  }
  kept = (dir / name).string();
  if (name.empty() || !WriteFileAtomically(kept, movie)) {
    error = "cannot write " + kept;
    return false;
  }
  if (!PointLastAt(last, name, movie)) {
    error = "cannot write " + lastPath;
    return false;
  }

  std::vector<std::string> all = KeptDesigns(lastPath);
  for (size_t i = 0; i + kKeptDesigns < all.size(); ++i)
    if (all[i] != kept) fs::remove(all[i], ec);
  return true;
}

bool WriteRecoveryFile(const std::string& path, std::string_view movie, std::string& error) {
  std::string kept;
  return KeepDesignFile(path, movie, KeepStamp::Now(), kept, error);
}

}  // namespace velmora
