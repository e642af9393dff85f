#pragma once
// A slow record drawn again from the pixels it wrote: a rose only writes
// (every line in its colour, its start point in colour 2, nothing read
// back), so what it leaves does not depend on the screen under it. The
// second time a record holds the same rose, it is drawn once on each of
// two copies of the screen, one all colour 0 and one all colour 1: a pixel
// that is not its background on either was written, with the colour the
// first shows (or the second, where the first shows its background). From
// then on that rose is those pixels, set one by one: what the drawing
// leaves, without the hundreds of thousands of lines a large rose has.
//
// Only for a screen whose logical units are its pixels (320 wide, the
// normal view), and only where no key can see the steps a drawing takes.
// Every other record is drawn by its row, told that no one sees its steps
// (so that mirrors and doublings leave out the strips that must fail).
#include <cstdint>
#include <optional>
#include <vector>

#include "design/operation_log.h"
#include "history/replay.h"

namespace velmora::render {

class RepeatDrawing final : public StandInDrawing {
 public:
  bool Draw(const DrawTarget& target, const OpRecord& record) override;

 private:
  // Works out the pixels the rose writes; false when it cannot.
  bool remember(const DrawTarget& target, const OpRecord& record);

  struct Written {
    int16_t x, y;
    uint8_t colour;
  };
  std::optional<OpRecord> seen_;        // the last rose drawn the plain way
  std::optional<OpRecord> remembered_;  // the rose `written_` holds
  std::vector<Written> written_;
};

}  // namespace velmora::render
