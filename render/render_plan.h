#pragma once
// Which renders a run of velmora-render makes and what each one writes. The
// picture, the hashes and a GIF at replay speed 1 all come from one render;
// a GIF at another speed needs a render of its own; the contact sheet
// renders in each display.
#include "render/render_options.h"

namespace velmora::render {

struct RenderPlan {
  bool picture = false;   // -o, or no other output asked for
  bool hashes = false;    // --hashes or --check
  bool gifAlong = false;  // the GIF made in the picture's render (--speed 1)
  bool gifOwn = false;    // the GIF made in a render of its own at --speed
  int gifWidth = 0;       // the GIF's size; 0: the screen's
  int gifHeight = 0;

  // Whether the render at speed 1 that the picture, the hashes or the GIF
  // along need is made.
  bool firstRender() const { return picture || hashes || gifAlong; }
  friend bool operator==(const RenderPlan&, const RenderPlan&) = default;
};

RenderPlan PlanRenders(const Options& options);

}  // namespace velmora::render
