// The whole program on the script host, driven by fuzzed input (see
// program_input.h), in each display. Every frame the program shows is
// checked, and at every step that lets time pass (each wait, hold, tone
// and mouse read) the design record and the block buffers are:
// - the record count is within 0..2001;
// - each block buffer holds no more than its capacity;
// - the screen's frame has the mode's colours and no pixel outside them.
// Slots outside 0..2001 and bytes past a buffer's end are caught by the
// build itself (ASan, and _GLIBCXX_ASSERTIONS for std::array indexing).
// A run ends when its script is used up or after a bound on its steps.
//
// The program runs in a directory of its own holding a few movie files; it
// is put back as it was after every input. Give the fuzzer an absolute
// -artifact_prefix (scripts/fuzz.sh does): a crash is written while the
// program's directory is the current one. VELMORA_FUZZ_SCRIPT=1 prints
// each input as a script for velmora-script, and the steps it ran.
#include <stdlib.h>  // mkdtemp

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/entries.h"
#include "platform/screen.h"
#include "platform/script/script_host.h"
#include "shell/program.h"
#include "tests/fuzz/program_input.h"

namespace {

using velmora::Block;
using velmora::Frame;
using velmora::Program;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

int ColoursOfMode(int mode) {
  switch (mode) {
    case 1:
      return 4;
    case 2:
      return 2;
    default:
      return 16;
  }
}

// Whether every pixel is below `colours` (a power of two): no byte has a
// bit at or above it. Runs at every present, so it is kept out of the
// fuzzer's coverage and the sanitizers' checks (it only reads the live
// screen), which would cost more than the program itself.
__attribute__((no_sanitize("coverage", "address", "undefined"))) bool PixelsWithin(
    const uint8_t* pixels, std::size_t count, int colours) {
  uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, pixels + i, 8);
    seen |= word;
  }
  for (; i < count; ++i) seen |= pixels[i];
  const uint64_t high = 0x0101010101010101u * static_cast<uint8_t>(~(colours - 1));
  return (seen & high) == 0;
}

class CheckingHost : public velmora::ScriptHost {
 public:
  using ScriptHost::ScriptHost;
  void attach(const Program& program) { program_ = &program; }

  void present(const Frame& frame) override {
    checkFrame(frame);
    ScriptHost::present(frame);
  }
  void wait(std::chrono::microseconds duration) override {
    checkAndBound();
    ScriptHost::wait(duration);
  }
  void hold() override {
    checkAndBound();
    ScriptHost::hold();
  }
  void tone(double frequencyHz, double ticks) override {
    checkAndBound();
    ScriptHost::tone(frequencyHz, ticks);
  }
  velmora::MouseState mouse() override {
    checkAndBound();
    return ScriptHost::mouse();
  }
  // Asked at every step boundary: counts the program's steps.
  std::optional<velmora::KeyEvent> key() override {
    ++steps_;
    return ScriptHost::key();
  }

  int64_t steps() const { return steps_; }

  // The design record and the block buffers.
  void check() const {
    if (program_ == nullptr) return;
    const Program& p = *program_;
    const int count = p.log.recordCount();
    if (count < 0 || count > velmora::OperationLog::kLastSlot) Fail("record count out of 0..2001");
    for (const Block* b :
         {&p.MainBlock, &p.SecondBlock, &p.MenuBar, &p.PointerCross, &p.SelectionBar}) {
      if (b->usedBytes() > b->capacityWords() * 2) Fail("block larger than its buffer");
    }
  }
  // What the screen holds now (present() sees each frame the user sees).
  void checkScreen() const {
    if (program_ != nullptr) checkFrame(program_->screen.frame());
  }

 private:
  // Checks, then stops the program when it has run too many steps. Some
  // flows take no program time at all: with both buttons held, each poll
  // redraws the whole log, and 2000 lines redraw with no pause, some 6,000
  // steps a millisecond. The bound on program time then does not bound the
  // work, so a run also ends after kMaxSteps steps (deterministically,
  // where a host may stop the program). Most inputs take under 25,000.
  void checkAndBound() const {
    check();
    if (steps_ > kMaxSteps) throw velmora::HostShutdown{};
  }

  void checkFrame(const Frame& frame) const {
    if (program_ == nullptr || frame.pixels == nullptr) return;
    const int colours = ColoursOfMode(program_->screen.mode());
    if (frame.paletteSize != colours) Fail("palette size is not the mode's");
    if (frame.height != 200 || (frame.width != 320 && frame.width != 640)) Fail("frame size");
    if (!PixelsWithin(frame.pixels, static_cast<std::size_t>(frame.width) * frame.height, colours))
      Fail("pixel outside the mode's colours");
  }

  static constexpr int64_t kMaxSteps = 300'000;
  const Program* program_ = nullptr;
  int64_t steps_ = 0;
};

namespace fs = std::filesystem;

fs::path g_directory;  // the fuzzed program's current directory
fs::file_time_type g_seeded{};
bool g_printScripts = false;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The directory as every input finds it: a good movie, a bad one, a long
// one, a directory with a movie's name. Rewritten only after an input changed it.
void Reseed() {
  std::error_code ec;
  if (fs::last_write_time(g_directory, ec) == g_seeded && !ec) return;
  for (const auto& entry : fs::directory_iterator(g_directory)) fs::remove_all(entry.path());
  WriteFile(g_directory / "DEMO.ANH",
            "10,20,100,150,3,0,\"\",1\r\n160,100,40,2,5,6,\"A\",2\r\n"
            "160,100,96,40,5,6,\"PAINT\",6\r\n20,20,60,60,2,0,\"\",5\r\n"
            "30,30,80,70,0,0,\"\",9\r\n30,30,90,90,0,0,\"\",12\r\n"
            "50,50,3,0,0,0,\"1\",7\r\n160,100,60,3,4,0,\"A\",13\r\n");
  WriteFile(g_directory / "BAD.ANH", "1,2,3\r\n,,,,,,,\r\n9,9,9,9,9,9,\"x\",99999\r\n\x1a junk");
  // One line short of a full log: loading it twice overflows the log.
  std::string big;
  for (int i = 0; i < velmora::OperationLog::kCapacity - 1; ++i)
    big += std::to_string(i % 320) + ",0,319," + std::to_string(i % 200) + ",1,0,\"\",1\r\n";
  WriteFile(g_directory / "BIG.ANH", big);
  fs::create_directory(g_directory / "DIR.ANH");
  g_seeded = fs::last_write_time(g_directory);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/velmora-fuzz-XXXXXX";
  if (mkdtemp(name) == nullptr) {
    std::perror("velmora fuzz directory");
    std::abort();
  }
  g_directory = name;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_directory, ec);
  });
  const char* print = std::getenv("VELMORA_FUZZ_SCRIPT");
  g_printScripts = print != nullptr && *print == '1';
  Reseed();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora::fuzz::ProgramInput input = velmora::fuzz::DecodeProgramInput(data, size);
  if (g_printScripts) std::fprintf(stderr, "%s", velmora::fuzz::ScriptText(input.script).c_str());

  // The fuzzer's own files (corpus, findings) are named relative to where
  // it was started: only the program runs in its directory.
  const fs::path started = fs::current_path();
  fs::current_path(g_directory);
  {
    CheckingHost host(std::move(input.script), input.mousePresent);
    auto program = std::make_unique<Program>(host, velmora::EntryRows());  // too big for the stack
    host.attach(*program);
    program->run();
    host.check();
    host.checkScreen();
    if (g_printScripts)
      std::fprintf(stderr, "# %lld steps\n", static_cast<long long>(host.steps()));
  }
  Reseed();
  fs::current_path(started);
  return 0;
}
