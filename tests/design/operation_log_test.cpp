/*
 * Checks how the operation log keeps its record count apart from the contents of its slots.
 * Appends fill slots upwards from 1, while dropping records lowers the count and leaves the slots
 * as they were, so a later append can land on old data and a negative drop can raise the count
 * again. Many tests put the append's number in p1, so that a slot shows which append wrote it.
 */
#include "design/operation_log.h"

#include <gtest/gtest.h>

#include <vector>

#include "design/records.h"

namespace velmora {
namespace {

OpRecord WithP6(OpRecord record, int p6) {
  record.p6 = static_cast<int16_t>(p6);
  return record;
}

// A line record that carries a p6, which the line's writer does not store.
OpRecord Line(int x1, int y1, int x2, int y2) {
  // 77 is a marker: finding it in a slot means the whole record was copied, not just the fields of
  // a line.
  return WithP6(records::Line(x1, y1, x2, y2, 3), 77);
}

TEST(OperationLog, FirstAppendGoesToSlotOne) {
  OperationLog log;
  EXPECT_EQ(log.recordCount(), 0);
  ASSERT_TRUE(log.Append(Line(1, 2, 3, 4)));
  EXPECT_EQ(log.recordCount(), 1);
  EXPECT_EQ(log.record(1).p3, 3);
  EXPECT_EQ(log.record(0), OpRecord{});
}

TEST(OperationLog, AppendStoresOnlyTheFieldsOfItsKind) {
  OperationLog log;
  log.Append(records::Ellipse(160, 100, 40, 2, 5, 6));
  // Takes the count back to 0, so the next append reuses slot 1, where the ellipse's 6 still sits
  // in p6.
  log.DropLast(1);
  log.Append(Line(10, 20, 100, 150));
  // The line's writer leaves p6 alone: the ellipse's divisor is still there.
  EXPECT_EQ(log.record(1), WithP6(records::Line(10, 20, 100, 150, 3), 6));
  // The loader stores everything.
  log.DropLast(1);
  log.AppendAll(Line(10, 20, 100, 150));
  EXPECT_EQ(log.record(1).p6, 77);
}

TEST(OperationLog, PollClampKeepsTheFirst2000) {
  OperationLog log;
  for (int i = 1; i <= 2001; ++i) {
    log.Append(Line(i, 0, 0, 0));
    log.ClampToCapacity();  // the poll between operations
  }
  EXPECT_EQ(log.recordCount(), 2000);
  EXPECT_EQ(log.record(2000).p1, 2000);
  EXPECT_EQ(log.record(2001).p1, 2001);  // drawn, stored, not kept
}

TEST(OperationLog, AppendsWithoutAPollNeverPassSlot2001) {
  OperationLog log;
  for (int i = 1; i <= 2000; ++i) log.Append(Line(i, 0, 0, 0));
  // With 2000 records in and no clamp, one more still fits; from a count of 2001 both ways of
  // appending return false and change nothing.
  EXPECT_TRUE(log.Append(Line(2001, 0, 0, 0)));
  EXPECT_FALSE(log.Append(Line(2002, 0, 0, 0)));
  EXPECT_FALSE(log.AppendAll(Line(2003, 0, 0, 0)));
  EXPECT_EQ(log.recordCount(), 2001);
  EXPECT_EQ(log.record(2001).p1, 2001);
  EXPECT_EQ(log.record(2002), OpRecord{});  // no such slot
}

TEST(OperationLog, DropLastLeavesSlotsAndAPartialOverwrite) {
  OperationLog log;
  // Rose i holds i in all its fields, so a value left in slot 4 after the line overwrites it shows
  // as 4.
  for (int i = 1; i <= 5; ++i) log.Append(records::Rose(i, i, i, i, i, i));
  log.DropLast(2);
  EXPECT_EQ(log.recordCount(), 3);
  EXPECT_EQ(log.record(4).p1, 4);
  EXPECT_EQ(log.record(5).p1, 5);
  log.Append(Line(40, 41, 42, 43));
  EXPECT_EQ(log.record(4), WithP6(records::Line(40, 41, 42, 43, 3), 4));
  EXPECT_EQ(log.record(5).p1, 5);
}

TEST(OperationLog, DropLastStaysWithinZeroAndTheHighestCount) {
  struct Case {
    int count, n, expected;
  };
  // The last case fills 2001 slots without a clamp: dropping 0 still brings the count down to
  // 2000.
  for (const Case& c :
       {Case{10, 3, 7}, Case{10, 0, 10}, Case{10, -3, 10}, Case{10, 11, 0}, Case{0, 1, 0},
        Case{10, 32767, 0}, Case{10, -32768, 10}, Case{1999, -5, 1999}, Case{2001, 0, 2000}}) {
    OperationLog log;
    for (int i = 0; i < c.count; ++i) log.Append(Line(0, 0, 0, 0));
    log.DropLast(c.n);
    EXPECT_EQ(log.recordCount(), c.expected) << c.count << " - " << c.n;
  }
}

TEST(OperationLog, ClearLogZeroesKindsOfUsedSlotsOnly) {
  OperationLog log;
  for (int i = 1; i <= 12; ++i) log.Append(Line(i, 0, 0, 0));
  log.DropLast(2);
  log.ClearLog();
  EXPECT_EQ(log.recordCount(), 0);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(log.kind(i), 0);
    EXPECT_EQ(log.record(i).p1, i);  // other fields untouched
  }
  EXPECT_EQ(log.kind(11), 1);
  log.DropLast(-12);  // an undo of -12 brings back only what lay above
  EXPECT_EQ(log.kind(11), 1);
  EXPECT_EQ(log.kind(5), 0);
}

TEST(OperationLog, ANegativeUndoBringsBackOnlyWhatWasDropped) {
  const struct {
    const char* what;
    int appended;
    // 9999 is set apart: it clears the log instead of dropping that many.
    std::vector<int> steps;  // > 0 drops, < 0 brings back, 0 appends one
    int count;
  } cases[] = {
      {"all of an undo back", 10, {5, -5000}, 10},
      {"part of an undo back", 10, {5, -2}, 7},
      {"back over a new record", 10, {3, 0, -10}, 10},
      {"nothing dropped", 10, {-5}, 10},
      {"an empty log", 0, {-5000}, 0},
      {"after a clear", 10, {9999, -1}, 0},
      {"a full log", 2000, {-5}, 2000},
  };
  // In "back over a new record", dropping 3 from 10 leaves 7, the append makes 8, and -10 stops at
  // 10, the highest count reached, not 18.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OperationLog log;
    for (int i = 1; i <= c.appended; ++i) log.Append(Line(i, 0, 0, 0));
    for (const int step : c.steps) {
      if (step == 0) {
        log.Append(Line(99, 0, 0, 0));
      } else if (step == 9999) {
        log.ClearLog();
      } else {
        log.DropLast(step);
      }
    }
    EXPECT_EQ(log.recordCount(), c.count);
  }
}

}  // namespace
}  // namespace velmora
