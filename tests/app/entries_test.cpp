// The entries table and the rows that name entries: the two menus and the
// function keys.
#include "app/entries.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "blocks/second_menu.h"
#include "shell/first_menu.h"
#include "shell/function_keys.h"

namespace velmora {
namespace {

constexpr int kEntries = static_cast<int>(Entry::Quit) + 1;

int RowsOf(Entry entry) {
  int rows = 0;
  for (const EntryRow& row : EntryRows()) rows += row.entry == entry;
  return rows;
}

TEST(EntryRows, EveryEntryHasExactlyOneRowWithAFlow) {
  for (int i = 0; i < kEntries; ++i) {
    const Entry entry = static_cast<Entry>(i);
    EXPECT_EQ(RowsOf(entry), 1) << "entry " << i;
  }
  EXPECT_EQ(EntryRows().size(), static_cast<size_t>(kEntries));
  for (const EntryRow& row : EntryRows())
    EXPECT_NE(row.flow, nullptr) << static_cast<int>(row.entry);
}

TEST(MenuRows, FirstMenuNamesEntriesThatHaveRows) {
  std::set<std::string_view> labels;
  for (size_t i = 0; i < kFirstMenuRows.size(); ++i) {
    const MenuRow& row = kFirstMenuRows[i];
    SCOPED_TRACE(std::string(row.label));
    EXPECT_EQ(row.label.size(), 10u);
    EXPECT_TRUE(labels.insert(row.label).second) << "label twice";
    EXPECT_EQ(RowsOf(row.entry), 1);
    // Only the colour choice returns to the tool the menu was opened from.
    EXPECT_EQ(EntryReturns(row.entry), i == 6);
  }
}

TEST(MenuRows, SecondMenuNamesEntriesThatHaveRowsAndNoneReturns) {
  std::set<std::string_view> labels;
  for (const MenuRow& row : kSecondMenuRows) {
    SCOPED_TRACE(std::string(row.label));
    EXPECT_LE(row.label.size(), 10u);
    EXPECT_TRUE(labels.insert(row.label).second) << "label twice";
    EXPECT_EQ(RowsOf(row.entry), 1);
    EXPECT_FALSE(EntryReturns(row.entry));
  }
}

TEST(FunctionKeyRows, OneRowPerKeyNamingAnEntryThatHasARow) {
  std::map<int, Entry> keys;
  for (const FunctionKeyRow& row : kFunctionKeyRows) {
    SCOPED_TRACE(row.key);
    EXPECT_TRUE(keys.emplace(row.key, row.entry).second) << "key twice";
    EXPECT_EQ(RowsOf(row.entry), 1);
    // F5 (colour), F7 (dot grid) and F9 (screen colour) return to the flow
    // they interrupt; the others replace it.
    EXPECT_EQ(EntryReturns(row.entry), row.key == 5 || row.key == 7 || row.key == 9);
  }
  ASSERT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys.begin()->first, 1);
  EXPECT_EQ(keys.rbegin()->first, 10);
}

}  // namespace
}  // namespace velmora
