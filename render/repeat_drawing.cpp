#include "render/repeat_drawing.h"

#include <cstdint>
#include <memory>

#include "design/kinds.h"

namespace velmora::render {

namespace {

// The runs of one row's pixels from `left` to `right` that a drawing wrote
// in one colour, found from the row drawn on two backgrounds: `a` on 0,
// `b` on 1. A pixel left as 0 on the first and 1 on the second was not
// written.
void AppendWrittenRuns(const uint8_t* a, const uint8_t* b, int left, int right, int y,
                       std::vector<Screen::PixelRun>& runs) {
  const auto unwritten = [&](int x) { return a[x] == 0 && b[x] == 1; };
  const auto colourAt = [&](int x) { return a[x] != 0 ? a[x] : b[x]; };
  for (int x = left; x <= right;) {
    if (unwritten(x)) {
      ++x;
      continue;
    }
    const uint8_t colour = colourAt(x);
    int end = x + 1;
    while (end <= right && !unwritten(end) && colourAt(end) == colour) ++end;
    runs.push_back(
        {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(end - x), colour});
    x = end;
  }
}

}  // namespace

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
  const auto width = static_cast<size_t>(first->width());
  for (int y = m.viewTop; y <= m.viewBottom; ++y) {
    const size_t row = static_cast<size_t>(y) * width;
    AppendWrittenRuns(first->pixels() + row, second->pixels() + row, m.viewLeft, m.viewRight, y,
                      written_);
  }
  remembered_ = drawn;
  return true;
}

}  // namespace velmora::render
