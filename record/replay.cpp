/*
 * Rebuilds the picture by drawing the log's records in slot order: Redraw resets the screen and
 * hands each slot to ReplayRecord, which picks the drawing by kind. The order matters, because
 * captures leave their pixels in MainBlock or SecondBlock for later steps, stamps and shows to
 * put, while mirrors and doublings rework pixels already drawn and use the same blocks as scratch.
 */
#include "record/replay.h"

#include <cstdlib>

#include "platform/rounding.h"
#include "shell/program.h"
#include "tools/line_circle.h"
#include "tools/rose.h"

namespace velmora {

float EllipseAspect(int p5, int p6) {
  return static_cast<float>(p5) / static_cast<float>(p6 == 0 ? 1 : p6);
}

namespace {

// ReplaySpeed + 1 pixel resets at (x, y); none for a negative speed.
void Pause(Program& p, int x, int y) {
  if (p.ReplaySpeed < 0) return;
  p.PixelPause(x, y, int64_t{p.ReplaySpeed} + 1, false);
}

int HalfRounded(int distance) {
  return static_cast<int>(RoundHalfEven(distance / 2.0L));
}

// The column and row exchanges of a mirror record, as the mirror tools make them.
void MirrorColumns(Program& p, int p1, int p2, int p3, int p4) {
  Screen& s = p.screen;
  const int n = HalfRounded(std::abs(p3 - p1));
  // Both columns are read before either is written, so the exchange loses nothing. With p3 = 100
  // and p1 = 110, n is 5: 101 changes places with 109, 102 with 108, and so on to 105, which meets
  // itself. Columns 100 and 110 stay as they are.
  for (int k = 1; k <= n; ++k) {
    s.GetBlock(p3 + k, p4, p3 + k, p2, p.MainBlock);
    s.GetBlock(p1 - k, p4, p1 - k, p2, p.SecondBlock);
    s.PutBlock(p3 + k, p4, p.SecondBlock, PutAction::Overwrite);
    s.PutBlock(p1 - k, p4, p.MainBlock, PutAction::Overwrite);
  }
}

void MirrorRows(Program& p, int p1, int p2, int p3, int p4) {
  Screen& s = p.screen;
  const int n = HalfRounded(std::abs(p4 - p2));
  for (int k = 1; k <= n; ++k) {
    s.GetBlock(p3, p4 + k, p1, p4 + k, p.MainBlock);
    s.GetBlock(p3, p2 - k, p1, p2 - k, p.SecondBlock);
    s.PutBlock(p3, p4 + k, p.SecondBlock, PutAction::Overwrite);
    s.PutBlock(p3, p2 - k, p.MainBlock, PutAction::Overwrite);
  }
}

// The strip steps of a doubling record, as the doubling tools make them.
void DoubleColumns(Program& p, int p1, int p2, int p3, int p4) {
  Screen& s = p.screen;
  const int m = std::abs(p1 - p3);
  // Column p3 + k is put twice, side by side: with p3 = 100 and p1 = 110, column 101 goes to 102
  // and 103, and column 110 to 120 and 121. The copies start at row p2, not at p4 where the
  // capture began, and XOR mixes them with what is there.
  for (int k = 1; k <= m; ++k) {
    s.GetBlock(p3 + k, p4, p3 + k, p2, p.MainBlock);
    s.PutBlock(p3 + 2 * k, p2, p.MainBlock, PutAction::Xor);
    s.PutBlock(p3 + 2 * k + 1, p2, p.MainBlock, PutAction::Xor);
  }
  // The source box is blanked last, since the loop still reads its columns from the screen.
  s.FillBox(p1, p2, p3, p4, 0);
}

void DoubleRows(Program& p, int p1, int p2, int p3, int p4) {
  Screen& s = p.screen;
  const int m = std::abs(p2 - p4);
  // With p4 = 50 and p2 = 60, row 51 goes to rows 62 and 63, and row 60 to 80 and 81, so the
  // copies land below the rows still to be read.
  for (int k = 1; k <= m; ++k) {
    s.GetBlock(p3, p4 + k, p1, p4 + k, p.MainBlock);
    s.PutBlock(p3, p2 + 2 * k, p.MainBlock, PutAction::Xor);
    s.PutBlock(p3, p2 + 2 * k + 1, p.MainBlock, PutAction::Xor);
  }
  s.FillBox(p1, p2, p3, p4, 0);
}

}  // namespace

void ReplayRecord(Program& p, int slot) {
  Screen& s = p.screen;
  s.MoveTextCursor(1, 25);
  // Counts down the records still to come: of 10, slot 3 shows 7 and the last shows 0.
  s.PrintNumber(p.log.recordCount() - slot, true);

  const OpRecord r = p.log.record(slot);
  // These outlast the call: after Redraw the line tool starts with the last record's values, and a
  // record with an empty text empties CurrentTile too.
  p.AnchorX = r.p1;
  p.AnchorY = r.p2;
  p.PointerX = r.p3;
  p.regs.y = r.p4;
  p.CurrentTile = r.text;

  const OpKind kind = static_cast<OpKind>(r.kind);
  // There is no return here: control goes on to the switch, where a second XOR put at the same
  // place restores the pixels. The block is seen during the tone and the pauses between the two.
  if (kind == OpKind::BlockStep) {
    s.PutBlock(r.p3, r.p4, p.MainBlock, PutAction::Xor);
    p.PlayTone(600, 0.5);
    Pause(p, 3, 2);
  }
  // Lines leave before the common pause, so they replay without any delay of their own.
  if (kind == OpKind::Line) {
    s.DrawLine(r.p1, r.p2, r.p3, r.p4, r.p5);
    return;
  }
  Pause(p, 6, 5);
  switch (kind) {
    case OpKind::Ellipse:
      s.DrawCircle(r.p1, r.p2, r.p3, r.p4, EllipseAspect(r.p5, r.p6));
      break;
    case OpKind::Circle:
      s.DrawCircle(r.p1, r.p2, r.p3, r.p4);
      break;
    case OpKind::Box:
      s.DrawBox(r.p1, r.p2, r.p3, r.p4, r.p5);
      break;
    case OpKind::FilledBox:
      s.FillBox(r.p1, r.p2, r.p3, r.p4, r.p5);
      break;
    case OpKind::Letter: {
      // Pixels become text cells, ties going to the even number: p4 = 100 gives 12.5 and so row
      // 12. A cell width that is not positive counts as 8.
      const int row = static_cast<int>(RoundHalfEven(r.p4 / 8.0L));
      const int column = static_cast<int>(
          RoundHalfEven(static_cast<long double>(r.p3) /
                        (p.profile.textCellWidth > 0 ? p.profile.textCellWidth : 8)));
      s.MoveTextCursor(row, column);
      s.PrintText(r.text, false);
      break;
    }
    case OpKind::Paint:
      s.FloodFill(r.p1, r.p2, r.p4, r.p5);
      Pause(p, 3, 1);
      break;
    case OpKind::Tile:
      s.TileFill(r.p1, r.p2, r.text, r.p4);
      break;
    case OpKind::BlockCapture:
      s.GetBlock(r.p1, r.p2, r.p3, r.p4, p.MainBlock);
      break;
    // The XOR put of a fresh copy over its own pixels turns them to 0, so the block is lifted off
    // the screen and kept in MainBlock.
    case OpKind::BlockLift:
    case OpKind::FrameOneCapture:
      s.GetBlock(r.p1, r.p2, r.p3, r.p4, p.MainBlock);
      s.PutBlock(r.p3, r.p4, p.MainBlock, PutAction::Xor);
      break;
    case OpKind::BlockStep:  // the second put takes the block away again
    case OpKind::BlockStamp:
      // The stamp's tune is not a valid one and is not heard.
      s.PutBlock(r.p3, r.p4, p.MainBlock, PutAction::Xor);
      break;
    case OpKind::Rose:
      RoseRenderer(s, r.p1, r.p2, r.p3, r.p4, r.p5);
      break;
    case OpKind::FrameTwoCapture:
      s.GetBlock(r.p1, r.p2, r.p3, r.p4, p.SecondBlock);
      s.PutBlock(r.p3, r.p4, p.SecondBlock, PutAction::Xor);
      break;
    case OpKind::FrameOneShow:
      s.PutBlock(r.p3, r.p4, p.MainBlock, PutAction::Overwrite);
      Pause(p, 1, 1);
      break;
    case OpKind::FrameTwoShow:
      s.PutBlock(r.p3, r.p4, p.SecondBlock, PutAction::Overwrite);
      Pause(p, 2, 2);
      break;
    case OpKind::MirrorHorizontal:
      MirrorColumns(p, r.p1, r.p2, r.p3, r.p4);
      break;
    case OpKind::MirrorVertical:
      MirrorRows(p, r.p1, r.p2, r.p3, r.p4);
      break;
    case OpKind::DoubleHorizontal:
      DoubleColumns(p, r.p1, r.p2, r.p3, r.p4);
      break;
    case OpKind::DoubleVertical:
      DoubleRows(p, r.p1, r.p2, r.p3, r.p4);
      break;
    default:  // kinds 0, 14 and unknown kinds draw nothing
      break;
  }
}

void Redraw(Program& p) {
  Screen& s = p.screen;
  s.ClearScreen();
  s.SetViewport(0, 0, p.profile.maxX, 199);
  s.SetLogicalWindow(0, 0, 319, 199);
  const int total = p.log.recordCount();
  for (int i = 1; i <= total; ++i) ReplayRecord(p, i);
  // Does not return, so anything a redraw needs must be done above, and Display must set the speed
  // before it calls here.
  p.enter(Entry::LineKey);
}

void Display(Program& p) {
  p.screen.MoveTextCursor(1, 1);
  p.ReplaySpeed = p.keyboard.InputNumber("How slow (1 to 100) ?");
  Redraw(p);
}

}  // namespace velmora
