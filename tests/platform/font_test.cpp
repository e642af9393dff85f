#include "platform/font.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

bool Ink(const Glyph& g, int row, int column) {
  return ((g[row] >> (7 - column)) & 1) != 0;
}

bool Blank(const Glyph& g) {
  for (uint8_t bits : g)
    if (bits != 0) return false;
  return true;
}

int InkCount(const Glyph& g) {
  int n = 0;
  for (uint8_t bits : g) n += std::popcount(bits);
  return n;
}

// The pixels of one edge of a glyph as eight bits, the first pixel highest.
enum class Edge { Top, Bottom, Left, Right };
uint8_t EdgeBits(const Glyph& g, Edge edge) {
  switch (edge) {
    case Edge::Top:
      return g[0];
    case Edge::Bottom:
      return g[7];
    case Edge::Left:
    case Edge::Right: {
      const int column = edge == Edge::Left ? 0 : 7;
      uint8_t bits = 0;
      for (int row = 0; row < 8; ++row)
        bits = static_cast<uint8_t>((bits << 1) | (Ink(g, row, column) ? 1 : 0));
      return bits;
    }
  }
  return 0;
}

const std::vector<unsigned char> kCodePageGlyphs = {176, 177, 178, 186, 187, 188,
                                                    200, 201, 205, 219, 221, 222};

TEST(Font, PrintableAsciiHasInkExceptSpace) {
  EXPECT_TRUE(Blank(GlyphFor(' ')));
  for (int c = 33; c <= 126; ++c)
    EXPECT_FALSE(Blank(GlyphFor(static_cast<unsigned char>(c)))) << "character " << c;
}

TEST(Font, PrintableGlyphsAllDiffer) {
  std::set<Glyph> seen;
  for (int c = 32; c <= 126; ++c)
    EXPECT_TRUE(seen.insert(GlyphFor(static_cast<unsigned char>(c))).second)
        << "character " << c << " looks like an earlier one";
}

TEST(Font, CodesWithoutAGlyphAreBlank) {
  const std::set<unsigned char> drawn(kCodePageGlyphs.begin(), kCodePageGlyphs.end());
  for (int c = 0; c < 256; ++c) {
    if ((c >= 32 && c <= 126) || drawn.count(static_cast<unsigned char>(c)) != 0) continue;
    EXPECT_TRUE(Blank(GlyphFor(static_cast<unsigned char>(c)))) << "code " << c;
  }
  for (unsigned char c : kCodePageGlyphs) EXPECT_FALSE(Blank(GlyphFor(c))) << "code " << int{c};
}

// Capitals and digits stand on row 6 and leave row 7 free (the input mark
// lives there); only the descender letters reach into it.
TEST(Font, CapitalsLeaveTheBottomRowAndOnlyDescendersUseIt) {
  for (int c = 'A'; c <= 'Z'; ++c) {
    const Glyph& g = GlyphFor(static_cast<unsigned char>(c));
    EXPECT_NE(g[0], 0) << char(c) << " is seven rows high";
    EXPECT_NE(g[6], 0) << char(c) << " is seven rows high";
    EXPECT_EQ(g[7], 0) << char(c);
  }
  for (int c = '0'; c <= '9'; ++c) EXPECT_EQ(GlyphFor(static_cast<unsigned char>(c))[7], 0);
  const std::string descenders = "gjpqy";
  for (int c = 'a'; c <= 'z'; ++c) {
    const bool descends = descenders.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(GlyphFor(static_cast<unsigned char>(c))[7] != 0, descends) << char(c);
  }
}

// Which sides of each double-line piece the line leaves the cell by.
struct BoxPiece {
  unsigned char code;
  bool top, bottom, left, right;
};
constexpr BoxPiece kBoxPieces[] = {
    {186, true, true, false, false}, {205, false, false, true, true},
    {201, false, true, false, true}, {187, false, true, true, false},
    {200, true, false, false, true}, {188, true, false, true, false},
};

TEST(Font, BoxPiecesTouchOnlyTheSidesTheirLinesLeaveBy) {
  for (const BoxPiece& p : kBoxPieces) {
    const Glyph& g = GlyphFor(p.code);
    const std::pair<Edge, bool> sides[] = {
        {Edge::Top, p.top}, {Edge::Bottom, p.bottom}, {Edge::Left, p.left}, {Edge::Right, p.right}};
    for (const auto& [edge, out] : sides) {
      const uint8_t bits = EdgeBits(g, edge);
      if (!out) {
        EXPECT_EQ(bits, 0) << "code " << int{p.code} << " edge " << int(edge);
        continue;
      }
      // A double line: two single pixels with a gap between them.
      EXPECT_EQ(std::popcount(bits), 2) << "code " << int{p.code} << " edge " << int(edge);
      EXPECT_EQ(bits & (bits >> 1), 0) << "code " << int{p.code} << " edge " << int(edge);
    }
  }
}

// Every piece whose line leaves by the right joins every piece whose line
// comes in from the left at the same rows, and likewise top to bottom, so
// 205's two rows are 201's horizontal rows and 186's two columns are 201's
// vertical columns.
TEST(Font, BoxPiecesJoinEveryNeighbourSeamlessly) {
  for (const BoxPiece& a : kBoxPieces) {
    for (const BoxPiece& b : kBoxPieces) {
      if (a.right && b.left) {
        EXPECT_EQ(EdgeBits(GlyphFor(a.code), Edge::Right), EdgeBits(GlyphFor(b.code), Edge::Left))
            << int{a.code} << " then " << int{b.code} << " across";
      }
      if (a.bottom && b.top) {
        EXPECT_EQ(EdgeBits(GlyphFor(a.code), Edge::Bottom), EdgeBits(GlyphFor(b.code), Edge::Top))
            << int{a.code} << " above " << int{b.code};
      }
    }
  }
  // The straight pieces are the corner's lines carried on unchanged.
  const Glyph& horizontal = GlyphFor(205);
  const Glyph& vertical = GlyphFor(186);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(horizontal[i] != 0, Ink(GlyphFor(201), i, 7)) << "row " << i;
    EXPECT_EQ(EdgeBits(vertical, Edge::Top), vertical[i]) << "row " << i;
  }
}

TEST(Font, HalfBlocksSplitTheFullBlock) {
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(GlyphFor(221)[row], 0xF0) << "row " << row;
    EXPECT_EQ(GlyphFor(222)[row], 0x0F) << "row " << row;
    EXPECT_EQ(GlyphFor(219)[row], 0xFF) << "row " << row;
  }
}

TEST(Font, ShadesCoverAQuarterHalfAndThreeQuarters) {
  EXPECT_EQ(InkCount(GlyphFor(176)), 16);
  EXPECT_EQ(InkCount(GlyphFor(177)), 32);
  EXPECT_EQ(InkCount(GlyphFor(178)), 48);
  // The medium shade alternates pixels both ways, also across the cell
  // edges, so a run of cells is one even checkerboard.
  const Glyph& medium = GlyphFor(177);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      EXPECT_NE(Ink(medium, row, column), Ink(medium, row, (column + 1) % 8))
          << row << "," << column;
      EXPECT_NE(Ink(medium, row, column), Ink(medium, (row + 1) % 8, column))
          << row << "," << column;
    }
  }
}

}  // namespace
}  // namespace velmora
