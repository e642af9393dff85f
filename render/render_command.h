#pragma once
// velmora-render as a whole: the command line read, the input read, the
// renders made and every output written, as the process does it, on the
// streams it is given.
#include <ostream>
#include <string_view>
#include <vector>

#include "render/output_set.h"
#include "render/render_options.h"
#include "shell/entry.h"

namespace velmora::render {

struct RenderStreams {
  std::ostream& out;           // reports: hashes, checks, lint, bench
  std::ostream& err;           // the failure line, the progress bars
  bool errIsTerminal = false;  // progress bars are drawn only on a terminal
};

// Runs the options on a program with the entries table `entries`: the exit
// status (0, or 1 for a difference found by --check or a problem by
// --lint). Throws RenderFailure when an input cannot be read or an output
// cannot be written; every output is checked before any is written.
int RunRender(const Options& options, EntryTable entries, const RenderStreams& streams);
// The same with its outputs staged in `outputs` (its writer as the caller
// set it up), and committed at the end.
int RunRender(const Options& options, EntryTable entries, const RenderStreams& streams,
              OutputSet& outputs);

// The whole command: the arguments after the program's name read, --help,
// the run, and "velmora-render: ..." on `err` with status 2 for a bad
// option or a failure.
int RenderCommand(const std::vector<std::string_view>& args, EntryTable entries,
                  const RenderStreams& streams);

}  // namespace velmora::render
