/*
 * Checks taking back operations by count, by function key and by starting a new design. The count
 * is tested by calling UndoMany directly on a fake host with the answer typed ahead; the others
 * run whole scripts. Each test reads the record count, and most also probe pixels or status text
 * to see that the screen follows the log.
 */
#include "history/undo.h"

#include <gtest/gtest.h>

#include "app/entries.h"
#include "design/records.h"
#include "shell/startup.h"
#include "tests/support/fake_host.h"
#include "tests/support/run_program.h"

namespace velmora {
namespace {

using support::ChooseDisplay;
using support::RunScript;
using support::Settle;
using support::TextAt;

// Box k, counted from 1, has its top left corner at (10k, 20), so that one pixel tells whether box
// k is drawn: box 7 at x = 70.
void Boxes(Program& p, int count) {
  for (int i = 0; i < count; ++i) p.log.Append(records::Box(10 + 10 * i, 20, 15 + 10 * i, 25, 3));
}

TEST(UndoMany, RemovesTheNumberTypedAndANegativeOneBringsThemBack) {
  support::FakeHost host;
  Program p(host, EntryRows());
  SetUpDisplay(p, 1);
  Boxes(p, 10);
  // The answer must be queued before the call, which reads it and then leaves by throwing Transfer
  // instead of returning.
  auto undo = [&](std::string_view typed) {
    host.type(typed);
    host.enter();
    EXPECT_THROW(UndoMany(p), Transfer);
  };
  undo("3");
  EXPECT_EQ(p.log.recordCount(), 7);
  EXPECT_EQ(p.ReplaySpeed, 1);
  EXPECT_EQ(p.screen.pixel(70, 20), 3);  // box 7 drawn
  EXPECT_EQ(p.screen.pixel(80, 20), 0);  // box 8 gone
  undo("-3");
  EXPECT_EQ(p.log.recordCount(), 10);
  EXPECT_EQ(p.screen.pixel(100, 20), 3);
  undo("0");
  EXPECT_EQ(p.log.recordCount(), 10);
  undo("25");  // more than there is: everything goes
  EXPECT_EQ(p.log.recordCount(), 0);
  // The log is empty here, yet all ten boxes return: undone records stay stored, and the count is
  // capped at the ten there were.
  undo("-32768");  // never above the count there was: no empty records
  EXPECT_EQ(p.log.recordCount(), 10);
  EXPECT_EQ(p.screen.pixel(100, 20), 3);
}

TEST(UndoOne, FunctionKeyTenDropsTheLastAndRedraws) {
  auto run = RunScript("move 320 150\n" + ChooseDisplay(1) + "key F10\nwait 100\n" + Settle(),
                       [](Program& p) { Boxes(p, 5); });
  Program& p = run.p();
  EXPECT_EQ(p.log.recordCount(), 4);
  EXPECT_EQ(TextAt(p.screen, 1, 16, 8), "Memo   4");
  EXPECT_EQ(p.screen.pixel(40, 20), 3);
  EXPECT_EQ(p.screen.pixel(50, 20), 0);
  EXPECT_EQ(TextAt(p.screen, 1, 33, 7), "line   ");
}

TEST(UndoOne, EmptyLogStaysEmpty) {
  auto run = RunScript("move 320 150\n" + ChooseDisplay(1) + "key F10\nwait 100\n");
  EXPECT_EQ(run.p().log.recordCount(), 0);
}

TEST(NewDesign, EmptiesTheLogAndTheNextOperationGoesToSlotOne) {
  auto run =
      RunScript("move 320 150\n" + ChooseDisplay(1) + support::ChooseMenuItem(11) +
                    "move 200 100\nwait 10\npress right\nwait 3\nrelease\nwait 400\n" + Settle(),
                [](Program& p) { Boxes(p, 25); });
  Program& p = run.p();
  EXPECT_EQ(p.log.recordCount(), 1);
  EXPECT_EQ(p.log.kind(1), 1);  // the new line
  // The old boxes' slots are blank too, not merely beyond the count.
  for (int i = 2; i <= 25; ++i) ASSERT_EQ(p.log.kind(i), 0);
  EXPECT_EQ(TextAt(p.screen, 1, 16, 8), "Memo   1");
}

}  // namespace
}  // namespace velmora
