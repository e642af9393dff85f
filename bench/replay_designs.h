#pragma once
// Seeded designs of 2000 records in five mixes, for the replay benchmarks:
// lines; shapes (boxes, filled boxes, circles, ellipses); fills (outlines
// with about 600 flood fills and 350 tile fills that often leak); a mixed
// design; roses.
#include <cstdint>
#include <random>
#include <string>

#include "design/operation_log.h"
#include "design/records.h"

namespace velmora::bench {

constexpr int kRecords = 2000;

enum Mix { Lines, Shapes, Fills, Mixed, Roses };

// How often a fill's border is the colour of the outline it is seeded in;
// the other fills leak out into the regions around.
constexpr double kOwnBorder = 0.75;

// A seeded source of the values a user's design holds: points anywhere on
// the logical screen, colours of the display.
class DesignSource {
 public:
  DesignSource(uint32_t seed, int topColour) : random_(seed), topColour_(topColour) {}

  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int x() { return between(0, 319); }
  int y() { return between(0, 199); }
  int colour() { return between(1, topColour_); }
  int otherColour(int colour) {
    if (topColour_ == 1) return colour;
    int c = colour;
    while (c == colour) c = this->colour();
    return c;
  }
  // A tile of one to eight pattern rows in one colour on the background,
  // as a user makes one, in the display's layout: four 2-bit pixels a byte
  // (mode 1), eight 1-bit pixels (mode 2), or four plane bytes a row
  // (mode 7).
  std::string tile(int mode) {
    const int rows = between(1, 8);
    const int c = colour();
    std::string t;
    for (int r = 0; r < rows; ++r) {
      const int mask = between(1, 255);
      if (mode == 7) {
        for (int plane = 0; plane < 4; ++plane)
          t.push_back(static_cast<char>((c >> plane) & 1 ? mask : 0));
      } else if (mode == 1) {
        int byte = 0;
        for (int k = 0; k < 4; ++k) byte |= ((mask >> k) & 1 ? c : 0) << (2 * k);
        t.push_back(static_cast<char>(byte));
      } else {
        t.push_back(static_cast<char>(mask));
      }
    }
    return t;
  }

 private:
  std::mt19937 random_;
  int topColour_;
};

inline OpRecord RandomLine(DesignSource& d) {
  return records::Line(d.x(), d.y(), d.x(), d.y(), d.colour());
}
// Boxes and filled boxes up to 100 by 60 units, circles and ellipses of
// radius 2 to 40: the shapes a design is made of.
inline OpRecord RandomBox(DesignSource& d, int colour) {
  const int x = d.x(), y = d.y();
  return records::Box(x, y, x + d.between(-100, 100), y + d.between(-60, 60), colour);
}
inline OpRecord RandomFilledBox(DesignSource& d) {
  const int x = d.x(), y = d.y();
  return records::FilledBox(x, y, x + d.between(-100, 100), y + d.between(-60, 60), d.colour());
}
inline OpRecord RandomCircle(DesignSource& d, int colour) {
  return records::Circle(d.x(), d.y(), d.between(2, 40), colour);
}
inline OpRecord RandomEllipse(DesignSource& d, int colour) {
  return records::Ellipse(d.x(), d.y(), d.between(2, 40), colour, d.between(1, 60),
                          d.between(1, 60));
}

// The fills mix: outlines, each often followed by a fill seeded at its
// middle, whose border colour is the outline's only about half the time,
// so that many fills leak out into the regions around.
inline void AppendFills(OperationLog& log, DesignSource& d, int mode) {
  int lastX = 160, lastY = 100, lastColour = 1;
  int floods = 0, tiles = 0;
  while (log.recordCount() < kRecords) {
    const int left = kRecords - log.recordCount();
    const bool wantFill = floods + tiles < 950 && (d.chance(0.475) || left <= 950 - floods - tiles);
    if (wantFill) {
      const int border = d.chance(kOwnBorder) ? lastColour : d.colour();
      if (floods < 600 && (tiles >= 350 || d.chance(600.0 / 950))) {
        log.Append(records::Paint(lastX, lastY, 1, d.colour(), border));
        ++floods;
      } else {
        log.Append(records::Tile(lastX, lastY, border, d.tile(mode)));
        ++tiles;
      }
      continue;
    }
    const int colour = d.colour();
    lastColour = colour;
    switch (d.between(0, 3)) {
      case 0:
        log.Append(RandomLine(d));
        lastX = d.x();
        lastY = d.y();
        break;
      case 1: {
        const OpRecord box = RandomBox(d, colour);
        log.Append(box);
        lastX = (box.p1 + box.p3) / 2;
        lastY = (box.p2 + box.p4) / 2;
        break;
      }
      case 2: {
        const OpRecord circle = RandomCircle(d, colour);
        log.Append(circle);
        lastX = circle.p1;
        lastY = circle.p2;
        break;
      }
      default: {
        const OpRecord ellipse = RandomEllipse(d, colour);
        log.Append(ellipse);
        lastX = ellipse.p1;
        lastY = ellipse.p2;
        break;
      }
    }
  }
}

// The mixed design: 38 % lines, 12 % ellipses, 12 % circles, 13 % boxes,
// 9 % filled boxes, 10 % flood fills and 7 % tile fills; a fill is seeded
// in the middle of the last outline, mostly with its colour as border.
inline void AppendMixed(OperationLog& log, DesignSource& d, int mode) {
  int lastX = 160, lastY = 100, lastColour = 1;
  const auto outline = [&](const OpRecord& r, int x, int y) {
    log.Append(r);
    lastX = x;
    lastY = y;
    lastColour = r.kind == static_cast<int16_t>(OpKind::Ellipse) ? r.p4 : r.p5;
  };
  while (log.recordCount() < kRecords) {
    const int pick = d.between(0, 99);
    if (pick < 38) {
      log.Append(RandomLine(d));
    } else if (pick < 50) {
      const OpRecord r = RandomEllipse(d, d.colour());
      outline(r, r.p1, r.p2);
    } else if (pick < 62) {
      const OpRecord r = RandomCircle(d, d.colour());
      outline(r, r.p1, r.p2);
    } else if (pick < 75) {
      const OpRecord r = RandomBox(d, d.colour());
      outline(r, (r.p1 + r.p3) / 2, (r.p2 + r.p4) / 2);
    } else if (pick < 84) {
      log.Append(RandomFilledBox(d));
    } else {
      const int border = d.chance(kOwnBorder) ? lastColour : d.colour();
      if (pick < 94) {
        log.Append(records::Paint(lastX, lastY, 1, d.colour(), border));
      } else {
        log.Append(records::Tile(lastX, lastY, border, d.tile(mode)));
      }
    }
  }
}

// 2000 records of a mix, the same for every run with the same seed.
inline void MakeDesign(OperationLog& log, Mix mix, int topColour, int mode, uint32_t seed = 1988) {
  log.ClearLog();
  DesignSource d(seed + static_cast<uint32_t>(mix), topColour);
  switch (mix) {
    case Lines:
      while (log.recordCount() < kRecords) log.Append(RandomLine(d));
      break;
    case Shapes:
      while (log.recordCount() < kRecords) {
        switch (d.between(0, 3)) {
          case 0:
            log.Append(RandomBox(d, d.colour()));
            break;
          case 1:
            log.Append(RandomFilledBox(d));
            break;
          case 2:
            log.Append(RandomCircle(d, d.colour()));
            break;
          default:
            log.Append(RandomEllipse(d, d.colour()));
            break;
        }
      }
      break;
    case Fills:
      AppendFills(log, d, mode);
      break;
    case Mixed:
      AppendMixed(log, d, mode);
      break;
    case Roses:
      while (log.recordCount() < kRecords)
        log.Append(records::Rose(d.between(60, 260), d.between(40, 160), d.between(10, 69),
                                 d.colour(), d.between(3, 12), 0));
      break;
  }
}

}  // namespace velmora::bench
