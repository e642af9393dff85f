#pragma once
// velmora-render --lint: each problem of a movie as FILE:LINE:COLUMN:
// message, one a line.
#include <ostream>
#include <string>

#include "render/render_input.h"

namespace velmora::render {

struct LintSettings {
  int display = 1;      // whose colours are checked
  bool strict = false;  // warnings count as problems too
};

// Writes the report of `in` (read from `path`) to `out`: status 1 when a
// line cannot be read (or, strict, when anything is reported), else 0.
int ReportLint(const std::string& path, const RenderInput& in, const LintSettings& settings,
               std::ostream& out);

}  // namespace velmora::render
