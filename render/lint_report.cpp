/*
 * Checks a movie against the colour limits of the chosen display, prints what was found and turns
 * it into a status.
 */
#include "render/lint_report.h"

#include <vector>

#include "render/movie_lint.h"
#include "render/render_status.h"
#include "shell/program.h"

namespace velmora::render {

int ReportLint(const std::string& path, const RenderInput& in, const LintSettings& settings,
               std::ostream& out) {
  const DisplayProfile profile = ProfileFor(settings.display);
  const std::vector<LintMessage> messages =
      LintMovie(in.movie, in.read, {profile.topColour, profile.topPaintColour});
  bool failed = false;
  for (const LintMessage& m : messages) {
    out << path << ":" << m.line << ":" << m.column << ": " << (m.warning ? "warning: " : "error: ")
        << m.message << "\n";
    // Only the status is settled here; the loop goes on, so an early error does not cut the report
    // short.
    if (!m.warning || settings.strict) failed = true;
  }
  return failed ? kStatusDiffers : kStatusOk;
}

}  // namespace velmora::render
