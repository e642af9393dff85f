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
