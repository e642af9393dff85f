// The outputs of one run: checked before the work, all written or none.
#include "render/output_set.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/temp_dir.h"

namespace velmora::render {
namespace {

using support::ReadAll;
using support::TempDir;
using support::WriteAll;

TEST(OutputSet, RefusesEveryFileTheRunReads) {
  TempDir dir;
  WriteAll(dir.file("in.png"), "picture");
  WriteAll(dir.file("hashes.txt"), "hashes");
  std::filesystem::create_symlink("in.png", dir.file("link.png"));
  std::filesystem::create_hard_link(dir.file("hashes.txt"), dir.file("hard.txt"));
  std::filesystem::create_directory(dir.path() / "sub");
  const struct {
    std::string output;
    bool allowed;
    const char* reason;
  } cases[] = {
      {dir.file("in.png"), false, "output would replace an input"},
      {dir.file("./sub/../in.png"), false, "output would replace an input"},
      {dir.file("link.png"), false, "output would replace an input"},
      {dir.file("hard.txt"), false, "output would replace an input"},
      {dir.file("hashes.txt"), false, "output would replace an input"},
      {dir.file("out.png"), true, ""},
      {dir.file("sub"), false, "Is a directory"},
      {dir.file("none/out.png"), false, "No such file or directory"},
      {"-", true, ""},
      {"/dev/null", true, ""},
  };
  for (const auto& c : cases) {
    OutputSet outputs;
    outputs.addInput(dir.file("in.png"));
    outputs.addInput(dir.file("hashes.txt"));
    outputs.addInput("-");
    std::string reason;
    EXPECT_EQ(outputs.check(c.output, reason), c.allowed) << c.output;
    EXPECT_EQ(reason, c.reason) << c.output;
  }
  OutputSet outputs;
  std::string reason;
  EXPECT_TRUE(outputs.check(dir.file("a.png"), reason));
  EXPECT_FALSE(outputs.check(dir.file("a.png"), reason));
  EXPECT_EQ(reason, "named for two outputs");
}

TEST(OutputSet, NothingIsInPlaceUntilTheCommit) {
  TempDir dir;
  WriteAll(dir.file("old.gif"), "old");
  OutputSet outputs;
  std::string reason;
  ASSERT_TRUE(outputs.stage(dir.file("new.png"), "png", reason)) << reason;
  ASSERT_TRUE(outputs.stage(dir.file("old.gif"), "gif", reason)) << reason;
  EXPECT_EQ(dir.names().count("new.png"), 0u);
  EXPECT_EQ(ReadAll(dir.file("old.gif")), "old");
  std::string failed;
  ASSERT_TRUE(outputs.commit(failed, reason)) << failed << ": " << reason;
  EXPECT_EQ(ReadAll(dir.file("new.png")), "png");
  EXPECT_EQ(ReadAll(dir.file("old.gif")), "gif");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"new.png", "old.gif"}));
}

TEST(OutputSet, ARunThatFailsLeavesNoOutput) {
  TempDir dir;
  WriteAll(dir.file("old.gif"), "old");
  {
    OutputSet outputs;
    std::string reason;
    ASSERT_TRUE(outputs.stage(dir.file("good.png"), "png", reason));
    ASSERT_TRUE(outputs.stage(dir.file("old.gif"), "gif", reason));
    // The run fails here: the set goes away uncommitted.
  }
  EXPECT_EQ(dir.names(), std::set<std::string>{"old.gif"});
  EXPECT_EQ(ReadAll(dir.file("old.gif")), "old");
}

// An output staged in pieces: in place only at the commit, whole; one
// whose piece fails is no longer staged (the others still commit), and a
// set that goes away uncommitted leaves the old file.
TEST(OutputSet, AnOutputStagedInPiecesIsPutInPlaceWhole) {
  TempDir dir;
  WriteAll(dir.file("old.gif"), "old");
  std::string reason, failed;
  {
    OutputSet outputs;
    ASSERT_TRUE(outputs.open(dir.file("old.gif"), reason)) << reason;
    ASSERT_TRUE(outputs.append(dir.file("old.gif"), "GIF", reason)) << reason;
    ASSERT_TRUE(outputs.stage(dir.file("new.png"), "png", reason)) << reason;
    ASSERT_TRUE(outputs.append(dir.file("old.gif"), "89a", reason)) << reason;
    EXPECT_EQ(ReadAll(dir.file("old.gif")), "old");
    EXPECT_FALSE(outputs.append(dir.file("other.gif"), "x", reason));
    ASSERT_TRUE(outputs.commit(failed, reason)) << failed << ": " << reason;
  }
  EXPECT_EQ(ReadAll(dir.file("old.gif")), "GIF89a");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"new.png", "old.gif"}));

  {
    OutputSet outputs;
    ASSERT_TRUE(outputs.open(dir.file("old.gif"), reason));
    outputs.writer.faults = {WriteFaults::Step::Write, 4};
    ASSERT_TRUE(outputs.append(dir.file("old.gif"), "abc", reason));
    EXPECT_FALSE(outputs.append(dir.file("old.gif"), "def", reason));
    EXPECT_EQ(reason, "write failed");
    EXPECT_FALSE(outputs.append(dir.file("old.gif"), "ghi", reason));
    outputs.writer.faults = {};
    ASSERT_TRUE(outputs.stage(dir.file("new.png"), "PNG", reason));
    ASSERT_TRUE(outputs.commit(failed, reason)) << failed << ": " << reason;
  }
  EXPECT_EQ(ReadAll(dir.file("old.gif")), "GIF89a");
  EXPECT_EQ(ReadAll(dir.file("new.png")), "PNG");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"new.png", "old.gif"}));

  {
    OutputSet outputs;
    ASSERT_TRUE(outputs.open(dir.file("old.gif"), reason));
    ASSERT_TRUE(outputs.append(dir.file("old.gif"), "new", reason));
  }
  EXPECT_EQ(ReadAll(dir.file("old.gif")), "GIF89a");
  EXPECT_EQ(dir.names(), (std::set<std::string>{"new.png", "old.gif"}));
}

// A held set, written to be synced later: its commit() puts nothing in
// place, and place() puts the files there only once sync() has made them
// durable. A sync that fails leaves no file and no temporary.
TEST(OutputSet, AHeldSetIsPutInPlaceOnlyOnceSynced) {
  const struct {
    bool sync;
    WriteFaults::Step fault;
    const char* failure;  // "" when every file is put in place
  } cases[] = {
      {true, WriteFaults::Step::None, ""},
      {true, WriteFaults::Step::Sync, "a.png: write failed"},
      {false, WriteFaults::Step::None, "a.png: Invalid argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    TempDir dir;
    WriteAll(dir.file("b.gif"), "old");
    OutputSet outputs;
    outputs.writer.deferSync = true;
    outputs.hold = true;
    std::string failed, reason;
    ASSERT_TRUE(outputs.stage(dir.file("a.png"), "png", reason)) << reason;
    ASSERT_TRUE(outputs.stage(dir.file("b.gif"), "gif", reason)) << reason;
    ASSERT_TRUE(outputs.commit(failed, reason));
    EXPECT_EQ(dir.names().size(), 3u);  // b.gif and the two temporaries
    EXPECT_EQ(ReadAll(dir.file("b.gif")), "old");
    outputs.writer.faults.failAt = c.fault;
    const bool done = (!c.sync || outputs.sync(failed, reason)) && outputs.place(failed, reason);
    EXPECT_EQ(done ? "" : std::filesystem::path(failed).filename().string() + ": " + reason,
              c.failure);
    EXPECT_EQ(ReadAll(dir.file("b.gif")), done ? "gif" : "old");
    const std::set<std::string> left =
        done ? std::set<std::string>{"a.png", "b.gif"} : std::set<std::string>{"b.gif"};
    EXPECT_EQ(dir.names(), left);
  }
}

// A signal while outputs are staged removes their temporaries and ends the
// process with 128 + the signal.
TEST(OutputSet, ASignalRemovesTheTemporaries) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      RemoveTemporariesOnSignals();
      OutputSet outputs;
      std::string reason;
      if (!outputs.stage(dir.file("big.gif"), std::string(1 << 20, 'x'), reason)) ::_exit(3);
      (void)!::write(ready[1], "r", 1);
      ::pause();
      ::_exit(4);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(dir.names().size(), 1u);  // the temporary
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_TRUE(dir.names().empty()) << signal;
  }
}

// The signal handler's table names a temporary from before it is made: a
// signal while its bytes are written or synced (here the removal the
// handler makes, called from inside those calls) leaves no file behind.
TEST(OutputSet, ATemporaryIsRemovableWhileItIsWrittenAndSynced) {
  struct RemovingSystem : WriterSystem {
    bool atWrite = false;
    ssize_t write(int fd, const void* bytes, std::size_t size) override {
      if (atWrite) RemoveStagedTemporaries();
      return WriterSystem::write(fd, bytes, size);
    }
    int fsync(int fd) override {
      if (!atWrite) RemoveStagedTemporaries();
      return WriterSystem::fsync(fd);
    }
  };
  for (const bool atWrite : {true, false}) {
    SCOPED_TRACE(atWrite ? "write" : "sync");
    TempDir dir;
    RemovingSystem system;
    system.atWrite = atWrite;
    {
      OutputSet outputs;
      outputs.writer.system = &system;
      std::string reason;
      outputs.stage(dir.file("a.gif"), "gif", reason);
      EXPECT_TRUE(dir.names().empty());
    }
    EXPECT_TRUE(dir.names().empty());
  }
}

}  // namespace
}  // namespace velmora::render
