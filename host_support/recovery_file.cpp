#include "host_support/recovery_file.h"

#include <filesystem>
#include <system_error>

#include "platform/file_writer.h"

namespace velmora {

std::string RecoveryFilePath(const Environment& environment) {
  const char* state = environment("XDG_STATE_HOME");
  std::filesystem::path dir;
  if (state != nullptr && state[0] == '/') {
    dir = state;
  } else {
    const char* home = environment("HOME");
    if (home == nullptr || home[0] != '/') return "";
    dir = std::filesystem::path(home) / ".local" / "state";
  }
  return (dir / "velmora" / "last.ANH").string();
}

std::string NewestKeptDesign(const Environment& environment) {
  const std::string path = RecoveryFilePath(environment);
  if (path.empty()) return "";
  std::error_code ec;
  std::filesystem::path newest;
  std::filesystem::file_time_type newestTime{};
  for (std::filesystem::directory_iterator it(std::filesystem::path(path).parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code entry;
    if (it->path().extension() != ".ANH" || !it->is_regular_file(entry)) continue;
    const auto time = it->last_write_time(entry);
    if (entry) continue;
    if (newest.empty() || time > newestTime ||
        (time == newestTime && it->path().filename() == "last.ANH")) {
      newest = it->path();
      newestTime = time;
    }
  }
  return newest.string();
}

bool WriteRecoveryFile(const std::string& path, std::string_view movie, std::string& error) {
  if (path.empty()) {
    error = "no home directory";
    return false;
  }
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      error = "cannot make " + dir.string() + ": " + ec.message();
      return false;
    }
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  }
  if (!WriteFileAtomically(path, movie)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace velmora
