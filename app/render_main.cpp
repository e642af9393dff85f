// velmora-render [OPTIONS] INPUT: a movie file (or a PNG that carries one)
// rendered, animated, checked and linted, through the program's own reader,
// load and replay. See Usage() and data/velmora-render.1.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/entries.h"
#include "app/render_options.h"
#include "design/kinds.h"
#include "design/movie_file.h"
#include "host_support/contact_sheet.h"
#include "host_support/picture_scale.h"
#include "host_support/png_file.h"
#include "platform/file_writer.h"
#include "render/movie_lint.h"
#include "render/render.h"
#include "render/render_gif.h"
#include "shell/program.h"

namespace velmora::render {
namespace {

constexpr int kOk = 0;
constexpr int kDiffers = 1;
constexpr int kError = 2;
constexpr int kAspectWidth = 1280;
constexpr int kAspectHeight = 960;

// A failure that ends the run: one line, exit status 2.
struct Failure {
  std::string message;
};

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw Failure{path + ": " + reason};
}

std::string Reason(const char* fallback) {
  return errno != 0 ? std::string(std::strerror(errno)) : std::string(fallback);
}

// --- input ----------------------------------------------------------------

struct Input {
  std::string movie;  // the movie file's bytes
  bool fromPng = false;
  MovieReadResult read;
  std::vector<int> recordLines;
};

std::string ReadWholeFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) Fail(path, "cannot read: no such file");
  if (std::filesystem::is_directory(status)) Fail(path, "cannot read: is a directory");
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  if (!file || !(bytes << file.rdbuf()) || file.bad()) {
    Fail(path, "cannot read: " + Reason("read error"));
  }
  return std::move(bytes).str();
}

bool LooksLikePng(std::string_view bytes) {
  return bytes.starts_with("\x89PNG\r\n\x1a\n");
}

Input ReadInput(const Options& options) {
  Input in;
  std::string bytes = ReadWholeFile(options.input);
  if (LooksLikePng(bytes)) {
    DecodedPng png;
    std::string error;
    if (!DecodePng(bytes, png, error)) Fail(options.input, "not a readable PNG: " + error);
    if (!png.movie) {
      Fail(options.input, "the PNG holds no movie (no velmora-movie text chunk)");
    }
    in.movie = std::move(*png.movie);
    in.fromPng = true;
  } else {
    in.movie = std::move(bytes);
  }
  in.read = ReadMovieBytes(in.movie);
  in.recordLines = RecordLines(in.read);
  if (!options.lint && in.read.records.empty()) {
    for (const MovieProblem& p : in.read.problems) {
      if (p.warning) continue;
      Fail(options.input, "not a movie file (line " + std::to_string(p.line) + ", column " +
                              std::to_string(p.column) + ": " + p.message + ")");
    }
  }
  return in;
}

// --- outputs --------------------------------------------------------------

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::absolute(a, ec).lexically_normal() ==
         std::filesystem::absolute(b, ec).lexically_normal();
}

// Refuses outputs that would replace the input, except a picture of a PNG
// input (it carries the same movie), and two outputs on one file.
void CheckOutputs(const Options& options, bool inputIsPng) {
  struct Out {
    std::string path;
    bool carriesMovie;
  };
  std::vector<Out> outs;
  if (options.writesPicture()) outs.push_back({options.picturePath(), true});
  if (options.gif) outs.push_back({*options.gif, false});
  if (options.sheet) outs.push_back({*options.sheet, true});
  if (options.extract) outs.push_back({*options.extract, false});
  for (size_t i = 0; i < outs.size(); ++i) {
    if (SameFile(outs[i].path, options.input) && !(inputIsPng && outs[i].carriesMovie)) {
      Fail(outs[i].path, "output would replace the input");
    }
    for (size_t j = 0; j < i; ++j) {
      if (SameFile(outs[i].path, outs[j].path)) Fail(outs[i].path, "named for two outputs");
    }
  }
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  errno = 0;
  if (!WriteFileAtomically(path, bytes)) Fail(path, "cannot write: " + Reason("write failed"));
}

void WritePicture(const std::string& path, const Frame& frame, bool aspect,
                  std::string_view movie) {
  errno = 0;
  bool ok = false;
  if (aspect) {
    std::vector<uint8_t> rgb;
    ScaleSharp(frame, kAspectWidth, kAspectHeight, rgb);
    ok = WriteRgbPngFile(path, kAspectWidth, kAspectHeight, rgb.data(), movie);
  } else {
    ok = WritePngFile(path, frame, movie);
  }
  if (!ok) Fail(path, "cannot write: " + Reason("write failed"));
}

// --- watching a render ----------------------------------------------------

struct RecordHash {
  int16_t kind = 0;
  uint64_t hash = 0;
};

class HashWatcher final : public RenderWatcher {
 public:
  void Replayed(const Frame& screen, int, const OpRecord& record) override {
    hashes.push_back({record.kind, ScreenHash(screen)});
  }
  std::vector<RecordHash> hashes;
};

// A bar on standard error, shown only when it is a terminal and the render
// has taken longer than a moment.
class ProgressBar final : public RenderWatcher {
 public:
  ProgressBar(std::string what, int total)
      : what_(std::move(what)), total_(total), shown_(isatty(STDERR_FILENO) != 0) {}
  ~ProgressBar() {
    if (drawn_) std::fprintf(stderr, "\r%*s\r", 60, "");
  }
  void Replayed(const Frame&, int index, const OpRecord&) override {
    if (!shown_ || total_ <= 0) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::milliseconds(300) ||
        (drawn_ && now - last_ < std::chrono::milliseconds(50) && index != total_)) {
      return;
    }
    last_ = now;
    drawn_ = true;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(int64_t{index} * kWidth / total_);
    std::fprintf(stderr, "\r%-10.10s [%.*s%*s] %3d%%", what_.c_str(), filled,
                 "##############################", kWidth - filled, "",
                 static_cast<int>(int64_t{index} * 100 / total_));
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::string what_;
  int total_;
  bool shown_;
  bool drawn_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_;
};

// Several watchers of one render.
class Watchers final : public RenderWatcher {
 public:
  void add(RenderWatcher* w) {
    if (w != nullptr) list_.push_back(w);
  }
  void Waited(const Frame& screen, std::chrono::microseconds at,
              std::chrono::microseconds length) override {
    for (RenderWatcher* w : list_) w->Waited(screen, at, length);
  }
  void Replayed(const Frame& screen, int index, const OpRecord& record) override {
    for (RenderWatcher* w : list_) w->Replayed(screen, index, record);
  }

 private:
  std::vector<RenderWatcher*> list_;
};

int RecordsLoaded(const Input& in) {
  return static_cast<int>(std::min<size_t>(in.read.records.size(), OperationLog::kCapacity));
}

// --- hashes and --check ---------------------------------------------------

std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

struct ExpectedHash {
  int index = 0;
  int16_t kind = 0;
  uint64_t hash = 0;
};

std::vector<ExpectedHash> ReadHashFile(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  std::vector<ExpectedHash> out;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::istringstream items(line);
    ExpectedHash e;
    std::string kind, hash, rest;
    int kindValue = 0;
    const bool ok = static_cast<bool>(items >> e.index >> kind >> hash) && !(items >> rest) &&
                    e.index == static_cast<int>(out.size()) + 1 && hash.size() == 16 &&
                    hash.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos &&
                    std::sscanf(kind.c_str(), "%d", &kindValue) == 1 &&
                    std::to_string(kindValue) == kind;
    if (!ok) {
      throw Failure{path + ":" + std::to_string(number) +
                    ": not a hash line (INDEX KIND HASH, indices from 1 in order)"};
    }
    e.kind = static_cast<int16_t>(kindValue);
    e.hash = std::stoull(hash, nullptr, 16);
    out.push_back(e);
  }
  return out;
}

// 0 when every record matches; otherwise 1 and a line for the first one
// that does not.
int Compare(const Options& options, const Input& in, const std::vector<RecordHash>& got,
            const std::vector<ExpectedHash>& expected) {
  auto where = [&](size_t i) {
    return "record " + std::to_string(i + 1) + " (kind " + std::to_string(got[i].kind) + ", line " +
           std::to_string(in.recordLines[i]) + ")";
  };
  // Every screen shows the count of records still to come, so a record
  // more or less changes them all: the counts are compared first.
  if (got.size() < expected.size()) {
    std::cout << options.input << ": record " << got.size() + 1 << " missing: the movie has "
              << got.size() << " records, " << *options.check << " has " << expected.size() << "\n";
    return kDiffers;
  }
  if (got.size() > expected.size()) {
    std::cout << options.input << ": " << where(expected.size()) << " is not in " << *options.check
              << " (" << expected.size() << " records)\n";
    return kDiffers;
  }
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i].kind != expected[i].kind || got[i].hash != expected[i].hash) {
      std::cout << options.input << ": " << where(i) << " differs: hash " << Hex(got[i].hash)
                << ", expected kind " << expected[i].kind << " hash " << Hex(expected[i].hash)
                << "\n";
      return kDiffers;
    }
  }
  std::cout << options.input << ": all " << got.size() << " records match\n";
  return kOk;
}

// --- lint -----------------------------------------------------------------

int Lint(const Options& options, const Input& in) {
  const DisplayProfile profile = ProfileFor(options.display);
  const std::vector<LintMessage> messages =
      LintMovie(in.movie, in.read, {profile.topColour, profile.topPaintColour});
  bool failed = false;
  for (const LintMessage& m : messages) {
    std::cout << options.input << ":" << m.line << ":" << m.column << ": "
              << (m.warning ? "warning: " : "error: ") << m.message << "\n";
    if (!m.warning || options.strict) failed = true;
  }
  return failed ? kDiffers : kOk;
}

// --- the sheet and the benchmark ----------------------------------------

void WriteSheet(const Options& options, const Input& in) {
  static constexpr const char* kLabels[] = {"1  CGA 4 colours", "2  Black & white",
                                            "3  EGA or VGA 16 colours"};
  std::vector<ScreenPicture> pictures;
  for (int display = 1; display <= 3; ++display) {
    ProgressBar progress("sheet " + std::to_string(display), RecordsLoaded(in));
    RenderSettings settings;
    settings.display = display;
    settings.watcher = &progress;
    pictures.push_back(RenderMovie(EntryRows(), in.read.records, settings).picture);
  }
  std::vector<SheetPanel> panels;
  for (int i = 0; i < 3; ++i)
    panels.push_back({pictures[static_cast<size_t>(i)].frame(), kLabels[i]});
  const RgbPicture sheet = ComposeSheet(panels);
  errno = 0;
  if (!WriteRgbPngFile(*options.sheet, sheet.width, sheet.height, sheet.rgb.data(), in.movie)) {
    Fail(*options.sheet, "cannot write: " + Reason("write failed"));
  }
}

void Bench(const Options& options, const Input& in) {
  std::vector<double> ms;
  RenderSettings settings;
  settings.display = options.display;
  for (int i = 0; i < *options.bench; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const RenderResult result = RenderMovie(EntryRows(), in.read.records, settings);
    const auto end = std::chrono::steady_clock::now();
    (void)result;
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  const double median = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  const int records = RecordsLoaded(in);
  std::printf("%s: %d renders of %d records: median %.3f ms, minimum %.3f ms, %.0f records/s\n",
              options.input.c_str(), *options.bench, records, median, ms.front(),
              median > 0 ? records / (median / 1000.0) : 0.0);
}

// --- the run --------------------------------------------------------------

int Run(const Options& options) {
  const Input in = ReadInput(options);
  CheckOutputs(options, in.fromPng);
  int status = kOk;

  if (options.lint) status = std::max(status, Lint(options, in));

  const bool wantsHashes = options.hashes || options.check.has_value();
  std::vector<ExpectedHash> expected;
  if (options.check) expected = ReadHashFile(*options.check);

  const bool gifAlong = options.gif && options.speed == 1;
  const int gifWidth = options.aspect ? kAspectWidth : 0;
  const int gifHeight = options.aspect ? kAspectHeight : 0;
  auto writeGif = [&](ReplayAnimation& animation, const RenderResult& result) {
    std::string bytes, error;
    if (!animation.Finish(result.picture.frame(), result.length, bytes, error)) {
      Fail(*options.gif, "cannot make the GIF: " + error);
    }
    WriteBytes(*options.gif, bytes);
  };

  if (options.writesPicture() || wantsHashes || gifAlong) {
    HashWatcher hashes;
    ReplayAnimation animation(gifWidth, gifHeight);
    ProgressBar progress("render", RecordsLoaded(in));
    Watchers watchers;
    watchers.add(&progress);
    if (wantsHashes) watchers.add(&hashes);
    if (gifAlong) watchers.add(&animation);
    RenderSettings settings;
    settings.display = options.display;
    settings.watcher = &watchers;
    const RenderResult result = RenderMovie(EntryRows(), in.read.records, settings);
    if (options.writesPicture()) {
      WritePicture(options.picturePath(), result.picture.frame(), options.aspect, in.movie);
    }
    if (gifAlong) writeGif(animation, result);
    if (options.hashes) {
      for (size_t i = 0; i < hashes.hashes.size(); ++i) {
        std::cout << i + 1 << " " << hashes.hashes[i].kind << " " << Hex(hashes.hashes[i].hash)
                  << "\n";
      }
    }
    if (options.check) status = std::max(status, Compare(options, in, hashes.hashes, expected));
  }
  if (options.gif && !gifAlong) {
    ReplayAnimation animation(gifWidth, gifHeight);
    ProgressBar progress("gif", RecordsLoaded(in));
    Watchers watchers;
    watchers.add(&progress);
    watchers.add(&animation);
    RenderSettings settings;
    settings.display = options.display;
    settings.replaySpeed = options.speed;
    settings.watcher = &watchers;
    writeGif(animation, RenderMovie(EntryRows(), in.read.records, settings));
  }
  if (options.sheet) WriteSheet(options, in);
  if (options.extract) WriteBytes(*options.extract, in.movie);
  if (options.bench) Bench(options, in);
  std::cout.flush();
  return status;
}

}  // namespace
}  // namespace velmora::render

int main(int argc, char** argv) {
  using namespace velmora::render;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::cerr << "velmora-render: " << error << " (see velmora-render --help)\n";
    return kError;
  }
  if (options.help) {
    std::cout << Usage();
    return kOk;
  }
  try {
    return Run(options);
  } catch (const Failure& failure) {
    std::cout.flush();
    std::cerr << "velmora-render: " << failure.message << "\n";
    return kError;
  }
}
