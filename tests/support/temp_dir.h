/*
 * Gives a test its own directory on disk and helpers to fill and inspect it. The constructor
 * creates it, file() turns a name into a full path for ReadAll and WriteAll, and the destructor
 * deletes the tree.
 */
#pragma once
// A fresh directory for one test, removed with everything in it at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace velmora::support {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora_XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so path_ must be taken from pattern
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code error;
    // A test may have taken away the directory's write permission, which would block the removal.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // The names in the directory now.
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      out.insert(entry.path().filename().string());
    }
    return out;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace velmora::support
