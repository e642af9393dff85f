/*
 * Rebuilds the picture by drawing log records in ascending slot order. Display sets the speed and
 * hands over to Redraw, which runs RedrawRecords and then enters the line tool. The shorter
 * ReplayRecord overloads end in the four-argument one, which does the drawing.
 */
#include "history/replay.h"

#include "design/kinds.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/program.h"

namespace velmora {

namespace {

// A pause is ReplaySpeed + 1 pixel resets at its point; none for a negative
// speed. The block step's tone is the speaker's.
class ReplayPacing final : public Pacing {
 public:
  explicit ReplayPacing(Program& p) : p_(p) {}
  void Pause(int x, int y) override {
    if (p_.ReplaySpeed < 0) return;
    // Speed 0 still gives one reset; the sum is made in 64 bits.
    p_.PixelPause(x, y, int64_t{p_.ReplaySpeed} + 1, false);
  }
  void Tone(double frequencyHz, double ticks) override { p_.PlayTone(frequencyHz, ticks); }

 private:
  Program& p_;
};

}  // namespace

void ReplayRecord(Program& p, int slot) {
  OpRecord record;
  ReplayRecord(p, slot, record);
}

void ReplayRecord(Program& p, int slot, OpRecord& record) {
  ReplayRecord(p, slot, record, nullptr);
}

void ReplayRecord(Program& p, int slot, OpRecord& record, StandInDrawing* standIn) {
  p.screen.MoveTextCursor(1, layout::kRemainingCountColumn);
  // The last slot shows 0: of 5 records, slot 2 prints 3.
  p.screen.PrintNumber(p.log.recordCount() - slot, true);
  p.log.ReadRecord(slot, record);
  p.copyWorkingVariables(record);
  ReplayPacing pacing(p);
  const DrawTarget target = p.drawTarget(&pacing);
  if (standIn == nullptr) {
    ReplayDraw(target, record);
    return;
  }
  const KindRow& row = RowFor(record.kind);
  if (row.generalPause) target.Pause(kGeneralPauseX, kGeneralPauseY);
  if (!standIn->Draw(target, record)) row.draw(target, record);
}

void RedrawRecords(Program& p) {
  p.screen.ClearScreen();
  p.SetNormalView();
  const int total = p.log.recordCount();
  OpRecord record;
  for (int i = 1; i <= total; ++i) ReplayRecord(p, i, record);
}

void Redraw(Program& p) {
  RedrawRecords(p);
  p.enter(Entry::LineKey);
}

void Display(Program& p) {
  p.screen.MoveTextCursor(1, 1);
  // Set before Redraw, which does not return; the pacing reads the speed at each pause.
  p.ReplaySpeed = p.keyboard.InputNumber("How slow (1 to 100) ?");
  Redraw(p);
}

}  // namespace velmora
