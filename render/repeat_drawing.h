#pragma once
// A slow record drawn again from the pixels it wrote: a rose only writes
// (every line in its colour, its start point in colour 2, nothing read
// back), so what it leaves does not depend on the screen under it. The
// second time a record holds the same rose on a screen of the same mode,
// viewport and window, it is drawn once on each of two copies of the
// screen, one all colour 0 and one all colour 1: a pixel that is not its
// background on either was written, with the colour the first shows (or
// the second, where the first shows its background). From then on that
// rose is those pixels, written again run by run as the screen's own
// pixels (two to a logical unit in the 640-wide display): what the drawing
// leaves, without the lines a large rose has.
//
// Only where no key can see the steps a drawing takes. Every record is
// drawn by its row told that nobody sees its steps (so that mirrors and
// doublings leave out the strips that must fail, and a rose the lines that
// change nothing).
#include <optional>
#include <vector>

#include "design/operation_log.h"
#include "history/replay.h"
#include "platform/screen.h"

namespace velmora::render {

class RepeatDrawing final : public StandInDrawing {
 public:
  bool Draw(const DrawTarget& target, const OpRecord& record) override;

 private:
  // A rose as drawn on a screen of one mapping.
  struct Drawn {
    OpRecord record;
    Screen::Mapping mapping;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  // Works out the pixels the rose writes; false when it cannot.
  bool remember(const DrawTarget& target, const Drawn& drawn);

  std::optional<Drawn> seen_;        // the last rose drawn the plain way
  std::optional<Drawn> remembered_;  // the rose `written_` holds
  std::vector<Screen::PixelRun> written_;
};

}  // namespace velmora::render
