// Where the design is kept when the program ends, and writing it there.
#include "host_support/recovery_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

// An absolute state directory wins; an unset, empty or relative one falls back to .local/state
// under the home directory. If that is not absolute either, the path is empty.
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
    // The lookup is passed in, so the cases need not touch the real environment. A null value in
    // the map stands for an unset variable, the way getenv reports one.
    const std::string path = RecoveryFilePath([&env](const char* name) {
      const auto it = env.find(name);
      return it == env.end() ? nullptr : it->second;
    });
    // A null char pointer must not be streamed, hence the substitutes.
    EXPECT_EQ(path, c.path) << (c.state ? c.state : "(unset)") << " " << (c.home ? c.home : "");
  }
}

TEST(RecoveryFile, WritesTheMovieMakingItsDirectory) {
  // The process number keeps test programs running side by side apart; remove_all clears what an
  // earlier run with the same number left.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("velmora-recovery-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  const std::string path = (root / "state" / "velmora" / "last.ANH").string();
  std::string error;
  ASSERT_TRUE(WriteRecoveryFile(path, "1,2,3,4,1,0,\"\",1\r\n", error)) << error;
  ASSERT_TRUE(WriteRecoveryFile(path, "5,6,7,8,1,0,\"\",1\r\n", error)) << error;  // replaced
  std::ifstream file(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "5,6,7,8,1,0,\"\",1\r\n");
  // The directory made on the way is open to its owner alone.
  EXPECT_EQ(std::filesystem::status(root / "state" / "velmora").permissions(),
            std::filesystem::perms::owner_all);

  // A file where the directory should be.
  std::ofstream(root / "blocked") << "x";
  // "blocked" is a plain file, so no directory can be made beneath it. The message must tell this
  // from a failed write.
  EXPECT_FALSE(WriteRecoveryFile((root / "blocked" / "velmora" / "last.ANH").string(), "x", error));
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
  EXPECT_FALSE(WriteRecoveryFile("", "x", error));
  std::filesystem::remove_all(root);
}

// A file that cannot be opened reads as an empty string, so a missing design fails the comparison
// with its expected text.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A directory of its own for a test, cleared before and after. root must be declared before last,
// which is built from it. The constructor does not create the directory.
struct KeptDir {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("velmora-kept-" + std::to_string(getpid()));
  std::string last = (root / "velmora" / "last.ANH").string();
  KeptDir() { std::filesystem::remove_all(root); }
  ~KeptDir() { std::filesystem::remove_all(root); }
  // Keeps one design under a chosen time and process number, so a test can act as several programs
  // without waiting. A failure is reported here, so callers may ignore the result; kept receives
  // the path of the file written.
  bool keep(std::string_view movie, int second, long process, std::string* kept = nullptr) {
    const KeepStamp stamp{std::chrono::system_clock::from_time_t(1767225600 + second), process};
    std::string path;
    std::string error;
    const bool ok = KeepDesignFile(last, movie, stamp, path, error);
    EXPECT_TRUE(ok) << error;
    if (kept != nullptr) *kept = path;
    return ok;
  }
};

TEST(RecoveryFile, KeepsTheNewestTenDesignsAndLinksTheNewest) {
  KeptDir dir;
  for (int i = 1; i <= 12; ++i) dir.keep("design " + std::to_string(i), i, 100);
  const std::vector<std::string> kept = KeptDesigns(dir.last);
  ASSERT_EQ(kept.size(), static_cast<size_t>(kKeptDesigns));
  // The list runs from oldest to newest. Of twelve designs the first two are dropped, which leaves
  // 3 to 12.
  EXPECT_EQ(Contents(kept.front()), "design 3");
  EXPECT_EQ(Contents(kept.back()), "design 12");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.last));
  EXPECT_EQ(Contents(dir.last), "design 12");
  // Nothing but the designs and the link is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root / "velmora"), {}),
            kKeptDesigns + 1);
}

TEST(RecoveryFile, TwoProgramsInTheSameSecondKeepTwoFiles) {
  KeptDir dir;
  std::string a;
  std::string b;
  std::string c;
  dir.keep("first", 0, 100, &a);
  dir.keep("second", 0, 200, &b);
  // Time and process number both match the first call, so the stamp alone cannot tell the files
  // apart. Contents are read after all three writes, which shows that none replaced another.
  dir.keep("third", 0, 100, &c);  // the same process again within the second
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(Contents(a), "first");
  EXPECT_EQ(Contents(b), "second");
  EXPECT_EQ(Contents(c), "third");
  EXPECT_EQ(KeptDesigns(dir.last).size(), 3u);
}

TEST(RecoveryFile, APlainLastFileOfAnOlderVersionIsKeptToo) {
  KeptDir dir;
  std::filesystem::create_directories(dir.root / "velmora");
  // Here last is a plain file and not a link. Keeping a new design must first set it aside as a
  // kept design, or its text would be lost when the link takes its name.
  std::ofstream(dir.last, std::ios::binary) << "old design";
  dir.keep("new design", 5, 100);
  const std::vector<std::string> kept = KeptDesigns(dir.last);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(Contents(kept[0]), "old design");
  EXPECT_EQ(Contents(dir.last), "new design");
}

}  // namespace
}  // namespace velmora
