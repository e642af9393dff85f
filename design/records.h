#pragma once
// One maker per record kind, named for what the record holds, so that no
// writer is a row of bare numbers. Fields a kind's writer does not store
// are left 0 here; Append leaves them as the slot held them.
#include <cstdint>
#include <string>
#include <string_view>

#include "design/operation_log.h"

namespace velmora::records {

inline OpRecord Make(OpKind kind, int p1, int p2, int p3, int p4, int p5, int p6,
                     std::string_view text) {
  auto v = [](int x) { return static_cast<int16_t>(x); };
  return OpRecord{static_cast<int16_t>(kind), v(p1), v(p2), v(p3), v(p4), v(p5), v(p6),
                  std::string(text)};
}

// Kind 1: from (x1, y1) to (x2, y2).
inline OpRecord Line(int x1, int y1, int x2, int y2, int colour) {
  return Make(OpKind::Line, x1, y1, x2, y2, colour, 0, "");
}
// Kind 2: dy / dx is the aspect; dx is at least 1 from the tool.
inline OpRecord Ellipse(int cx, int cy, int radius, int colour, int dy, int dx) {
  return Make(OpKind::Ellipse, cx, cy, radius, colour, dy, dx, "A");
}
// Kind 3.
inline OpRecord Circle(int cx, int cy, int radius, int colour) {
  return Make(OpKind::Circle, cx, cy, radius, colour, 1, 0, "");
}
// Kinds 4 and 5: the anchor corner, then the pointer's.
inline OpRecord Box(int x1, int y1, int x2, int y2, int colour) {
  return Make(OpKind::Box, x1, y1, x2, y2, colour, 0, "");
}
inline OpRecord FilledBox(int x1, int y1, int x2, int y2, int colour) {
  return Make(OpKind::FilledBox, x1, y1, x2, y2, colour, 0, "");
}
// Kind 6: the anchor (not read), the pointer at the click, the ellipse
// tool's last dy and dx (not read), the typed text.
inline OpRecord Letter(int anchorX, int anchorY, int x, int y, int ellipseDy, int ellipseDx,
                       std::string_view text) {
  return Make(OpKind::Letter, anchorX, anchorY, x, y, ellipseDy, ellipseDx, text);
}
// Kind 7: the seed, the current colour (not read), the fill colour, the
// border colour.
inline OpRecord Paint(int x, int y, int currentColour, int fillColour, int border) {
  return Make(OpKind::Paint, x, y, currentColour, fillColour, border, 0, "1");
}
// Kind 8: the seed, the border colour and the tile string.
inline OpRecord Tile(int x, int y, int border, std::string_view tile) {
  return Make(OpKind::Tile, x, y, 1, border, 2, 0, tile);
}
// Kinds 9 and 10: the block between two corners, taken (and, for a move,
// put on itself at the second corner).
inline OpRecord BlockCapture(int x1, int y1, int x2, int y2) {
  return Make(OpKind::BlockCapture, x1, y1, x2, y2, 0, 0, "");
}
inline OpRecord BlockLift(int x1, int y1, int x2, int y2) {
  return Make(OpKind::BlockLift, x1, y1, x2, y2, 0, 0, "");
}
// Kinds 11 and 12: the block's top-left corner.
inline OpRecord BlockStep(int x, int y) {
  return Make(OpKind::BlockStep, 0, 0, x, y, 0, 0, "");
}
inline OpRecord BlockStamp(int x, int y) {
  return Make(OpKind::BlockStamp, 0, 0, x, y, 0, 0, "");
}
// Kind 13: the ellipse tool's last dx goes along, unread.
inline OpRecord Rose(int cx, int cy, int radius, int colour, int petals, int ellipseDx) {
  return Make(OpKind::Rose, cx, cy, radius, colour, petals, ellipseDx, "A");
}
// Kinds 15 and 16: a frame cut out between two corners.
inline OpRecord FrameCapture(int frame, int x1, int y1, int x2, int y2) {
  return Make(frame == 1 ? OpKind::FrameOneCapture : OpKind::FrameTwoCapture, x1, y1, x2, y2, 0, 0,
              "A");
}
// Kinds 17 and 18: a frame stamped at (x, y); the anchor goes along, unread.
inline OpRecord FrameShow(int frame, int anchorX, int anchorY, int x, int y) {
  return Make(frame == 1 ? OpKind::FrameOneShow : OpKind::FrameTwoShow, anchorX, anchorY, x, y, 0,
              0, "A");
}
// Kinds 19 and 20: the first corner, then the second.
inline OpRecord Mirror(bool vertical, int x1, int y1, int x2, int y2) {
  return Make(vertical ? OpKind::MirrorVertical : OpKind::MirrorHorizontal, x1, y1, x2, y2, 0, 0,
              "A");
}
// Kinds 21 and 22.
inline OpRecord Double(bool vertical, int x1, int y1, int x2, int y2) {
  return Make(vertical ? OpKind::DoubleVertical : OpKind::DoubleHorizontal, x1, y1, x2, y2, 0, 0,
              "A");
}

}  // namespace velmora::records
