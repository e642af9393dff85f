// Where the design is kept when the program ends, and writing it there.
#include "host_support/recovery_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace velmora {
namespace {

TEST(RecoveryFile, PathFollowsTheStateDirectory) {
  const struct {
    const char* state;
    const char* home;
    const char* path;
  } cases[] = {
      {"/var/state", "/home/ann", "/var/state/velmora/last.ANH"},
      {nullptr, "/home/ann", "/home/ann/.local/state/velmora/last.ANH"},
      {"", "/home/ann", "/home/ann/.local/state/velmora/last.ANH"},
      {"relative/dir", "/home/ann", "/home/ann/.local/state/velmora/last.ANH"},
      {nullptr, nullptr, ""},
      {nullptr, "not/absolute", ""},
      {"/s", nullptr, "/s/velmora/last.ANH"},
  };
  for (const auto& c : cases) {
    const std::map<std::string, const char*> env = {{"XDG_STATE_HOME", c.state}, {"HOME", c.home}};
    const std::string path = RecoveryFilePath([&env](const char* name) {
      const auto it = env.find(name);
      return it == env.end() ? nullptr : it->second;
    });
    EXPECT_EQ(path, c.path) << (c.state ? c.state : "(unset)") << " " << (c.home ? c.home : "");
  }
}

TEST(RecoveryFile, WritesTheMovieMakingItsDirectory) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("velmora-recovery-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  const std::string path = (root / "state" / "velmora" / "last.ANH").string();
  std::string error;
  ASSERT_TRUE(WriteRecoveryFile(path, "1,2,3,4,1,0,\"\",1\r\n", error)) << error;
  ASSERT_TRUE(WriteRecoveryFile(path, "5,6,7,8,1,0,\"\",1\r\n", error)) << error;  // replaced
  std::ifstream file(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "5,6,7,8,1,0,\"\",1\r\n");
  EXPECT_EQ(std::filesystem::status(root / "state" / "velmora").permissions(),
            std::filesystem::perms::owner_all);

  // A file where the directory should be.
  std::ofstream(root / "blocked") << "x";
  EXPECT_FALSE(WriteRecoveryFile((root / "blocked" / "velmora" / "last.ANH").string(), "x", error));
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
  EXPECT_FALSE(WriteRecoveryFile("", "x", error));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace velmora
