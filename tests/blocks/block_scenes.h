#pragma once
// Scenes for the block tools' scenario tests: a picture given as records
// and drawn by a redraw at the start, the pointer moved in logical units,
// clicks and right-button drags, and screens compared below the top row.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "blocks/second_menu.h"
#include "tests/support/run_program.h"

namespace velmora::blocktest {

using support::ChooseSecondMenuItem;
using support::InLineTool;
using support::RunScript;
using support::Settle;

// The driver position of the logical point (x, y), and a moment there.
inline std::string MoveTo(int x, int y) {
  return "move " + std::to_string(2 * x) + " " + std::to_string(y) + "\nwait 10\n";
}

// A press and release of `button` at (x, y). The wait after it outlasts
// the longest corner tone (6 ticks), so the next command finds the tool
// polling again.
inline std::string Click(const std::string& button, int x, int y) {
  return MoveTo(x, y) + "press " + button + "\nwait 5\nrelease\nwait 400\n";
}

// The right button held along the points; one drag step or more at each.
inline std::string DragRight(const std::vector<std::pair<int, int>>& path) {
  std::string lines = MoveTo(path.front().first, path.front().second) + "press right\nwait 40\n";
  for (size_t i = 1; i < path.size(); ++i)
    lines += "move " + std::to_string(2 * path[i].first) + " " + std::to_string(path[i].second) +
             "\nwait 40\n";
  return lines + "release\nwait 200\n";
}

// Both buttons: the design redrawn from its log, then the line tool.
inline std::string RedrawByBothButtons() {
  return "press both\nwait 10\nrelease\nwait 3000\n";
}

// The scene's records in the log before the program starts; the script
// first draws them with a redraw.
inline std::function<void(Program&)> WithRecords(std::vector<OpRecord> records) {
  return [records = std::move(records)](Program& p) {
    for (const OpRecord& r : records) p.log.AppendAll(r);
  };
}

// The button speed answer given through the about screen, which ends in a
// redraw and the line tool.
inline std::string AnswerSpeed(int answer) {
  return ChooseSecondMenuItem(9) + "type " + std::to_string(answer) + "\nkey Enter\nwait 3000\n";
}

// The start of a scenario: display chosen, the scene drawn, the second
// menu's item chosen.
inline std::string StartIn(int display, int item) {
  return InLineTool(RedrawByBothButtons() + ChooseSecondMenuItem(item), display);
}

// The kinds of records first..recordCount, as "9 12 12".
inline std::string KindsFrom(const Program& p, int first) {
  std::string kinds;
  for (int i = first; i <= p.log.recordCount(); ++i)
    kinds += (kinds.empty() ? "" : " ") + std::to_string(p.log.kind(i));
  return kinds;
}

// Every pixel below the top text row (which the status line, the labels
// and the pauses write) as it is shown: x in logical units of one pixel in
// the 320-wide displays, two in the 640-wide one.
inline std::vector<int> Picture(const Screen& s) {
  std::vector<int> out;
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
  return out;
}

// The first pixel where two pictures differ, as "x,y", or "" when equal.
inline std::string FirstDifference(const Screen& a, const Screen& b) {
  if (a.width() != b.width()) return "widths differ";
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixel(x, y)) +
               " vs " + std::to_string(b.pixel(x, y));
  return "";
}

// The colour at logical (x, y): the pixel of its left half in the wide display
// (where the unit x starts, pixel 2 x; the point x itself maps to 2 x + 1 from
// x 160 on).
inline int At(const Screen& s, int x, int y) {
  return s.pixel(x * (s.width() / 320), y);
}

}  // namespace velmora::blocktest
