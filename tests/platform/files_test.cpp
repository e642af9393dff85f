/*
 * Takes a Files object through whole sequences: create, write and close for a save, open, read and
 * close for a load, and listing by pattern. The path keeps its old bytes until Close succeeds, and
 * a Close that fails still ends the OutputFile. Faults are set on the same object, through writer
 * for saves and readFaults for loads. ReadFileBytes is tested apart, as a single call with a size
 * bound.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

class CountingHook : public StepHook {
 public:
  void step() override { ++steps; }
  int steps = 0;
};

TEST(Files, EveryCallIsAStepAndACreatedFileReachesTheDiskAtClose) {
  TempDir dir;
  const std::string path = dir.file("A.ANH");
  WriteAll(path, "old");
  // Declared before files, so the hook outlives the object that holds a pointer to it.
  CountingHook hook;
  Files files;
  files.setStepHook(&hook);
  OutputFile out;
  ASSERT_TRUE(files.Create(path, out));
  ASSERT_TRUE(files.Write(out, "new "));
  ASSERT_TRUE(files.Write(out, "bytes"));
  EXPECT_EQ(ReadAll(path), "old");  // nothing written before the close
  ASSERT_TRUE(files.Close(out));
  EXPECT_FALSE(out.isOpen());
  EXPECT_EQ(ReadAll(path), "new bytes");
  // Create, two writes and the close; ReadAll goes around files and adds no step.
  EXPECT_EQ(hook.steps, 4);

  InputFile in;
  ASSERT_TRUE(files.OpenRead(path, in));
  char buffer[4];
  std::string got;
  // Nine bytes through a buffer of four arrive as 4, 4 and 1, then 0 ends the loop.
  for (std::ptrdiff_t n; (n = files.Read(in, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  EXPECT_EQ(got, "new bytes");
  EXPECT_TRUE(files.Close(in));
  // The second close fails but still counts as a step.
  EXPECT_FALSE(files.Close(in));
  EXPECT_EQ(hook.steps, 4 + 1 + 4 + 2);  // open, three chunks and the end, two closes
}

TEST(Files, AnAbandonedOrFailedSaveLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("A.ANH");
  WriteAll(path, "old");
  Files files;
  {
    OutputFile out;
    ASSERT_TRUE(files.Create(path, out));
    files.Write(out, "half");
  }  // the flow went elsewhere before the close
  EXPECT_EQ(ReadAll(path), "old");
  // With the rename failing, the complete new contents never take over the path.
  files.writer.faults = {WriteFaults::Step::Rename, 0};
  OutputFile out;
  ASSERT_TRUE(files.Create(path, out));
  files.Write(out, "new");
  EXPECT_FALSE(files.Close(out));
  EXPECT_FALSE(files.Write(out, "more"));  // closed either way
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(dir.names(), std::set<std::string>{"A.ANH"});
}

TEST(Files, CreateRefusesWhatCannotBecomeAFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "D.ANH");
  Files files;
  OutputFile out;
  // The same out serves all three paths: a refused Create leaves it closed, so the write and the
  // close after it fail too.
  for (const std::string& path : {dir.file("D.ANH"), dir.file("none/X.ANH"), std::string()}) {
    EXPECT_FALSE(files.Create(path, out)) << path;
    EXPECT_FALSE(files.Write(out, "x"));
    EXPECT_FALSE(files.Close(out));
  }
}

TEST(Files, OnlyRegularFilesOpenForReading) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "D.ANH");
  ASSERT_EQ(::mkfifo(dir.file("F.ANH").c_str(), 0644), 0);
  WriteAll(dir.file("R.ANH"), "1234567890");
  Files files;
  InputFile in;
  // A FIFO with no writer must neither block nor open.
  for (const char* name : {"D.ANH", "F.ANH", "missing.ANH"}) {
    EXPECT_FALSE(files.OpenRead(dir.file(name), in)) << name;
    char c;
    // A read without an open file gives -1, which callers can tell from the 0 at the end of a
    // file.
    EXPECT_EQ(files.Read(in, &c, 1), -1);
  }
  // An unreadable file (root reads anything, so the seam stands in).
  files.readFaults.failOpen = true;
  EXPECT_FALSE(files.OpenRead(dir.file("R.ANH"), in));
  files.readFaults = {false, 5};
  ASSERT_TRUE(files.OpenRead(dir.file("R.ANH"), in));
  char buffer[4];
  EXPECT_EQ(files.Read(in, buffer, 4), 4);
  // The first read covers offsets 0 to 3; the second starts at 4 and fails whole instead of
  // returning the one byte before the fault.
  EXPECT_EQ(files.Read(in, buffer, 4), -1);  // the read reaching byte 5
}

TEST(Files, ListMatchesSortedWithoutTemporaryFiles) {
  TempDir dir;
  for (const char* name : {"b.anh", "A.ANH", "c.txt", ".A.ANH.1234abcd.tmp"}) {
    WriteAll(dir.file(name), "");
  }
  Files files;
  std::vector<std::string> names;
  // Matching ignores case, so b.anh is found, and sorting puts A.ANH first although it was created
  // second.
  ASSERT_TRUE(files.List("*.ANH", names, dir.path().string()));
  EXPECT_EQ(names, (std::vector<std::string>{"A.ANH", "b.anh"}));
  // No match counts as failure, and the names from the call before are cleared.
  EXPECT_FALSE(files.List("*.GIF", names, dir.path().string()));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(files.List("*.ANH", names, dir.file("none")));
}

TEST(ReadFileBytes, WholeFileWithinItsBound) {
  TempDir dir;
  WriteAll(dir.file("x"), "abcdef");
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(dir.file("x"), bytes, 6));
  EXPECT_EQ(bytes, "abcdef");
  // The bound is inclusive: six bytes pass at 6, while at 5 the result is emptied, not cut to five
  // bytes.
  EXPECT_FALSE(ReadFileBytes(dir.file("x"), bytes, 5));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(ReadFileBytes(dir.path().string(), bytes, 100));
}

}  // namespace
}  // namespace velmora
