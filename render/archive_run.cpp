#include "render/archive_run.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "render/output_set.h"
#include "render/progress_bar.h"
#include "render/render_status.h"

namespace velmora::render {

namespace {

// The name an input's outputs take: its file name without the extension
// ("dir/a.b.ANH" gives "a.b", ".hidden" stays ".hidden"); empty for a
// path that names no file ("dir/", "..").
std::string_view NameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (file.empty() || file == "." || file == "..") return {};
  const size_t dot = file.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot);
}

std::string InFolder(const std::string& folder, std::string_view name, std::string_view ending) {
  std::string path = folder;
  if (!path.ends_with('/')) path += '/';
  path += name;
  path += ending;
  return path;
}

// The failure of an input whose output `path` could not be written.
std::string CannotWrite(const std::string& input, const std::string& path,
                        const std::string& reason) {
  std::string line = input;
  line.append(": ").append(path).append(": cannot write: ").append(reason);
  return line;
}

// Throws unless `folder` is a folder the run can make files in.
void CheckFolder(const std::string& folder) {
  struct stat st {};
  errno = 0;
  if (::stat(folder.c_str(), &st) != 0)
    FailOn(folder, "cannot write: " + SystemReason("no such folder"));
  if (!S_ISDIR(st.st_mode)) FailOn(folder, "cannot write: not a folder");
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    FailOn(folder, "cannot write: " + SystemReason("not writable"));
  }
}

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};
struct IdentityHash {
  size_t operator()(const Identity& id) const {
    return std::hash<uint64_t>()(static_cast<uint64_t>(id.inode) * 31 +
                                 static_cast<uint64_t>(id.device));
  }
};

// The threads that sync a batch of held outputs, the committer's own
// among them: a sync mostly waits on the disk, which serves several at
// once. Measured with fifteen threads rendering onto a virtual disk: with
// one, the committer was never idle and the rendering waited for room to
// hold its files; with four it did not, and eight were no faster.
constexpr size_t kSyncThreads = 4;

// The archive's inputs and where each one's outputs go.
class Archive {
 public:
  Archive(const Options& options, EntryTable entries, const RenderStreams& streams,
          WriterSystem& system)
      : options_(options), entries_(entries), streams_(streams), system_(system) {
    count_ = 1 + options.moreInputs.size();
  }

  const std::string& input(size_t i) const {
    return i == 0 ? options_.input : options_.moreInputs[i - 1];
  }
  std::string picture(size_t i) const {
    return InFolder(*options_.outDir, NameOf(input(i)), ".png");
  }
  std::string gif(size_t i) const { return InFolder(*options_.gif, NameOf(input(i)), ".gif"); }

  // Decides, before any render, which inputs are refused, and says why.
  void plan() {
    refused_.assign(count_, false);
    // Two looks at the disk for each input, which for thousands of them
    // took as long as rendering a few dozen: made on the run's threads.
    std::vector<std::optional<Identity>> identities(count_);
    onThreads(count_, [&](size_t i) {
      struct stat st {};
      if (::stat(input(i).c_str(), &st) == 0) identities[i] = Identity{st.st_dev, st.st_ino};
    });
    std::unordered_set<Identity, IdentityHash> inputs;
    for (const std::optional<Identity>& identity : identities) {
      if (identity) inputs.insert(*identity);
    }
    auto isInput = [&](const std::string& path) {
      struct stat st {};
      return ::stat(path.c_str(), &st) == 0 && inputs.contains({st.st_dev, st.st_ino});
    };
    // 1: the picture would replace an input, 2: the GIF would.
    std::vector<uint8_t> replaces(count_, 0);
    onThreads(count_, [&](size_t i) {
      if (isInput(picture(i))) {
        replaces[i] = 1;
      } else if (options_.gif && isInput(gif(i))) {
        replaces[i] = 2;
      }
    });
    std::unordered_map<std::string_view, size_t> firstNamed;
    for (size_t i = 0; i < count_; ++i) {
      const std::string_view name = NameOf(input(i));
      std::string reason;
      if (name.empty()) {
        reason = "refused: no file name to name its picture by";
      } else if (const auto [first, isNew] = firstNamed.emplace(name, i); !isNew) {
        reason = "refused: " + input(first->second) + " has the same name (both would be " +
                 picture(i) + ")";
      } else if (replaces[i] == 1) {
        reason = "refused: " + picture(i) + " would replace an input";
      } else if (replaces[i] == 2) {
        reason = "refused: " + gif(i) + " would replace an input";
      }
      if (reason.empty()) continue;
      refused_[i] = true;
      ++failed_;
      streams_.err << "velmora-render: " << input(i) << ": " << reason << "\n";
    }
  }

  int run() {
    const size_t toRender = count_ - static_cast<size_t>(failed_);
    const auto threads =
        static_cast<unsigned>(std::min<size_t>(jobs(), std::max<size_t>(toRender, 1)));
    std::ostream* shown = streams_.errIsTerminal || options_.progress ? &streams_.err : nullptr;
    ProgressBar progress("files", static_cast<int>(toRender), shown,
                         {kProgressAfter, !streams_.errIsTerminal, "files"});
    progress_ = &progress;
    // SIGINT, SIGTERM and SIGHUP are taken here, not by a handler on
    // whichever thread they reach, while the others go on making files.
    sigset_t endings, before;
    sigemptyset(&endings);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endings, signal);
    pthread_sigmask(SIG_BLOCK, &endings, &before);
    workersLeft_ = threads;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back([this] { work(); });
    workers.emplace_back([this] { commitHeld(); });
    std::unique_lock<std::mutex> lock(heldMutex_);
    while (!committed_) {
      // Woken as soon as the committer is done, and every 10 ms to look
      // for a signal.
      allCommitted_.wait_for(lock, std::chrono::milliseconds(10));
      lock.unlock();
      const timespec now{0, 0};
      const int signal = sigtimedwait(&endings, nullptr, &now);
      if (signal > 0) endOn(signal);
      lock.lock();
    }
    lock.unlock();
    for (std::thread& worker : workers) worker.join();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    progress_ = nullptr;
    streams_.out.flush();
    return failed_ > 0 ? kStatusError : kStatusOk;
  }

 private:
  // The threads the run renders on.
  unsigned jobs() const {
    const unsigned asked = options_.jobs > 0 ? static_cast<unsigned>(options_.jobs)
                                             : std::max(1u, std::thread::hardware_concurrency());
    return std::min(asked, static_cast<unsigned>(kMaxJobs));
  }

  // each(i) for every input, on as many of the run's threads as there are
  // hundreds of inputs (the calling one among them).
  template <typename Each>
  void onThreads(size_t count, Each each) const {
    std::atomic<size_t> next{0};
    auto some = [&] {
      for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) each(i);
    };
    const size_t helpers = std::min<size_t>(jobs(), count / 100 + 1) - 1;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t) threads.emplace_back(some);
    some();
    for (std::thread& thread : threads) thread.join();
  }

  // No file is staged from now on; those staged are removed, and the
  // process ends as on a signal in a run of one thread.
  [[noreturn]] void endOn(int signal) {
    gate_.close();
    RemoveStagedTemporaries();
    ::_exit(128 + signal);
  }

  // One input's outputs, staged and waiting for the sync that covers them.
  struct Held {
    size_t input;
    std::unique_ptr<OutputSet> outputs;
    std::string report;  // --hashes' lines, printed once the files are in place
  };

  // One thread: the next input from the queue, until none is left.
  void work() {
    for (;;) {
      const size_t i = next_.fetch_add(1);
      if (i >= count_) break;
      if (!refused_[i]) renderOne(i);
    }
    {
      const std::lock_guard<std::mutex> lock(heldMutex_);
      --workersLeft_;
    }
    heldReady_.notify_one();
  }

  void renderOne(size_t i) {
    // Only the options that apply to one input, with its own outputs.
    Options one;
    one.input = input(i);
    one.output = picture(i);
    one.display = options_.display;
    one.aspect = options_.aspect;
    if (options_.gif) one.gif = gif(i);
    one.speed = options_.speed;
    one.gifThreads = 1;  // coded on this input's own thread
    one.hashes = options_.hashes;
    std::ostringstream report, quiet;
    std::string failure;
    auto outputs = std::make_unique<OutputSet>();
    try {
      outputs->writer.system = &system_;
      outputs->writer.removeStaleTemporaries = false;
      outputs->writer.syncDirectory = false;
      outputs->writer.deferSync = true;
      outputs->hold = true;
      outputs->gate = &gate_;
      RunRender(one, entries_, {report, quiet, false}, *outputs);
    } catch (const RenderFailure& f) {
      failure = f.message.starts_with(one.input + ": ") ? f.message : one.input + ": " + f.message;
    } catch (const std::exception& e) {
      failure = one.input + ": " + e.what();
    }
    if (failure.empty()) {
      hold({i, std::move(outputs), report.str()});
    } else {
      outputs.reset();  // its temporaries gone before the failure is told
      finish(i, failure, "");
    }
  }

  // Takes a rendered input's outputs for the committer; waits while as
  // many sets are held as the table of temporaries has room for.
  void hold(Held held) {
    std::unique_lock<std::mutex> lock(heldMutex_);
    roomToHold_.wait(lock, [this] { return heldCount_ < static_cast<size_t>(kMaxHeldSets); });
    ++heldCount_;
    waiting_.push_back(std::move(held));
    lock.unlock();
    heldReady_.notify_one();
  }

  // The committer's thread: each turn takes every input held so far, whose
  // files were all started on their way to the disk when they were
  // written, and syncs and renames them while the other threads go on
  // rendering. The more inputs wait, the more one turn takes.
  void commitHeld() {
    std::unique_lock<std::mutex> lock(heldMutex_);
    for (;;) {
      heldReady_.wait(lock, [this] { return !waiting_.empty() || workersLeft_ == 0; });
      if (waiting_.empty()) break;
      std::vector<Held> batch = std::exchange(waiting_, {});
      lock.unlock();
      commitBatch(batch);
      lock.lock();
      heldCount_ -= batch.size();
      roomToHold_.notify_all();
    }
    committed_ = true;
    allCommitted_.notify_one();
  }

  // Every file of the batch synced before any is renamed: a name never
  // shows bytes that are not on the disk, and an input one of whose files
  // failed to sync leaves none (its temporaries are removed). Renaming
  // each input as soon as its own files were synced was slower by a
  // sixth: a rename changes the folder, which the sync of a file new in it
  // then writes again.
  void commitBatch(std::vector<Held>& batch) {
    std::vector<std::string> failures(batch.size());
    std::atomic<size_t> next{0};
    auto syncSome = [&] {
      std::string path, reason;
      for (size_t k = next.fetch_add(1); k < batch.size(); k = next.fetch_add(1)) {
        if (!batch[k].outputs->sync(path, reason))
          failures[k] = CannotWrite(input(batch[k].input), path, reason);
      }
    };
    std::vector<std::thread> helpers;
    while (helpers.size() + 1 < std::min<size_t>(kSyncThreads, batch.size()))
      helpers.emplace_back(syncSome);
    syncSome();
    for (std::thread& helper : helpers) helper.join();
    std::string path, reason;
    for (size_t k = 0; k < batch.size(); ++k) {
      Held& held = batch[k];
      if (failures[k].empty() && !held.outputs->place(path, reason))
        failures[k] = CannotWrite(input(held.input), path, reason);
      held.outputs.reset();
      finish(held.input, failures[k], held.report);
    }
  }

  // An input done: its failure told, or its hash lines printed.
  void finish(size_t i, const std::string& failure, const std::string& report) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (gate_.closed()) return;  // the run is ending on a signal
    if (!failure.empty()) {
      ++failed_;
      progress_->wipe();
      streams_.err << "velmora-render: " << failure << "\n" << std::flush;
    } else if (options_.hashes) {
      std::istringstream lines(report);
      for (std::string line; std::getline(lines, line);)
        streams_.out << input(i) << ": " << line << "\n";
    }
    progress_->show(++done_);
  }

  const Options& options_;
  EntryTable entries_;
  const RenderStreams& streams_;
  WriterSystem& system_;
  size_t count_ = 0;
  std::vector<bool> refused_;  // written before the threads start, then only read
  std::atomic<size_t> next_{0};
  StagingGate gate_;
  std::mutex heldMutex_;  // the held sets below
  std::condition_variable heldReady_, roomToHold_, allCommitted_;
  std::vector<Held> waiting_;  // rendered, not yet taken by the committer
  size_t heldCount_ = 0;       // waiting, or in the committer's batch
  unsigned workersLeft_ = 0;
  bool committed_ = false;  // every input's files put in place, or failed
  std::mutex mutex_;        // the streams, the progress and the counts below
  ProgressBar* progress_ = nullptr;
  int failed_ = 0;
  int done_ = 0;
};

}  // namespace

int RunArchive(const Options& options, EntryTable entries, const RenderStreams& streams,
               WriterSystem& system) {
  CheckFolder(*options.outDir);
  if (options.gif) CheckFolder(*options.gif);
  // Done once here rather than before each file's write.
  RemoveStaleTemporaries(*options.outDir);
  if (options.gif) RemoveStaleTemporaries(*options.gif);
  Archive archive(options, entries, streams, system);
  archive.plan();
  const int status = archive.run();
  // Each file's bytes were synced before its rename; the renames are made
  // durable here, once for each folder.
  FileWriter writer;
  writer.system = &system;
  writer.SyncDirectory(*options.outDir);
  if (options.gif && *options.gif != *options.outDir) writer.SyncDirectory(*options.gif);
  return status;
}

}  // namespace velmora::render
