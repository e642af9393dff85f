// --out-dir's writes, watched call by call through the writer's system
// calls: on several threads, every file's bytes are synced before its
// rename, and the folder is synced once, after the last rename.
#include "render/archive_run.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/entries.h"
#include "render/render_status.h"
#include "tests/support/temp_dir.h"

namespace velmora::render {
namespace {

using support::TempDir;
using support::WriteAll;

// Each call with the path it was made on, in the order the threads made
// them.
class RecordingSystem : public WriterSystem {
 public:
  struct Call {
    std::string what, path;
  };
  std::vector<Call> calls;

  int open(const char* path, int flags, mode_t mode) override {
    const int fd = WriterSystem::open(path, flags, mode);
    const std::lock_guard<std::mutex> lock(mutex_);
    paths_[fd] = path;
    const bool isNew = (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0;
    calls.push_back({(flags & O_DIRECTORY) != 0 ? "open dir" : isNew ? "open new" : "open", path});
    return fd;
  }
  ssize_t write(int fd, const void* bytes, std::size_t size) override {
    record("write", fd);
    return WriterSystem::write(fd, bytes, size);
  }
  int fsync(int fd) override {
    record("fsync", fd);
    if (fails(fd)) {
      errno = EIO;
      return -1;
    }
    return WriterSystem::fsync(fd);
  }
  int unlink(const char* path) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back({"unlink", path});
    return WriterSystem::unlink(path);
  }
  // The sync of every temporary whose name starts with this fails.
  std::string failSyncOf;
  int close(int fd) override {
    record("close", fd);
    return WriterSystem::close(fd);
  }
  int rename(const char* from, const char* to) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back({"rename to " + std::string(to), from});
    return WriterSystem::rename(from, to);
  }

 private:
  void record(const char* what, int fd) {
    const std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back({what, paths_[fd]});
  }
  bool fails(int fd) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return !failSyncOf.empty() && paths_[fd].starts_with(failSyncOf);
  }
  std::mutex mutex_;
  std::map<int, std::string> paths_;
};

// --out-dir OUT --gif GIFS -j JOBS over `count` one-line movies M0.ANH...
// in `dir`.
Options ArchiveOf(TempDir& dir, const std::string& out, const std::string& gifs, int jobs,
                  int count) {
  Options options;
  options.outDir = out;
  options.gif = gifs;
  options.jobs = jobs;
  for (int i = 0; i < count; ++i) {
    const std::string input = dir.file("M" + std::to_string(i) + ".ANH");
    WriteAll(input, std::to_string(10 + i) + ",10,60,70,1,0,\"\",5\r\n");
    (i == 0 ? options.input : options.moreInputs.emplace_back()) = input;
  }
  return options;
}

TEST(ArchiveRun, SyncsEachFileBeforeItsRenameAndTheFolderOnceAfterAll) {
  TempDir dir;
  const std::string out = dir.file("out");
  std::filesystem::create_directory(out);
  const Options options = ArchiveOf(dir, out, out, 3, 6);
  RecordingSystem system;
  std::ostringstream report, errors;
  ASSERT_EQ(RunArchive(options, EntryRows(), {report, errors, false}, system), kStatusOk)
      << errors.str();

  // Each temporary: opened new, written, synced, closed, then renamed.
  std::map<std::string, std::vector<std::string>> byPath;
  size_t lastRename = 0, renames = 0;
  for (size_t i = 0; i < system.calls.size(); ++i) {
    const RecordingSystem::Call& call = system.calls[i];
    std::vector<std::string>& steps = byPath[call.path];
    if (!steps.empty() && steps.back() == call.what) continue;  // a write in several parts
    steps.push_back(call.what);
    if (call.what.starts_with("rename")) {
      lastRename = i;
      ++renames;
    }
  }
  EXPECT_EQ(renames, 12u);  // a picture and a GIF for each input
  EXPECT_EQ(byPath.size(), 13u);
  for (const auto& [path, steps] : byPath) {
    if (path == out) {
      EXPECT_EQ(steps, (std::vector<std::string>{"open dir", "fsync", "close"}));
      continue;
    }
    // OUT/.NAME.png.PID-RANDOM.tmp, renamed to OUT/NAME.png.
    ASSERT_TRUE(path.starts_with(out + "/.")) << path;
    const std::string name = path.substr(out.size() + 2);
    const std::string target = out + "/" + name.substr(0, name.rfind('.', name.rfind('-')));
    EXPECT_EQ(steps, (std::vector<std::string>{"open new", "write", "fsync", "close",
                                               "rename to " + target}))
        << path;
  }
  // The folder's one sync comes after every rename.
  ASSERT_GE(system.calls.size(), 3u);
  EXPECT_GT(system.calls.size() - 3, lastRename);
  EXPECT_EQ(system.calls[system.calls.size() - 3].what, "open dir");
}

// A sync that fails fails its input alone, picture and GIF together: the
// status says so, the input is named, neither of its files is renamed and
// both temporaries are gone, while every other input is in place. Each
// folder is synced once, after the last rename.
TEST(ArchiveRun, AFailedSyncFailsItsInputAloneAndTheFoldersAreSyncedLast) {
  for (const char* failing : {"M1.png", "M1.gif"}) {
    SCOPED_TRACE(failing);
    TempDir dir;
    const std::string out = dir.file("out"), gifs = dir.file("gifs");
    std::filesystem::create_directory(out);
    std::filesystem::create_directory(gifs);
    const Options options = ArchiveOf(dir, out, gifs, 2, 4);
    RecordingSystem system;
    const std::string folder = std::string(failing).ends_with(".gif") ? gifs : out;
    system.failSyncOf = folder + "/." + failing + ".";
    std::ostringstream report, errors;
    EXPECT_EQ(RunArchive(options, EntryRows(), {report, errors, false}, system), kStatusError);
    EXPECT_EQ(errors.str(), "velmora-render: " + dir.file("M1.ANH") + ": " + folder + "/" +
                                failing + ": cannot write: Input/output error\n");

    const std::set<std::string> pictures{"M0.png", "M2.png", "M3.png"};
    const std::set<std::string> animations{"M0.gif", "M2.gif", "M3.gif"};
    auto names = [](const std::string& path) {
      std::set<std::string> found;
      for (const auto& entry : std::filesystem::directory_iterator(path))
        found.insert(entry.path().filename().string());
      return found;
    };
    EXPECT_EQ(names(out), pictures);
    EXPECT_EQ(names(gifs), animations);
    size_t lastRename = 0;
    std::set<std::string> removed;
    for (size_t i = 0; i < system.calls.size(); ++i) {
      const RecordingSystem::Call& call = system.calls[i];
      if (call.what.starts_with("rename")) {
        lastRename = i;
        EXPECT_EQ(call.path.find("/.M1."), std::string::npos) << call.what;
      }
      if (call.what == "unlink") removed.insert(call.path.substr(0, call.path.find("/.M1.")));
    }
    EXPECT_EQ(removed, (std::set<std::string>{out, gifs}));  // M1's picture and its GIF
    // The last calls: each folder opened, synced and closed, after the
    // last rename (the failed input's own calls may come between: its
    // files can be the last written).
    ASSERT_GE(system.calls.size(), lastRename + 7);
    std::set<std::string> synced;
    for (size_t i = 0; i < system.calls.size(); ++i) {
      const bool folderSync = i + 6 >= system.calls.size();
      EXPECT_EQ(system.calls[i].what == "open dir",
                folderSync && (system.calls.size() - i) % 3 == 0)
          << i << ": " << system.calls[i].what;
    }
    for (size_t i = system.calls.size() - 6; i < system.calls.size(); i += 3) {
      EXPECT_EQ(system.calls[i].what, "open dir");
      EXPECT_EQ(system.calls[i + 1].what, "fsync");
      EXPECT_EQ(system.calls[i + 2].what, "close");
      synced.insert(system.calls[i].path);
    }
    EXPECT_EQ(synced, (std::set<std::string>{out, gifs}));
  }
}

}  // namespace
}  // namespace velmora::render
