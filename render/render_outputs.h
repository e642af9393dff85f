#pragma once
// The files velmora-render writes, and the checks made on their names
// before anything is rendered. Every output is staged to a temporary file
// and all are put in place together at the end, so a run that fails leaves
// no output at all; each failure throws RenderFailure ("PATH: cannot
// write: ...").
#include <string>
#include <string_view>

#include "host_support/contact_sheet.h"
#include "platform/frame.h"
#include "render/output_set.h"
#include "render/render_options.h"

namespace velmora::render {

// --aspect: each screen pixel as on a 4:3 monitor.
inline constexpr int kAspectWidth = 1280;
inline constexpr int kAspectHeight = 960;

// Whether two names are one file (the same file, or the same path once
// made absolute, for files not yet there).
bool SameFile(const std::string& a, const std::string& b);

// Throws, before any work, for an output that would replace a file the run
// reads (the input, the --check file), for two outputs on one file, for an
// output whose directory cannot be written, and for a picture with no -o
// of a PNG or of standard input (its name would be the input's own). Each
// output is checked into `outputs`, which stages and commits them.
void CheckOutputs(const Options& options, bool inputIsPng, OutputSet& outputs);

// Each output is staged in `outputs`: nothing is in place until its commit.
void StageBytes(OutputSet& outputs, const std::string& path, std::string_view bytes);

// The screen as an indexed PNG, or at 1280x960 in RGB (`aspect`), holding
// `movie` (an empty movie too).
void StagePicture(OutputSet& outputs, const std::string& path, const Frame& frame, bool aspect,
                  std::string_view movie);

// An RGB picture (the contact sheet) as a PNG holding `movie`.
void StageRgbPicture(OutputSet& outputs, const std::string& path, const RgbPicture& picture,
                     std::string_view movie);

// Puts every staged output in place; throws for the first that fails.
void CommitOutputs(OutputSet& outputs);

}  // namespace velmora::render
