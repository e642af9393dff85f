#include "render/repeat_drawing.h"

#include <memory>

#include "design/kinds.h"
#include "platform/screen.h"

namespace velmora::render {

namespace {

// Whether the screen's logical units are its pixels, so that a pixel is
// set by its own coordinates.
bool UnitsArePixels(const Screen& screen) {
  return screen.frame().width == 320 && screen.toPixelX(0) == 0 && screen.toPixelX(319) == 319 &&
         screen.toPixelY(0) == 0 && screen.toPixelY(199) == 199;
}

}  // namespace

bool RepeatDrawing::Draw(const DrawTarget& target, const OpRecord& record) {
  DrawTarget unseen = target;
  unseen.stepsUnseen = true;
  if (record.kind != static_cast<int16_t>(OpKind::Rose) || !UnitsArePixels(target.screen)) {
    RowFor(record.kind).draw(unseen, record);
    return true;
  }
  if (remembered_ != record) {
    if (seen_ != record || !remember(target, record)) {
      seen_ = record;
      RowFor(record.kind).draw(unseen, record);  // once the plain way
      return true;
    }
  }
  for (const Written& w : written_) target.screen.SetPixel(w.x, w.y, w.colour);
  return true;
}

bool RepeatDrawing::remember(const DrawTarget& target, const OpRecord& record) {
  // The rose on two copies of the screen, each on a background of its own.
  auto first = std::make_unique<Screen>(target.screen);
  auto second = std::make_unique<Screen>(target.screen);
  first->setStepHook(nullptr);
  second->setStepHook(nullptr);
  first->ClearScreen();
  second->ClearScreen();
  second->FillBox(0, 0, 319, 199, 1);
  if (second->pixel(0, 0) != 1 || second->pixel(319, 199) != 1) return false;
  Block scratchMain(0), scratchSecond(0);
  for (Screen* screen : {first.get(), second.get()}) {
    RowFor(record.kind)
        .draw(DrawTarget{*screen, scratchMain, scratchSecond, target.textCellWidth, nullptr},
              record);
  }
  written_.clear();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int a = first->pixel(x, y), b = second->pixel(x, y);
      if (a != 0 || b != 1) {
        written_.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y),
                            static_cast<uint8_t>(a != 0 ? a : b)});
      }
    }
  }
  remembered_ = record;
  return true;
}

}  // namespace velmora::render
