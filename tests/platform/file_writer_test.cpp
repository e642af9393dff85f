/*
 * Saves over present and absent files, then compares the bytes left at the path and the names left
 * in the directory, so a stray temporary file shows up as plainly as a damaged old one. Failures
 * come from two sources: the writer's faults, set before Write to name a step and a byte, and real
 * conditions such as a directory in the way or a file size limit. Every test works in its own
 * TempDir, so nothing passes from one to the next.
 */
#include "platform/file_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::ReadAll;
using support::TempDir;
using support::WriteAll;
using Step = WriteFaults::Step;

// The two texts differ in length (21 and 48 bytes) and from the first line on, so a truncated or
// mixed file equals neither.
const std::string kOld = "1,2,3,4,5,6,\"old\",1\r\n";
const std::string kNew = "10,20,100,150,3,0,\"\",1\r\n160,100,40,2,5,6,\"A\",2\r\n";

TEST(FileWriter, ReplacesTheFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.file("SAVE.ANH");
  ASSERT_TRUE(WriteFileAtomically(path, kOld));
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomically(path, kNew));
  EXPECT_EQ(ReadAll(path), kNew);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permission bits, which must survive the
  // replacement of the contents.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_TRUE(WriteFileAtomically(path, ""));  // an empty log saves 0 bytes
  EXPECT_EQ(ReadAll(path), "");
  EXPECT_EQ(dir.names(), std::set<std::string>{"SAVE.ANH"});
}

// Every point of a save where the disk or the system can fail: the old
// file stays byte for byte, nothing else is left in the directory.
TEST(FileWriter, EveryFailurePointLeavesTheOldFile) {
  std::vector<WriteFaults> faults = {
      {Step::Open, 0}, {Step::Flush, 0}, {Step::Sync, 0}, {Step::Close, 0}, {Step::Rename, 0}};
  // One fault for each of the 48 bytes, with the five above, makes 53 cases and 106 saves over
  // both starting states.
  for (size_t byte = 0; byte < kNew.size(); ++byte) faults.push_back({Step::Write, byte});
  for (bool oldExists : {true, false}) {
    for (const WriteFaults& f : faults) {
      // A fresh directory for each case keeps one case's leftovers from being blamed on the next.
      TempDir dir;
      const std::string path = dir.file("SAVE.ANH");
      if (oldExists) WriteAll(path, kOld);
      FileWriter writer;
      writer.faults = f;
      EXPECT_FALSE(writer.Write(path, kNew))
          << static_cast<int>(f.failAt) << " at byte " << f.failAtByte;
      if (oldExists) {
        EXPECT_EQ(ReadAll(path), kOld);
        EXPECT_EQ(dir.names(), std::set<std::string>{"SAVE.ANH"});
      } else {
        EXPECT_TRUE(dir.names().empty());
      }
    }
  }
  // A fault beyond the last byte is never reached.
  TempDir dir;
  FileWriter writer;
  // Bytes count from 0, so the last one is 47 and a fault at 48 lies just past it.
  writer.faults = {Step::Write, kNew.size()};
  EXPECT_TRUE(writer.Write(dir.file("SAVE.ANH"), kNew));
}

TEST(FileWriter, RealFailuresLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    std::string (*target)(const TempDir&);
  };
  TempDir dir;
  WriteAll(dir.file("KEEP.ANH"), kOld);
  std::filesystem::create_directory(dir.path() / "DIR.ANH");
  WriteAll(dir.file("DIR.ANH/inside"), kOld);
  for (const Case& c : {
           Case{"a name that is a directory", [](const TempDir& d) { return d.file("DIR.ANH"); }},
           Case{"a directory that does not exist",
                [](const TempDir& d) { return d.file("none/X.ANH"); }},
           Case{"a name too long", [](const TempDir& d) { return d.file(std::string(300, 'n')); }},
           Case{"an empty name", [](const TempDir&) { return std::string(); }},
       }) {
    EXPECT_FALSE(WriteFileAtomically(c.target(dir), kNew)) << c.name;
    EXPECT_EQ(dir.names(), (std::set<std::string>{"DIR.ANH", "KEEP.ANH"})) << c.name;
    EXPECT_EQ(ReadAll(dir.file("DIR.ANH/inside")), kOld);
  }
  EXPECT_EQ(ReadAll(dir.file("KEEP.ANH")), kOld);
}

// A file size limit stands in for a full disk: the kernel refuses the
// bytes past it, for root too.
TEST(FileWriter, ADiskThatFillsUpLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("BIG.ANH");
  WriteAll(path, kOld);
  const std::string big(200000, 'x');
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal kills the process; ignored, it lets the write fail with an error the
  // writer can report.
  auto* previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops, so the process may raise it again without privileges.
  small.rlim_cur = 65536;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Kept and checked later, because the limit and the signal setting hold for the whole test
  // process until restored.
  const bool written = WriteFileAtomically(path, big);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadAll(path), kOld);
  EXPECT_EQ(dir.names(), std::set<std::string>{"BIG.ANH"});
}

TEST(FileWriter, AReadOnlyDirectoryRefusesTheSave) {
  TempDir dir;
  const std::string path = dir.file("RO.ANH");
  WriteAll(path, kOld);
  ::chmod(dir.path().c_str(), 0555);
  if (::geteuid() == 0) {
    // Root writes anywhere; what the open would report is made by the seam.
    FileWriter writer;
    writer.faults = {Step::Open, 0};
    EXPECT_FALSE(writer.Write(path, kNew));
  } else {
    EXPECT_FALSE(WriteFileAtomically(path, kNew));
  }
  EXPECT_EQ(ReadAll(path), kOld);
  EXPECT_EQ(dir.names(), std::set<std::string>{"RO.ANH"});
}

}  // namespace
}  // namespace velmora
