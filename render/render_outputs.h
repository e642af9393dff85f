#pragma once
// The files velmora-render writes, and the checks made on their names
// before anything is rendered. Every write goes to a new file renamed over
// the name, so a failure leaves no partial file; each throws RenderFailure
// ("PATH: cannot write: ...").
#include <string>
#include <string_view>

#include "host_support/contact_sheet.h"
#include "platform/frame.h"
#include "render/render_options.h"

namespace velmora::render {

// --aspect: each screen pixel as on a 4:3 monitor.
inline constexpr int kAspectWidth = 1280;
inline constexpr int kAspectHeight = 960;

// Whether two names are one file (the same file, or the same path once
// made absolute, for files not yet there).
bool SameFile(const std::string& a, const std::string& b);

// Throws for an output that would replace the input (except a picture of a
// PNG input: it carries the same movie) and for two outputs on one file.
void CheckOutputs(const Options& options, bool inputIsPng);

void WriteBytes(const std::string& path, std::string_view bytes);

// The screen as an indexed PNG, or at 1280x960 in RGB (`aspect`), holding
// `movie`.
void WritePicture(const std::string& path, const Frame& frame, bool aspect, std::string_view movie);

// An RGB picture (the contact sheet) as a PNG holding `movie`.
void WriteRgbPicture(const std::string& path, const RgbPicture& picture, std::string_view movie);

}  // namespace velmora::render
