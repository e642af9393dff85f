/*
 * Carries out one command line: RenderCommand() parses it, answers help and version itself, and
 * passes the rest to RunArchive() or RunRender(). RunRender() reads the input, checks the outputs,
 * and has a Run make whatever the plan and the options ask for, each output staged in a shared
 * OutputSet that is committed only at the end. A RenderFailure thrown on the way skips that commit
 * and becomes a message and kStatusError.
 */
#include "render/render_command.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "render/archive_run.h"
#include "render/hash_check.h"
#include "render/lint_report.h"
#include "render/progress_bar.h"
#include "render/render.h"
#include "render/render_bench.h"
#include "render/render_gif.h"
#include "render/render_input.h"
#include "render/render_outputs.h"
#include "render/render_plan.h"
#include "render/render_sheet.h"
#include "render/render_status.h"
#include "render/watcher_list.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "unknown"
#endif

namespace velmora::render {

namespace {

// One run's renders, each with what watches it.
class Run {
 public:
  // Options, streams, input and outputs are kept by reference, so they must outlive the Run.
  // Without a terminal or options.progress, progress_ is null and the progress bars draw nothing.
  Run(const Options& options, EntryTable entries, const RenderStreams& streams,
      const RenderInput& in, OutputSet& outputs)
      : options_(options),
        entries_(entries),
        streams_(streams),
        in_(in),
        outputs_(outputs),
        plan_(PlanRenders(options)),
        progress_(streams.errIsTerminal || options.progress ? &streams.err : nullptr),
        style_{kProgressAfter, !streams.errIsTerminal} {}

  // The render at speed 1: the picture, the hashes, the GIF along.
  int first(const std::vector<RecordHash>& expected) {
    HashWatcher hashes;
    // It lives outside the branch below because the watcher list takes its address, and both the
    // render and writeGif() still use it afterwards.
    std::optional<ReplayAnimation> animation;  // made only when asked for
    ProgressBar progress("render", in_.recordsLoaded(), progress_, style_);
    WatcherList watchers;
    watchers.add(&progress);
    if (plan_.hashes) watchers.add(&hashes);
    if (plan_.gifAlong) {
      animation.emplace(plan_.gifWidth, plan_.gifHeight, options_.gifThreads);
      streamGif(*animation);
      watchers.add(&*animation);
    }
    const RenderResult result = render(1, &watchers);
    if (plan_.picture) {
      StagePicture(outputs_, options_.picturePath(), result.picture.frame(), options_.aspect,
                   in_.movie);
    }
    if (animation) writeGif(*animation, result);
    if (options_.hashes) streams_.out << FormatHashes(hashes.hashes);
    if (!options_.check) return kStatusOk;
    return CompareHashes({options_.input, *options_.check}, in_.recordLines, hashes.hashes,
                         expected, streams_.out);
  }

  // The GIF's own render at its speed.
  void gif() {
    ReplayAnimation animation(plan_.gifWidth, plan_.gifHeight, options_.gifThreads);
    // The sink has to be set before the render, which is when the animation gets its frames.
    streamGif(animation);
    ProgressBar progress("gif", in_.recordsLoaded(), progress_, style_);
    WatcherList watchers;
    watchers.add(&progress);
    watchers.add(&animation);
    writeGif(animation, render(options_.speed, &watchers));
  }

  void sheet() {
    StageRgbPicture(outputs_, *options_.sheet,
                    RenderSheet(entries_, in_.read.records, progress_, style_), in_.movie);
  }

  void bench() {
    const int renders = *options_.bench;
    const std::vector<double> ms =
        TimeRenders(entries_, in_.read.records, options_.display, renders);
    // The count is of the records loaded, not of those read, since RenderMovie() replays no more
    // than the log holds.
    streams_.out << BenchLine(options_.input, renders, in_.recordsLoaded(), MedianAndMinimum(ms));
  }

  const RenderPlan& plan() const { return plan_; }

 private:
  RenderResult render(int16_t speed, RenderWatcher* watcher) const {
    RenderSettings settings;
    settings.display = options_.display;
    settings.replaySpeed = speed;
    settings.watcher = watcher;
    return RenderMovie(entries_, in_.read.records, settings);
  }

  // A long GIF goes to its temporary as it is made.
  void streamGif(ReplayAnimation& animation) {
    // The first piece opens the output and the later ones only append. A failure leaves its reason
    // in gifFailure_, where writeGif() finds it once the render is over.
    animation.streamTo([this](std::string_view piece) {
      if (!gifStaged_ && !outputs_.open(*options_.gif, gifFailure_)) return false;
      gifStaged_ = true;
      return outputs_.append(*options_.gif, piece, gifFailure_);
    });
  }

  void writeGif(ReplayAnimation& animation, const RenderResult& result) {
    std::string bytes, error;
    if (!animation.Finish(result.picture.frame(), result.length, bytes, error)) {
      FailOn(*options_.gif, "cannot make the GIF: " + error);
    }
    // This comes before the test of gifStaged_: after a failed open() that flag is still false,
    // and the GIF would otherwise be taken for one that was never streamed.
    if (!gifFailure_.empty()) FailOn(*options_.gif, "cannot write: " + gifFailure_);
    // If no piece was streamed, bytes holds the whole GIF and is staged in one go; otherwise it
    // holds the end of the file and goes after the pieces already written.
    if (!gifStaged_) {
      StageBytes(outputs_, *options_.gif, bytes);
    } else if (!outputs_.append(*options_.gif, bytes, gifFailure_)) {
      FailOn(*options_.gif, "cannot write: " + gifFailure_);
    }
  }

  const Options& options_;
  EntryTable entries_;
  const RenderStreams& streams_;
  const RenderInput& in_;
  OutputSet& outputs_;
  RenderPlan plan_;
  std::ostream* progress_;  // standard error on a terminal or with --progress, else null
  ProgressBar::Style style_;
  bool gifStaged_ = false;  // the GIF's first pieces are in its temporary
  std::string gifFailure_;  // why they could not be written there
};

}  // namespace

// Uses a set of its own with the default settings, so no gate and no hold; a caller that needs
// either passes its set to the overload below.
int RunRender(const Options& options, EntryTable entries, const RenderStreams& streams) {
  OutputSet outputs;
  return RunRender(options, entries, streams, outputs);
}

int RunRender(const Options& options, EntryTable entries, const RenderStreams& streams,
              OutputSet& outputs) {
  // The input is read first because the check of the outputs needs to know whether the movie came
  // from a PNG.
  const RenderInput in = ReadRenderInput(options.input, options.lint);
  // Every output checked before the work, staged as it is made, and all
  // put in place at the end: a run that fails leaves none.
  CheckOutputs(options, in.fromPng, outputs);
  // Declared after in and outputs, which it refers to, so that it is destroyed before them.
  Run run(options, entries, streams, in, outputs);
  int status = kStatusOk;
  if (options.lint) {
    status = ReportLint(options.input, in, {options.display, options.strict}, streams.out);
  }
  std::vector<RecordHash> expected;
  // Without options.check this stays empty, and first() returns before it would compare anything.
  if (options.check) expected = ReadHashFile(*options.check);
  // The greater status is kept, so a render that ends well does not hide what the lint reported.
  if (run.plan().firstRender()) status = std::max(status, run.first(expected));
  if (run.plan().gifOwn) run.gif();
  if (options.sheet) run.sheet();
  if (options.extract) StageBytes(outputs, *options.extract, in.movie);
  if (options.bench) run.bench();
  // The commit may itself write an output named "-" to standard output; text still buffered here,
  // such as the hashes, could then come out after it.
  streams.out.flush();
  // Only an exception keeps the outputs back: a status from the lint or from the hash comparison
  // is returned after they are committed.
  CommitOutputs(outputs);
  return status;
}

int RenderCommand(const std::vector<std::string_view>& args, EntryTable entries,
                  const RenderStreams& streams) {
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    streams.err << "velmora-render: " << error << " (see velmora-render --help)\n";
    return kStatusError;
  }
  if (options.help) {
    streams.out << Usage();
    return kStatusOk;
  }
  if (options.version) {
    streams.out << "velmora-render " << VELMORA_VERSION << "\n";
    return kStatusOk;
  }
  // Options without effect are only warned about; the run goes on and its status does not change.
  for (const std::string& line : IneffectiveOptions(args, options)) {
    streams.err << "velmora-render: warning: " << line << "\n";
  }
  try {
    if (options.outDir) return RunArchive(options, entries, streams);
    return RunRender(options, entries, streams);
  } catch (const RenderFailure& failure) {
    // What the run printed before it failed is pushed out first, so that on a shared terminal it
    // stands above the error message.
    streams.out.flush();
    streams.err << "velmora-render: " << failure.message << "\n";
    return kStatusError;
  }
}

}  // namespace velmora::render
