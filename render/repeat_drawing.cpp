#include "render/repeat_drawing.h"

#include <cstdint>
#include <memory>

#include "design/kinds.h"

namespace velmora::render {

bool RepeatDrawing::Draw(const DrawTarget& target, const OpRecord& record) {
  DrawTarget unseen = target;
  unseen.stepsUnseen = true;
  if (record.kind != static_cast<int16_t>(OpKind::Rose)) {
    RowFor(record.kind).draw(unseen, record);
    return true;
  }
  const Drawn drawn{record, target.screen.mapping()};
  if (remembered_ != drawn) {
    if (seen_ != drawn || !remember(unseen, drawn)) {
      seen_ = drawn;
      RowFor(record.kind).draw(unseen, record);  // once the plain way
      return true;
    }
  }
  target.screen.WritePixelRuns(written_);
  return true;
}

bool RepeatDrawing::remember(const DrawTarget& target, const Drawn& drawn) {
  const Screen::Mapping& m = drawn.mapping;
  if (m.mode == 0) return false;  // the text mode draws no rose
  // The rose on two copies of the screen, each on a background of its own.
  auto first = std::make_unique<Screen>(target.screen);
  auto second = std::make_unique<Screen>(target.screen);
  first->setStepHook(nullptr);
  second->setStepHook(nullptr);
  first->ClearScreen();
  second->ClearScreen();
  std::vector<Screen::PixelRun> background;
  for (int y = m.viewTop; y <= m.viewBottom; ++y) {
    background.push_back({static_cast<int16_t>(m.viewLeft), static_cast<int16_t>(y),
                          static_cast<int16_t>(m.viewRight - m.viewLeft + 1), 1});
  }
  second->WritePixelRuns(background);
  Screen::PixelBox other;
  if (second->pixelsOtherThan(1, other)) return false;
  Block scratchMain(0), scratchSecond(0);
  for (Screen* screen : {first.get(), second.get()}) {
    RowFor(drawn.record.kind)
        .draw(DrawTarget{*screen, scratchMain, scratchSecond, target.textCellWidth, nullptr, true},
              drawn.record);
  }
  // Each row of the viewport, as runs of the pixels written in one colour.
  written_.clear();
  const int width = first->width();
  const uint8_t* a = first->pixels();
  const uint8_t* b = second->pixels();
  for (int y = m.viewTop; y <= m.viewBottom; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = m.viewLeft; x <= m.viewRight;) {
      const size_t at = row + static_cast<size_t>(x);
      if (a[at] == 0 && b[at] == 1) {
        ++x;
        continue;
      }
      const uint8_t colour = a[at] != 0 ? a[at] : b[at];
      int end = x + 1;
      for (; end <= m.viewRight; ++end) {
        const size_t e = row + static_cast<size_t>(end);
        if ((a[e] == 0 && b[e] == 1) || (a[e] != 0 ? a[e] : b[e]) != colour) break;
      }
      written_.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<int16_t>(end - x), colour});
      x = end;
    }
  }
  remembered_ = drawn;
  return true;
}

}  // namespace velmora::render
