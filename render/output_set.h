#pragma once
// The files one run of velmora-render writes, all or nothing. Every output
// is checked before the work starts (not a file the run reads, its
// directory writable), staged to its temporary as it is made, and the
// staged files are committed together at the end: a run that fails leaves
// no output at all, and a signal removes the temporaries before the
// process ends. "-" names standard output.
#include <sys/types.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_writer.h"

namespace velmora::render {

// Lets a run that writes files on several threads end on a signal with no
// temporary left and no set half committed: once it is closed, no
// OutputSet that holds it stages or commits, and close() returns only when
// every stage and commit under way has finished (each staged temporary is
// then in the table RemoveStagedTemporaries() reads).
class StagingGate {
 public:
  // False once closed; otherwise the caller stages, then leaves.
  bool enter();
  void leave();
  void close();
  bool closed() const { return closed_.load(); }

 private:
  std::atomic<bool> closed_{false};
  std::atomic<int> inside_{0};
};

// The most sets whose outputs a run holds at once (see OutputSet::hold):
// the table of temporaries a signal removes has room for theirs.
inline constexpr int kMaxHeldSets = 128;

class OutputSet {
 public:
  OutputSet() = default;
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // A file the run reads ("-", standard input, is no file): never an output.
  void addInput(const std::string& path);
  // Whether `path` may be written: not an input (by its name, a link or a
  // hard link), not named twice, its directory (or, for a device, itself)
  // writable. False with the reason.
  bool check(const std::string& path, std::string& reason);
  // The output's bytes, written to its temporary now. False with the reason.
  bool stage(const std::string& path, std::string_view bytes, std::string& reason);
  // An output staged in pieces as it is made (a long GIF): open() stages
  // it empty, each append() adds to it (false with the reason, the output
  // then no longer staged). On the thread that stages.
  bool open(const std::string& path, std::string& reason);
  bool append(const std::string& path, std::string_view bytes, std::string& reason);
  // Puts every staged output in place (standard output last): sync(),
  // then place(). False with the path and reason of the first that failed.
  // With `hold`, it leaves them staged for whoever holds the set.
  bool commit(std::string& failedPath, std::string& reason);
  // Makes the bytes of every staged file durable (those the writer has not
  // synced yet). False with the path and reason of the first that failed,
  // every staged output then discarded.
  bool sync(std::string& failedPath, std::string& reason);
  // Renames every synced file into place, then writes standard output.
  bool place(std::string& failedPath, std::string& reason);
  // Removes every staged temporary.
  void discard();

  FileWriter writer;
  StagingGate* gate = nullptr;  // none: a run of one thread
  // Set for a run whose outputs are synced later together with other
  // sets' (with writer.deferSync): commit() then only keeps them, and the
  // holder calls sync() and place().
  bool hold = false;

 private:
  struct Staged {
    std::string path;
    PreparedWrite prepared;
    bool toStandardOutput = false;
    int slot = -1;  // its place in the signal handler's table, or -1
  };
  struct Identity {
    dev_t device;
    ino_t inode;
  };
  // The bytes staged, or with `stream` an empty output opened.
  bool stageNow(const std::string& path, std::string_view bytes, bool stream, std::string& reason);
  bool placeNow(std::string& failedPath, std::string& reason);
  std::vector<Identity> inputs_;
  std::vector<std::string> checked_;
  std::vector<Staged> staged_;
};

// Removes the staged temporaries of every live OutputSet and ends the
// process with status 128 + the signal on SIGINT, SIGTERM and SIGHUP.
void RemoveTemporariesOnSignals();

// Removes the staged temporaries of every live OutputSet now, as that
// handler does: for a run whose threads block those signals and take them
// themselves, once its StagingGate is closed.
void RemoveStagedTemporaries();

}  // namespace velmora::render
