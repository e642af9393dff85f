/*
 * Decides from the options which renders are needed and what each writes.
 */
#include "render/render_plan.h"

#include "render/render_outputs.h"

namespace velmora::render {

RenderPlan PlanRenders(const Options& options) {
  RenderPlan plan;
  plan.picture = options.writesPicture();
  plan.hashes = options.hashes || options.check.has_value();
  plan.gifAlong = options.gif.has_value() && options.speed == 1;
  // With a GIF, exactly one of the two flags is set; without one, neither.
  plan.gifOwn = options.gif.has_value() && !plan.gifAlong;
  if (options.aspect) {
    plan.gifWidth = kAspectWidth;
    plan.gifHeight = kAspectHeight;
  }
  return plan;
}

}  // namespace velmora::render
