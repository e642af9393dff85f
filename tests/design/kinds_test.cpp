// The table of kinds against what each kind's writer stores: a field the
// row does not store keeps the slot's earlier value, so a row that stores
// too much or too little changes the log, the replay and the movie file.
#include "design/kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

#include "design/records.h"
#include "tests/support/run_program.h"

namespace velmora {
namespace {

using Fields = std::array<bool, 6>;  // p1 .. p6
constexpr Fields kP1ToP5 = {true, true, true, true, true, false};
constexpr Fields kAll = {true, true, true, true, true, true};

// Which fields each kind's writer writes (the others it leaves alone): the
// line, circle, box, filled box, paint, tile and the copy and move kinds
// leave p6; every other kind writes all six.
const std::map<int, Fields>& Written() {
  static const std::map<int, Fields> written = {
      {1, kP1ToP5}, {2, kAll},    {3, kP1ToP5}, {4, kP1ToP5},  {5, kP1ToP5},  {6, kAll},
      {7, kP1ToP5}, {8, kP1ToP5}, {9, kP1ToP5}, {10, kP1ToP5}, {11, kP1ToP5}, {12, kP1ToP5},
      {13, kAll},   {15, kAll},   {16, kAll},   {17, kAll},    {18, kAll},    {19, kAll},
      {20, kAll},   {21, kAll},   {22, kAll},
  };
  return written;
}

// A slot's earlier record: every field set.
const OpRecord kOld = {
    .kind = 99, .p1 = 901, .p2 = 902, .p3 = 903, .p4 = 904, .p5 = 905, .p6 = 906, .text = "old"};

// What a slot that held kOld holds after `record` is appended over it.
OpRecord Over(const OpRecord& record) {
  const Fields& written = Written().at(record.kind);
  int16_t OpRecord::*const fields[] = {&OpRecord::p1, &OpRecord::p2, &OpRecord::p3,
                                       &OpRecord::p4, &OpRecord::p5, &OpRecord::p6};
  OpRecord slot = record;
  for (size_t i = 0; i < 6; ++i)
    if (!written[i]) slot.*fields[i] = kOld.*fields[i];
  return slot;
}

// A log whose first `slots` slots hold kOld, the count back at 0.
void OldSlots(OperationLog& log, int slots) {
  for (int i = 0; i < slots; ++i) log.AppendAll(kOld);
  log.DropLast(slots);
}

TEST(KindRows, StoreWhatEachMakerWrites) {
  struct Case {
    OpRecord record;
    int kind;
    const char* text;  // the writer's text
  };
  const Case cases[] = {
      {records::Line(11, 12, 13, 14, 15), 1, ""},
      {records::Ellipse(11, 12, 13, 14, 15, 16), 2, "A"},
      {records::Circle(11, 12, 13, 14), 3, ""},
      {records::Box(11, 12, 13, 14, 15), 4, ""},
      {records::FilledBox(11, 12, 13, 14, 15), 5, ""},
      {records::Letter(11, 12, 13, 14, 15, 16, "HI"), 6, "HI"},
      {records::Paint(11, 12, 13, 14, 15), 7, "1"},
      {records::Tile(11, 12, 14, "UU"), 8, "UU"},
      {records::BlockCapture(11, 12, 13, 14), 9, ""},
      {records::BlockLift(11, 12, 13, 14), 10, ""},
      {records::BlockStep(13, 14), 11, ""},
      {records::BlockStamp(13, 14), 12, ""},
      {records::Rose(11, 12, 13, 14, 15, 16), 13, "A"},
      {records::FrameCapture(1, 11, 12, 13, 14), 15, "A"},
      {records::FrameCapture(2, 11, 12, 13, 14), 16, "A"},
      {records::FrameShow(1, 11, 12, 13, 14), 17, "A"},
      {records::FrameShow(2, 11, 12, 13, 14), 18, "A"},
      {records::Mirror(false, 11, 12, 13, 14), 19, "A"},
      {records::Mirror(true, 11, 12, 13, 14), 20, "A"},
      {records::Double(false, 11, 12, 13, 14), 21, "A"},
      {records::Double(true, 11, 12, 13, 14), 22, "A"},
  };
  std::map<int, int> casesOfKind;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ++casesOfKind[c.kind];
    EXPECT_EQ(c.record.kind, c.kind);
    EXPECT_EQ(c.record.text, c.text);
    const KindRow& row = RowFor(static_cast<int16_t>(c.kind));
    EXPECT_EQ(row.kind, c.kind);
    EXPECT_EQ(row.stored, Written().at(c.kind));
    OperationLog log;
    OldSlots(log, 1);
    ASSERT_TRUE(log.Append(c.record));
    EXPECT_EQ(log.record(1), Over(c.record));
  }
  // Every row of the table has its maker here, once.
  for (const KindRow& row : KindRows()) EXPECT_EQ(casesOfKind[row.kind], 1) << row.name;
  EXPECT_EQ(casesOfKind.size(), KindRows().size());
}

TEST(KindRows, KindsNoToolWritesDrawNothing) {
  for (int16_t kind : {0, 14, 23, -1, 32767}) {
    const KindRow& row = RowFor(kind);
    EXPECT_EQ(row.kind, 0) << kind;
    EXPECT_FALSE(row.drawnWhileLoading) << kind;
    EXPECT_FALSE(row.drawnByZoom) << kind;
  }
}

// A press and release at logical (x, y), then time for the tool's tones
// and pause.
std::string Click(const std::string& button, int x, int y) {
  return "move " + std::to_string(2 * x) + " " + std::to_string(y) + "\nwait 10\npress " + button +
         "\nwait 5\nrelease\nwait 400\n";
}

// The right button held from (x1, y1) to (x2, y2): the copy and move drag.
std::string Drag(int x1, int y1, int x2, int y2) {
  return "move " + std::to_string(2 * x1) + " " + std::to_string(y1) +
         "\nwait 10\npress right\nwait 40\nmove " + std::to_string(2 * x2) + " " +
         std::to_string(y2) + "\nwait 40\nrelease\nwait 200\n";
}

// Every tool writes its records over slots that held another record: the
// fields its kind's writer writes hold the tool's values (never the old
// ones, which lie off the screen), the others keep the old values.
TEST(KindRows, ToolsLeaveTheFieldsTheyDoNotWrite) {
  using support::ChooseMenuItem;
  using support::ChooseSecondMenuItem;
  const std::string corners = Click("left", 100, 100) + Click("right", 150, 130);
  const std::string outline = "key F4\nwait 20\n" + Click("left", 60, 60) + Click("right", 90, 90);
  struct Case {
    const char* tool;
    std::string script;
    std::set<int> kinds;  // the kinds it writes here
  };
  const Case cases[] = {
      {"line", corners, {1}},
      {"circle", "key F2\nwait 20\n" + corners, {3}},
      {"filled box", "key F3\nwait 20\n" + corners, {5}},
      {"box", "key F4\nwait 20\n" + corners, {4}},
      {"ellipse", "key F8\nwait 20\n" + corners, {2}},
      {"rose", ChooseMenuItem(3) + corners + "type 3\nkey Enter\nwait 30\n", {13}},
      {"letter",
       ChooseMenuItem(9) + Click("left", 160, 100) + "type Hi\nwait 20\nkey Enter\nwait 20\n",
       {6}},
      {"paint",
       outline +
           "key F6\nwait 20\nmove 100 150\nwait 10\npress left\nwait 5\nrelease\n"
           "wait 300\n" +
           Click("left", 75, 75),
       {4, 7}},
      {"tiling",
       outline + ChooseMenuItem(8) +
           "move 220 150\nwait 10\npress left\nwait 5\n"
           "release\nwait 550\n" +
           Click("left", 75, 75),
       {4, 8}},
      {"horizontal mirror", ChooseSecondMenuItem(0) + corners, {19}},
      {"vertical mirror", ChooseSecondMenuItem(1) + corners, {20}},
      {"horizontal doubling", ChooseSecondMenuItem(2) + corners, {21}},
      {"vertical doubling", ChooseSecondMenuItem(3) + corners, {22}},
      {"copy", ChooseSecondMenuItem(4) + corners + Drag(100, 100, 120, 60), {9, 12}},
      {"move", ChooseSecondMenuItem(5) + corners + Drag(100, 100, 120, 60), {10, 11, 12}},
      {"animation",
       ChooseSecondMenuItem(6) + corners + Click("left", 30, 40) + Click("right", 20, 30) +
           Click("left", 200, 110) + Click("right", 250, 150),
       {15, 16, 17, 18}},
  };
  int16_t OpRecord::*const fields[] = {&OpRecord::p1, &OpRecord::p2, &OpRecord::p3,
                                       &OpRecord::p4, &OpRecord::p5, &OpRecord::p6};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    auto run = support::RunScript(support::InLineTool(c.script + support::Settle()),
                                  [](Program& p) { OldSlots(p.log, 100); });
    const OperationLog& log = run.p().log;
    std::set<int> kinds;
    for (int i = 1; i <= log.recordCount(); ++i) {
      const OpRecord r = log.record(i);
      kinds.insert(r.kind);
      ASSERT_TRUE(Written().contains(r.kind)) << "slot " << i << " kind " << r.kind;
      const Fields& written = Written().at(r.kind);
      for (size_t f = 0; f < 6; ++f)
        EXPECT_EQ(r.*fields[f] == kOld.*fields[f], !written[f])
            << "slot " << i << " kind " << r.kind << " p" << f + 1 << " = " << r.*fields[f];
    }
    EXPECT_EQ(kinds, c.kinds);
  }
}

}  // namespace
}  // namespace velmora
