#include "render/output_set.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "render/render_options.h"

namespace velmora::render {

namespace {

// The temporaries a signal handler must remove: a fixed table of names,
// filled and cleared by the OutputSets (on any thread: --out-dir stages on
// several) and read by the handler, which can only make
// async-signal-safe calls. This is the one piece of process-wide state
// here: a signal reaches the process, not an object. Each of -j's threads
// has at most a picture and a GIF staged at once, and so has each held set.
constexpr size_t kMaxTemporaries = 2 * (kMaxJobs + kMaxHeldSets) + 16;
constexpr size_t kMaxName = 4096;
// A slot's state: free, being filled by the thread that took it, or
// naming a temporary the handler removes.
constexpr int kFree = 0, kFilling = 1, kNamed = 2;
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the states");
struct Temporaries {
  std::array<std::array<char, kMaxName>, kMaxTemporaries> names{};
  std::array<std::atomic<int>, kMaxTemporaries> state{};
};
Temporaries temporaries;

// The slot that now names `name`, or -1 when none is free (a signal then
// leaves that temporary, as a kill does, for a later run to remove).
int Register(const std::string& name) {
  if (name.empty() || name.size() >= kMaxName) return -1;
  for (size_t i = 0; i < kMaxTemporaries; ++i) {
    int expected = kFree;
    if (!temporaries.state[i].compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(temporaries.names[i].data(), name.c_str(), name.size() + 1);
    temporaries.state[i].store(kNamed);
    return static_cast<int>(i);
  }
  return -1;
}

void Unregister(int slot) {
  if (slot >= 0) temporaries.state[static_cast<size_t>(slot)].store(kFree);
}

void UnlinkNamed() {
  for (size_t i = 0; i < kMaxTemporaries; ++i) {
    if (temporaries.state[i].load() == kNamed) ::unlink(temporaries.names[i].data());
  }
}

extern "C" void OnSignal(int signal) {
  UnlinkNamed();
  ::_exit(128 + signal);
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteToStandardOutput(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

OutputSet::~OutputSet() {
  discard();
}

void OutputSet::addInput(const std::string& path) {
  struct stat st {};
  if (path == "-" || ::stat(path.c_str(), &st) != 0) return;
  inputs_.push_back({st.st_dev, st.st_ino});
}

bool OutputSet::check(const std::string& path, std::string& reason) {
  if (path.empty()) {
    reason = "an empty name";
    return false;
  }
  for (const std::string& earlier : checked_) {
    if (earlier == path) {
      reason = "named for two outputs";
      return false;
    }
  }
  checked_.push_back(path);
  if (path == "-") return true;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    for (const Identity& input : inputs_) {
      if (input.device == st.st_dev && input.inode == st.st_ino) {
        reason = "output would replace an input";
        return false;
      }
    }
    if (S_ISDIR(st.st_mode)) {
      reason = std::strerror(EISDIR);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      if (::access(path.c_str(), W_OK) == 0) return true;
      reason = std::strerror(errno);
      return false;
    }
  }
  // A regular file or a new name: written through a temporary beside it.
  // A name that leads to no file has no real path (some part of it is
  // missing): not looked for, which spares a call for every part of it.
  char* real = exists ? ::realpath(path.c_str(), nullptr) : nullptr;
  const std::string where = DirectoryOf(real != nullptr ? std::string(real) : path);
  std::free(real);
  struct stat dir {};
  if (::stat(where.c_str(), &dir) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(dir.st_mode)) {
    reason = std::strerror(ENOTDIR);
    return false;
  }
  if (::access(where.c_str(), W_OK | X_OK) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

bool StagingGate::enter() {
  // Counted in before the look at closed_, and close() sets closed_ before
  // it counts: either this stage sees the gate closed, or close() waits
  // for it.
  inside_.fetch_add(1);
  if (!closed_.load()) return true;
  leave();
  return false;
}

void StagingGate::leave() {
  inside_.fetch_sub(1);
}

void StagingGate::close() {
  closed_.store(true);
  while (inside_.load() != 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

bool OutputSet::stage(const std::string& path, std::string_view bytes, std::string& reason) {
  if (gate != nullptr && !gate->enter()) {
    reason = "the run is ending";
    return false;
  }
  const bool staged = stageNow(path, bytes, false, reason);
  if (gate != nullptr) gate->leave();
  return staged;
}

bool OutputSet::open(const std::string& path, std::string& reason) {
  if (gate != nullptr && !gate->enter()) {
    reason = "the run is ending";
    return false;
  }
  const bool opened = stageNow(path, {}, true, reason);
  if (gate != nullptr) gate->leave();
  return opened;
}

bool OutputSet::append(const std::string& path, std::string_view bytes, std::string& reason) {
  const auto staged = std::find_if(staged_.begin(), staged_.end(),
                                   [&](const Staged& each) { return each.path == path; });
  if (staged == staged_.end()) {
    reason = "not staged";
    return false;
  }
  if (staged->toStandardOutput) {
    staged->prepared.bytes.append(bytes);
    return true;
  }
  errno = 0;
  if (writer.Append(staged->prepared, bytes)) return true;
  reason = errno != 0 ? std::strerror(errno) : "write failed";
  Unregister(staged->slot);  // the writer removed it
  staged_.erase(staged);
  return false;
}

bool OutputSet::stageNow(const std::string& path, std::string_view bytes, bool stream,
                         std::string& reason) {
  Staged staged;
  staged.path = path;
  if (path == "-") {
    staged.toStandardOutput = true;
    staged.prepared.bytes.assign(bytes);
    staged_.push_back(std::move(staged));
    return true;
  }
  // The temporary is in the signal handler's table from before it exists
  // until it is renamed or removed: a signal during its write or sync
  // leaves nothing behind.
  int slot = -1;
  writer.beforeTemporary = [&slot](const std::string& name) {
    Unregister(slot);
    slot = Register(name);
  };
  errno = 0;
  std::optional<PreparedWrite> prepared = stream ? writer.Open(path) : writer.Prepare(path, bytes);
  const int failure = errno;
  writer.beforeTemporary = nullptr;
  if (!prepared) {
    Unregister(slot);
    reason = failure != 0 ? std::strerror(failure) : "write failed";
    return false;
  }
  staged.prepared = std::move(*prepared);
  staged.slot = slot;
  staged_.push_back(std::move(staged));
  return true;
}

bool OutputSet::commit(std::string& failedPath, std::string& reason) {
  if (hold) return true;
  return sync(failedPath, reason) && place(failedPath, reason);
}

bool OutputSet::sync(std::string& failedPath, std::string& reason) {
  for (Staged& staged : staged_) {
    errno = 0;
    if (writer.Sync(staged.prepared)) continue;
    failedPath = staged.path;
    reason = errno != 0 ? std::strerror(errno) : "write failed";
    Unregister(std::exchange(staged.slot, -1));  // the writer removed it
    discard();
    return false;
  }
  return true;
}

bool OutputSet::place(std::string& failedPath, std::string& reason) {
  if (gate == nullptr) return placeNow(failedPath, reason);
  if (!gate->enter()) {
    failedPath = staged_.empty() ? "" : staged_.front().path;
    reason = "the run is ending";
    discard();
    return false;
  }
  const bool placed = placeNow(failedPath, reason);
  gate->leave();
  return placed;
}

bool OutputSet::placeNow(std::string& failedPath, std::string& reason) {
  bool ok = true;
  auto failed = [&](const Staged& staged) {
    if (!ok) return;
    ok = false;
    failedPath = staged.path;
    reason = errno != 0 ? std::strerror(errno) : "write failed";
  };
  // The files first: a report on standard output comes only once they are
  // all in place, and none is put in place after one failed.
  for (Staged& staged : staged_) {
    if (staged.toStandardOutput) continue;
    errno = 0;
    const bool done = ok && writer.Commit(staged.prepared);
    if (!done) writer.Discard(staged.prepared);
    Unregister(std::exchange(staged.slot, -1));
    staged.prepared.temporary.clear();
    if (!done) failed(staged);
  }
  for (const Staged& staged : staged_) {
    if (!staged.toStandardOutput || !ok) continue;
    errno = 0;
    if (!WriteToStandardOutput(staged.prepared.bytes)) failed(staged);
  }
  staged_.clear();
  return ok;
}

void OutputSet::discard() {
  for (Staged& staged : staged_) {
    if (staged.prepared.temporary.empty()) continue;
    writer.Discard(staged.prepared);
    Unregister(std::exchange(staged.slot, -1));
  }
  staged_.clear();
}

void RemoveStagedTemporaries() {
  UnlinkNamed();
}

void RemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace velmora::render
