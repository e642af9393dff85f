#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/screen.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using support::CountingHook;
using support::Pixels;
using support::ProgramScreen;
using support::ScreenInMode;
using support::ThrowingHook;

constexpr int kCell = 8;

// The printable character whose glyph the cell shows in colour ink, or '\1'
// when the cell shows none of them.
char CellChar(const Screen& s, int row, int column, int ink) {
  Glyph shown{};
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      if (s.pixel((column - 1) * kCell + x, (row - 1) * kCell + y) == ink)
        shown[y] = static_cast<uint8_t>(shown[y] | (0x80 >> x));
  for (int c = 32; c <= 126; ++c)
    if (GlyphFor(static_cast<unsigned char>(c)) == shown) return static_cast<char>(c);
  return '\1';
}

std::string ReadText(const Screen& s, int row, int column, int length, int ink) {
  std::string text;
  for (int i = 0; i < length; ++i) text += CellChar(s, row, column + i, ink);
  return text;
}

// --- cells -----------------------------------------------------------------

struct CellCase {
  int mode;
  int foreground;  // passed to SetTextColour when not negative
  int background;
  int ink;    // colour the glyph pixels must have
  int paper;  // colour the rest of the cell must have
};

void PrintTo(const CellCase& c, std::ostream* os) {
  *os << "mode " << c.mode << " ink " << c.ink << " paper " << c.paper;
}

class TextCell : public ::testing::TestWithParam<CellCase> {};

// Over a screen painted in another colour, a character replaces its whole
// cell: glyph pixels in the text colour, the rest the paper colour, and not
// one pixel outside the cell.
TEST_P(TextCell, CharacterReplacesItsWholeCell) {
  const CellCase& c = GetParam();
  auto s = ScreenInMode(c.mode);
  if (c.foreground >= 0) {
    ASSERT_TRUE(s->SetTextColour(c.foreground, c.background));
  }
  if (c.mode != 0) {
    ASSERT_TRUE(s->SetLogicalWindow(0, 0, s->width() - 1, 199));
    ASSERT_TRUE(s->FillBox(0, 0, s->width() - 1, 199, 2));
  } else {
    ASSERT_TRUE(s->ClearScreen());
  }
  const std::vector<int> before = Pixels(*s);
  for (const int ch : {int{'A'}, int{'g'}, int{'#'}, 219}) {
    ASSERT_TRUE(s->MoveTextCursor(3, 5));
    const char text[] = {static_cast<char>(ch), '\0'};
    ASSERT_TRUE(s->PrintText(text, false));
    const Glyph& glyph = GlyphFor(static_cast<unsigned char>(ch));
    for (int y = 0; y < s->height(); ++y) {
      for (int x = 0; x < s->width(); ++x) {
        int expected = before[static_cast<size_t>(y) * s->width() + x];
        if (x >= 32 && x < 40 && y >= 16 && y < 24)
          expected = ((glyph[y - 16] >> (7 - (x - 32))) & 1) != 0 ? c.ink : c.paper;
        ASSERT_EQ(s->pixel(x, y), expected)
            << "mode " << c.mode << " char " << ch << " at " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, TextCell,
                         ::testing::Values(CellCase{1, -1, 0, 3, 0},  // CGA: colour 3
                                           CellCase{2, -1, 0, 1, 0},  // black and white
                                           CellCase{7, 12, 1, 12, 0},
                                           // Text mode: foreground on background.
                                           CellCase{0, 14, 1, 14, 1}));

struct PlaceCase {
  int mode;
  int row, column;
  int x, y;  // top-left pixel of the cell
};

// Cells are counted from 1 in physical pixels: 40 columns of 320 pixels in
// modes 1 and 7, 80 columns of 640 in mode 2.
TEST(TextCursor, CellsSitOnTheirPhysicalPixels) {
  const PlaceCase cases[] = {
      {1, 1, 1, 0, 0},    {1, 25, 40, 312, 192}, {7, 13, 21, 160, 96},
      {2, 1, 80, 632, 0}, {2, 25, 41, 320, 192}, {0, 25, 80, 632, 192},
  };
  for (const PlaceCase& c : cases) {
    auto s = ScreenInMode(c.mode);
    ASSERT_TRUE(s->MoveTextCursor(c.row, c.column));
    ASSERT_TRUE(s->PrintText("H", false));
    EXPECT_EQ(CellChar(*s, c.row, c.column, s->textColour()), 'H')
        << "mode " << c.mode << " row " << c.row << " column " << c.column;
    // H has ink on its left stroke at column 1 of every capital row.
    EXPECT_EQ(s->pixel(c.x + 1, c.y), s->textColour());
    EXPECT_EQ(s->pixel(c.x + 1, c.y + 6), s->textColour());
  }
}

// The status line is written over the whole top row even when a zoom has
// narrowed the viewport and the logical window.
TEST(TextCursor, TextIgnoresViewportAndLogicalWindow) {
  auto s = ScreenInMode(1);
  ASSERT_TRUE(s->SetViewport(100, 50, 200, 150));
  ASSERT_TRUE(s->SetLogicalWindow(10, 10, 20, 20));
  ASSERT_TRUE(s->MoveTextCursor(1, 1));
  ASSERT_TRUE(s->PrintText("Menu", false));
  EXPECT_EQ(ReadText(*s, 1, 1, 4, 3), "Menu");
}

TEST(TextCursor, MoveOutsideTheGridFailsAndKeepsTheCursor) {
  struct Case {
    int mode, row, column;
    bool ok;
  };
  const Case cases[] = {
      {1, 1, 1, true},   {1, 25, 40, true}, {1, 0, 1, false},   {1, 26, 1, false},
      {1, 1, 0, false},  {1, 1, 41, false}, {1, -3, -3, false}, {7, 1, 41, false},
      {2, 25, 80, true}, {2, 1, 81, false}, {0, 25, 80, true},  {0, 1, 81, false},
  };
  for (const Case& c : cases) {
    auto s = ScreenInMode(c.mode);
    ASSERT_TRUE(s->MoveTextCursor(7, 9));
    EXPECT_EQ(s->MoveTextCursor(c.row, c.column), c.ok)
        << "mode " << c.mode << " " << c.row << "," << c.column;
    EXPECT_EQ(s->cursorRow(), c.ok ? c.row : 7);
    EXPECT_EQ(s->cursorColumn(), c.ok ? c.column : 9);
  }
}

// --- numbers and fields ------------------------------------------------------

TEST(TextNumbers, BlankOrMinusThenDigitsThenBlank) {
  const std::pair<int, std::string> cases[] = {
      {5, " 5 "},       {-5, "-5 "},        {0, " 0 "},          {10, " 10 "},
      {99, " 99 "},     {-70, "-70 "},      {100, " 100 "},      {1009, " 1009 "},
      {2000, " 2000 "}, {32767, " 32767 "}, {-32768, "-32768 "}, {-2147483647 - 1, "-2147483648 "},
  };
  for (const auto& [value, text] : cases) {
    auto s = ScreenInMode(1);
    ASSERT_TRUE(s->MoveTextCursor(2, 3));
    ASSERT_TRUE(s->PrintNumber(value, false));
    const int length = static_cast<int>(text.size());
    EXPECT_EQ(ReadText(*s, 2, 3, length, 3), text) << value;
    EXPECT_EQ(s->cursorRow(), 2);
    EXPECT_EQ(s->cursorColumn(), 3 + length);
  }
}

TEST(TextNumbers, FormattedFieldsAreRightAligned) {
  struct Case {
    std::string format;
    std::vector<int> values;
    std::string text;
  };
  const Case cases[] = {
      // The status line of the pointer poll.
      {"Menu x=###y=###Memo####", {315, 196, 0}, "Menu x=315y=196Memo   0"},
      {"Menu x=###y=###Memo####", {4, 0, 2000}, "Menu x=  4y=  0Memo2000"},
      {"###", {-5}, " -5"},
      {"(##)", {7}, "( 7)"},
      // Too wide: the whole value after a '%', and the rest moves along.
      {"##|", {123}, "%123|"},
      {"#", {-5}, "%-5"},
      {"#,#", {10, 3}, "%10,3"},
      // A run without a value keeps its place as blanks; extra values are
      // not written.
      {"a##b###c", {1}, "a 1b   c"},
      {"x=#", {1, 2}, "x=1"},
      {"no fields", {9}, "no fields"},
  };
  for (const Case& c : cases) {
    auto s = ScreenInMode(7);
    ASSERT_TRUE(s->MoveTextCursor(4, 2));
    // initializer_list cannot be made from a vector; the cases have at most 3.
    const std::vector<int>& v = c.values;
    switch (v.size()) {
      case 0:
        ASSERT_TRUE(s->PrintFormatted(c.format, {}, false));
        break;
      case 1:
        ASSERT_TRUE(s->PrintFormatted(c.format, {v[0]}, false));
        break;
      case 2:
        ASSERT_TRUE(s->PrintFormatted(c.format, {v[0], v[1]}, false));
        break;
      default:
        ASSERT_TRUE(s->PrintFormatted(c.format, {v[0], v[1], v[2]}, false));
        break;
    }
    const int length = static_cast<int>(c.text.size());
    EXPECT_EQ(ReadText(*s, 4, 2, length, s->textColour()), c.text) << c.format;
    EXPECT_EQ(s->cursorColumn(), 2 + length) << c.format;
  }
}

TEST(TextNumbers, NewlineEndsTheFieldsAndTheNumber) {
  auto s = ScreenInMode(1);
  ASSERT_TRUE(s->PrintFormatted("Memo####", {12}, true));
  EXPECT_EQ(s->cursorRow(), 2);
  EXPECT_EQ(s->cursorColumn(), 1);
  ASSERT_TRUE(s->PrintNumber(-1, true));
  EXPECT_EQ(s->cursorRow(), 3);
  EXPECT_EQ(s->cursorColumn(), 1);
  EXPECT_EQ(ReadText(*s, 1, 1, 8, 3), "Memo  12");
  EXPECT_EQ(ReadText(*s, 2, 1, 3, 3), "-1 ");
}

// --- wrapping and scrolling -------------------------------------------------

TEST(TextFlow, NewlineAndEmptyText) {
  auto s = ScreenInMode(1);
  ASSERT_TRUE(s->MoveTextCursor(5, 10));
  ASSERT_TRUE(s->PrintText("Hi", false));
  EXPECT_EQ(s->cursorRow(), 5);
  EXPECT_EQ(s->cursorColumn(), 12);
  ASSERT_TRUE(s->PrintText("", false));
  EXPECT_EQ(s->cursorColumn(), 12);
  ASSERT_TRUE(s->PrintText("", true));
  EXPECT_EQ(s->cursorRow(), 6);
  EXPECT_EQ(s->cursorColumn(), 1);
  ASSERT_TRUE(s->PrintText("", true));
  EXPECT_EQ(s->cursorRow(), 7);
}

// Writing up to the last column leaves the cursor past it; only the next
// character goes to the next row, so a newline then moves one row only.
TEST(TextFlow, WrapsLazilyAtTheLastColumn) {
  for (const int mode : {1, 2}) {
    auto s = ScreenInMode(mode);
    const int last = s->textColumns();
    ASSERT_TRUE(s->MoveTextCursor(3, last - 2));
    ASSERT_TRUE(s->PrintText("ABC", false));
    EXPECT_EQ(s->cursorRow(), 3);
    EXPECT_EQ(s->cursorColumn(), last + 1);
    ASSERT_TRUE(s->PrintText("", true));
    EXPECT_EQ(s->cursorRow(), 4) << "mode " << mode;
    EXPECT_EQ(s->cursorColumn(), 1);

    ASSERT_TRUE(s->MoveTextCursor(10, last - 1));
    ASSERT_TRUE(s->PrintText("xyzw", false));
    EXPECT_EQ(ReadText(*s, 10, last - 1, 2, s->textColour()), "xy");
    EXPECT_EQ(ReadText(*s, 11, 1, 2, s->textColour()), "zw");
    EXPECT_EQ(s->cursorRow(), 11);
    EXPECT_EQ(s->cursorColumn(), 3);
  }
}

// The screen as it must look after one scroll: every pixel row moves up by
// a text row and the freed bottom row takes the paper colour.
std::vector<int> ScrolledReference(const std::vector<int>& before, int width, int paper) {
  std::vector<int> expected(before.size(), paper);
  for (int y = 0; y + kCell < Screen::kHeight; ++y)
    for (int x = 0; x < width; ++x)
      expected[static_cast<size_t>(y) * width + x] =
          before[static_cast<size_t>(y + kCell) * width + x];
  return expected;
}

void FillTextRows(Screen& s) {
  // A different character on every row so that any wrong shift shows.
  for (int row = 1; row <= Screen::kTextRows; ++row) {
    ASSERT_TRUE(s.MoveTextCursor(row, 1 + row % 5));
    const char text[] = {static_cast<char>('A' + row), static_cast<char>('a' + row), '\0'};
    ASSERT_TRUE(s.PrintText(text, false));
  }
}

TEST(TextFlow, NewlineOnTheLastRowScrollsUpOneTextRow) {
  auto s = ScreenInMode(1);
  ASSERT_TRUE(s->SetLogicalWindow(0, 0, 319, 199));
  ASSERT_TRUE(s->FillBox(0, 0, 319, 199, 2));  // the freed row must not keep this
  FillTextRows(*s);
  const std::vector<int> before = Pixels(*s);
  ASSERT_TRUE(s->MoveTextCursor(25, 7));
  ASSERT_TRUE(s->PrintText("", true));
  EXPECT_EQ(Pixels(*s), ScrolledReference(before, 320, 0));
  EXPECT_EQ(s->cursorRow(), 25);
  EXPECT_EQ(s->cursorColumn(), 1);
  EXPECT_EQ(ReadText(*s, 1, 1 + 2 % 5, 2, 3), "Cc");  // was row 2
}

TEST(TextFlow, WrapPastTheLastCellScrollsAndGoesOnInRow25) {
  auto s = ScreenInMode(2);
  FillTextRows(*s);
  ASSERT_TRUE(s->MoveTextCursor(25, 79));
  ASSERT_TRUE(s->PrintText("pq", false));
  const std::vector<int> before = Pixels(*s);
  ASSERT_TRUE(s->PrintText("rs", false));
  std::vector<int> expected = ScrolledReference(before, 640, 0);
  EXPECT_EQ(ReadText(*s, 24, 79, 2, 1), "pq");
  EXPECT_EQ(ReadText(*s, 25, 1, 3, 1), "rs ");
  EXPECT_EQ(s->cursorRow(), 25);
  EXPECT_EQ(s->cursorColumn(), 3);
  // Apart from the two new cells, the screen is the scrolled old one.
  for (int y = 0; y < 200; ++y)
    for (int x = 16; x < 640; ++x)
      ASSERT_EQ(s->pixel(x, y), expected[static_cast<size_t>(y) * 640 + x]) << x << "," << y;
}

TEST(TextFlow, TextModeScrollClearsToTheBackground) {
  auto s = ScreenInMode(0);
  ASSERT_TRUE(s->SetTextColour(4, 1));
  ASSERT_TRUE(s->ClearScreen());
  FillTextRows(*s);
  const std::vector<int> before = Pixels(*s);
  ASSERT_TRUE(s->MoveTextCursor(25, 80));
  ASSERT_TRUE(s->PrintText("", true));
  EXPECT_EQ(Pixels(*s), ScrolledReference(before, 640, 1));
}

// --- the input mark -----------------------------------------------------------

TEST(TextCursorMark, ExclusiveOrsTheBottomRowAndTwiceRestores) {
  for (const int mode : {0, 1, 2, 7}) {
    auto s = ScreenInMode(mode);
    if (mode != 0) {
      ASSERT_TRUE(s->SetLogicalWindow(0, 0, s->width() - 1, 199));
      ASSERT_TRUE(s->FillBox(0, 0, 40, 199, 1));
    }
    ASSERT_TRUE(s->MoveTextCursor(10, 3));
    ASSERT_TRUE(s->PrintText("g", false));  // its tail lies in the bottom row
    const std::vector<int> before = Pixels(*s);
    CountingHook hook;
    s->setStepHook(&hook);
    s->ToggleCursorMark();
    const int ink = s->textColour();
    const int bottom = 9 * kCell + 7;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < s->width(); ++x) {
        const int old = before[static_cast<size_t>(y) * s->width() + x];
        const bool inMark = y == bottom && x >= 3 * kCell && x < 4 * kCell;
        ASSERT_EQ(s->pixel(x, y), inMark ? (old ^ ink) : old)
            << "mode " << mode << " " << x << "," << y;
      }
    }
    s->ToggleCursorMark();
    EXPECT_EQ(Pixels(*s), before) << "mode " << mode;
    EXPECT_EQ(hook.steps, 0) << "the mark is no service step";
    s->setStepHook(nullptr);
  }
}

TEST(TextCursorMark, NothingWhenTheCursorIsPastTheLastColumn) {
  auto s = ScreenInMode(1);
  ASSERT_TRUE(s->MoveTextCursor(25, 40));
  ASSERT_TRUE(s->PrintText("W", false));
  const std::vector<int> before = Pixels(*s);
  s->ToggleCursorMark();
  EXPECT_EQ(Pixels(*s), before);
}

// --- step boundaries ---------------------------------------------------------

// Each text service is one step, taken before it changes anything: a handler
// that transfers the flow there leaves the screen and the cursor untouched.
TEST(TextSteps, EveryServiceStepsOnceBeforeItChangesAnything) {
  using Call = bool (*)(Screen&);
  const std::pair<const char*, Call> calls[] = {
      {"MoveTextCursor", [](Screen& s) { return s.MoveTextCursor(2, 2); }},
      {"MoveTextCursor outside", [](Screen& s) { return s.MoveTextCursor(99, 2); }},
      {"PrintText", [](Screen& s) { return s.PrintText("Ab", true); }},
      {"PrintText empty", [](Screen& s) { return s.PrintText("", true); }},
      {"PrintNumber", [](Screen& s) { return s.PrintNumber(-42, true); }},
      {"PrintFormatted",
       [](Screen& s) {
         return s.PrintFormatted("Menu x=###y=###Memo####", {1, 2, 3}, true);
       }},
  };
  for (const auto& [name, call] : calls) {
    auto s = ScreenInMode(1);
    ASSERT_TRUE(s->MoveTextCursor(25, 40));
    CountingHook counting;
    s->setStepHook(&counting);
    call(*s);
    EXPECT_EQ(counting.steps, 1) << name;

    ASSERT_TRUE(s->MoveTextCursor(25, 40));
    const std::vector<int> before = Pixels(*s);
    ThrowingHook throwing;
    s->setStepHook(&throwing);
    EXPECT_THROW(call(*s), ThrowingHook::Stop) << name;
    s->setStepHook(nullptr);
    EXPECT_EQ(Pixels(*s), before) << name;
    EXPECT_EQ(s->cursorRow(), 25) << name;
    EXPECT_EQ(s->cursorColumn(), 40) << name;
  }
}

}  // namespace
}  // namespace velmora
