// The table of kinds against what each kind's writer stores: a field the
// row does not store keeps the slot's earlier value, so a row that stores
// too much or too little changes the log, the replay and the movie file.
#include "record/kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "record/records.h"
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

// The tools that are built write their records over a slot's earlier one:
// their own values in the fields they write, the earlier ones elsewhere.
TEST(KindRows, ToolsLeaveTheFieldsTheyDoNotWrite) {
  // Left click at (100, 100), right click at (150, 130): 58 units apart.
  const std::string clicks =
      "move 200 100\nwait 10\npress left\nwait 3\nrelease\nwait 40\n"
      "move 300 130\nwait 10\npress right\nwait 3\nrelease\nwait 40\n";
  struct Case {
    const char* tool;
    std::string script;
    OpRecord written;  // the tool's last record
  };
  const Case cases[] = {
      {"line", clicks, records::Line(100, 100, 150, 130, 1)},
      {"circle", "key F2\nwait 20\n" + clicks, records::Circle(100, 100, 58, 1)},
      {"filled box", "key F3\nwait 20\n" + clicks, records::FilledBox(100, 100, 150, 130, 1)},
      {"box", "key F4\nwait 20\n" + clicks, records::Box(100, 100, 150, 130, 1)},
      {"ellipse", "key F8\nwait 20\n" + clicks, records::Ellipse(100, 100, 58, 1, 30, 50)},
      {"rose", support::ChooseMenuItem(3) + clicks + "type 3\nkey Enter\nwait 30\n",
       records::Rose(100, 100, 58, 1, 3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    auto run = support::RunScript(support::InLineTool(c.script + support::Settle()),
                                  [](Program& p) { OldSlots(p.log, 2); });
    const OperationLog& log = run.p().log;
    ASSERT_GE(log.recordCount(), 1);
    EXPECT_EQ(log.record(log.recordCount()), Over(c.written));
  }
}

}  // namespace
}  // namespace velmora
