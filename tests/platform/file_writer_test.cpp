#include "platform/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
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

// Every system call of a write, in order, with the facts that make it
// safe: the temporary opened new (O_EXCL), its bytes synced before the
// rename, the directory synced after it.
class RecordingSystem : public WriterSystem {
 public:
  std::vector<std::string> calls;
  int open(const char* path, int flags, mode_t mode) override {
    const int fd = WriterSystem::open(path, flags, mode);
    std::string call = (flags & O_DIRECTORY) != 0 ? "open dir" : "open file";
    if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) call += " new";
    names[fd] = (flags & O_DIRECTORY) != 0 ? "dir" : "file";
    calls.push_back(call);
    return fd;
  }
  ssize_t write(int fd, const void* bytes, std::size_t size) override {
    calls.push_back("write " + names[fd]);
    return WriterSystem::write(fd, bytes, size);
  }
  int fsync(int fd) override {
    calls.push_back("fsync " + names[fd]);
    return WriterSystem::fsync(fd);
  }
  int startWriteback(int fd) override {
    calls.push_back("writeback " + names[fd]);
    return WriterSystem::startWriteback(fd);
  }
  int fchmod(int fd, mode_t mode) override {
    calls.push_back("fchmod " + names[fd]);
    return WriterSystem::fchmod(fd, mode);
  }
  int close(int fd) override {
    calls.push_back("close " + names[fd]);
    return WriterSystem::close(fd);
  }
  int rename(const char* from, const char* to) override {
    calls.push_back("rename");
    return WriterSystem::rename(from, to);
  }
  int unlink(const char* path) override {
    calls.push_back("unlink");
    return WriterSystem::unlink(path);
  }

 private:
  std::map<int, std::string> names;
};

TEST(FileWriter, SyncsTheNewFileBeforeTheRenameAndTheDirectoryAfter) {
  const struct {
    bool oldExists;
    std::vector<std::string> calls;
  } cases[] = {
      {false,
       {"open file new", "write file", "fsync file", "close file", "rename", "open dir",
        "fsync dir", "close dir"}},
      {true,
       {"open file new", "fchmod file", "write file", "fsync file", "close file", "rename",
        "open dir", "fsync dir", "close dir"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.file("SAVE.ANH");
    if (c.oldExists) WriteAll(path, kOld);
    RecordingSystem system;
    FileWriter writer;
    writer.system = &system;
    ASSERT_TRUE(writer.Write(path, kNew));
    EXPECT_EQ(system.calls, c.calls) << c.oldExists;
    EXPECT_EQ(ReadAll(path), kNew);
  }
}

// A write that syncs later: the bytes started on their way, the temporary
// kept open until Sync, and no rename before it; a Sync that fails, or a
// Commit before the Sync, leaves the old file and no temporary.
TEST(FileWriter, ADeferredSyncComesBeforeTheRename) {
  const struct {
    Step fault;
    bool syncFirst;
    std::vector<std::string> calls;
  } cases[] = {
      {Step::None,
       true,
       {"open file new", "fchmod file", "write file", "writeback file", "fsync file", "close file",
        "rename", "open dir", "fsync dir", "close dir"}},
      {Step::Sync,
       true,
       {"open file new", "fchmod file", "write file", "writeback file", "close file", "unlink"}},
      {Step::Close,
       true,
       {"open file new", "fchmod file", "write file", "writeback file", "fsync file", "close file",
        "unlink"}},
      {Step::None,
       false,
       {"open file new", "fchmod file", "write file", "writeback file", "close file", "unlink"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault) * 10 + c.syncFirst);
    TempDir dir;
    const std::string path = dir.file("SAVE.ANH");
    WriteAll(path, kOld);
    RecordingSystem system;
    FileWriter writer;
    writer.system = &system;
    writer.deferSync = true;
    std::optional<PreparedWrite> prepared = writer.Prepare(path, kNew);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(dir.names().size(), 2u);  // the old file and the open temporary
    writer.faults.failAt = c.fault;
    const bool synced = !c.syncFirst || writer.Sync(*prepared);
    const bool committed = synced && writer.Commit(*prepared);
    if (!committed) writer.Discard(*prepared);
    EXPECT_EQ(committed, c.fault == Step::None && c.syncFirst);
    EXPECT_EQ(system.calls, c.calls);
    EXPECT_EQ(ReadAll(path), committed ? kNew : kOld);
    EXPECT_EQ(dir.names(), std::set<std::string>{"SAVE.ANH"});
  }
}

// A file written in pieces: the old one stays until the commit, each
// piece starts on its way to the disk, the whole is synced before the
// rename; a piece that fails (at any byte of any piece) removes the
// temporary and leaves the old file.
TEST(FileWriter, AFileWrittenInPiecesIsPutInPlaceWhole) {
  const std::vector<std::string> pieces = {kNew.substr(0, 7), "", kNew.substr(7)};
  RecordingSystem system;
  TempDir dir;
  const std::string path = dir.file("SAVE.ANH");
  WriteAll(path, kOld);
  FileWriter writer;
  writer.system = &system;
  std::optional<PreparedWrite> stream = writer.Open(path);
  ASSERT_TRUE(stream);
  for (const std::string& piece : pieces) ASSERT_TRUE(writer.Append(*stream, piece));
  EXPECT_EQ(ReadAll(path), kOld);
  ASSERT_TRUE(writer.Sync(*stream));
  ASSERT_TRUE(writer.Commit(*stream));
  EXPECT_EQ(ReadAll(path), kNew);
  EXPECT_EQ(dir.names(), std::set<std::string>{"SAVE.ANH"});
  EXPECT_EQ(system.calls, (std::vector<std::string>{
                              "open file new", "fchmod file", "write file", "writeback file",
                              "write file", "writeback file", "fsync file", "close file", "rename",
                              "open dir", "fsync dir", "close dir"}));

  for (size_t byte = 0; byte < kNew.size(); ++byte) {
    SCOPED_TRACE(byte);
    TempDir faulty;
    const std::string target = faulty.file("SAVE.ANH");
    WriteAll(target, kOld);
    FileWriter failing;
    failing.faults = {Step::Write, byte};
    std::optional<PreparedWrite> opened = failing.Open(target);
    ASSERT_TRUE(opened);
    bool ok = true;
    for (const std::string& piece : pieces) ok = ok && failing.Append(*opened, piece);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(opened->temporary.empty());
    failing.Discard(*opened);
    EXPECT_EQ(ReadAll(target), kOld);
    EXPECT_EQ(faulty.names(), std::set<std::string>{"SAVE.ANH"});
  }
}

// A link is followed and kept; the file it leads to is replaced whole.
TEST(FileWriter, WritesWhereALinkLeadsAndKeepsTheLink) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    const char* written;                                     // the file that gets the bytes
  } cases[] = {
      {"a relative link", {{"L.ANH", "real.ANH"}}, "real.ANH"},
      {"a link into a folder", {{"L.ANH", "sub/real.ANH"}}, "sub/real.ANH"},
      {"a chain of links", {{"L.ANH", "M.ANH"}, {"M.ANH", "real.ANH"}}, "real.ANH"},
      {"a dangling link", {{"L.ANH", "new.ANH"}}, "new.ANH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    if (std::string(c.written) != "new.ANH") WriteAll(dir.file(c.written), kOld);
    for (const auto& [name, to] : c.links) std::filesystem::create_symlink(to, dir.file(name));
    ASSERT_TRUE(WriteFileAtomically(dir.file("L.ANH"), kNew));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("L.ANH")));
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("L.ANH")), c.links[0].second);
    EXPECT_EQ(ReadAll(dir.file(c.written)), kNew);
  }
}

// A device or a FIFO is written in place: it stays what it is.
TEST(FileWriter, WritesADeviceOrAFifoInPlace) {
  ASSERT_TRUE(WriteFileAtomically("/dev/null", kNew));
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  TempDir dir;
  const std::string fifo = dir.file("pipe.ANH");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadAll(fifo); });
  const bool written = WriteFileAtomically(fifo, kNew);
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(received, kNew);
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir.names(), std::set<std::string>{"pipe.ANH"});
}

// The temporaries a killed process left: removed by the next write in the
// directory once their process is gone and they are an hour old.
TEST(FileWriter, RemovesTheStaleTemporariesOfProcessesThatAreGone) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string alive = std::to_string(::getppid());
  const std::string dead = std::to_string(gone);
  const struct {
    std::string name;
    int ageMinutes;
    bool stays;
  } cases[] = {
      {".OUT.png." + dead + "-0badcafe.tmp", 120, false},
      {".OUT.png." + dead + "-0badcafe.tmp.keep", 120, true},  // not a temporary's name
      {".OUT.png." + dead + "-00000001.tmp", 10, true},        // too young
      {".OUT.png." + alive + "-00000002.tmp", 120, true},      // its process lives
      {"OUT.png." + dead + "-00000003.tmp", 120, true},        // no leading dot
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteAll(dir.file(c.name), "x");
    const auto when =
        std::filesystem::file_time_type::clock::now() - std::chrono::minutes(c.ageMinutes);
    std::filesystem::last_write_time(dir.file(c.name), when);
  }
  ASSERT_TRUE(WriteFileAtomically(dir.file("NEW.ANH"), kNew));
  const std::set<std::string> names = dir.names();
  for (const auto& c : cases) EXPECT_EQ(names.count(c.name), c.stays ? 1u : 0u) << c.name;
}

}  // namespace
}  // namespace velmora
