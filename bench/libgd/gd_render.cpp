// The yardstick for velmora-render --bench: libgd clearing a 320x200
// palette picture and drawing the same records with its own primitives
// (lines, rectangles, ellipses, fills to a border, tiled fills, strings),
// timed the same way: N times, the median and the minimum of one drawing.
//
//   bench_libgd N DISPLAY FILE.ANH
//
// The movie is read with the program's reader before the clock starts; only
// the drawing is timed. Block kinds, which libgd has no like of, are copies
// of rectangles. Run it on one core beside velmora-render --bench (see
// bench/compare_libgd.sh).
#include <gd.h>
#include <gdfonts.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/movie_file.h"

namespace {

using velmora::OpRecord;

struct Canvas {
  gdImagePtr image = nullptr;
  gdImagePtr block = nullptr;  // the last block taken
  int colours = 4;
};

int Colour(const Canvas& c, int value) {
  return std::clamp(value, 0, c.colours - 1);
}

// libgd fills only with a solid colour to a border (its tiled fill does not
// go to a border): a tile fill is the fill to the border in the colour of
// the tile's first byte.
int TileColour(const Canvas& c, const std::string& text) {
  const int first = text.empty() ? 1 : static_cast<unsigned char>(text[0]);
  return 1 + first % (c.colours - 1);
}

void DrawRose(const Canvas& c, const OpRecord& r) {
  const int radius = std::abs(r.p3);
  const int points = std::max(16, 8 * radius);
  const double k = std::max<int>(1, r.p5);
  int lastX = r.p1 + radius, lastY = r.p2;
  for (int i = 1; i <= points; ++i) {
    const double t = 2 * M_PI * i / points;
    const double rho = radius * std::cos(k * t);
    const int x = r.p1 + static_cast<int>(std::lround(rho * std::cos(t)));
    const int y = r.p2 + static_cast<int>(std::lround(rho * std::sin(t)));
    gdImageLine(c.image, lastX, lastY, x, y, Colour(c, r.p4));
    lastX = x;
    lastY = y;
  }
}

void Draw(Canvas& c, const OpRecord& r) {
  gdImagePtr im = c.image;
  switch (r.kind) {
    case 1:
      gdImageLine(im, r.p1, r.p2, r.p3, r.p4, Colour(c, r.p5));
      break;
    case 2: {
      const double aspect = r.p6 == 0 ? r.p5 : static_cast<double>(r.p5) / r.p6;
      int w = 2 * r.p3, h = static_cast<int>(2 * r.p3 * aspect);
      if (aspect > 1) {
        h = 2 * r.p3;
        w = static_cast<int>(2 * r.p3 / aspect);
      }
      gdImageEllipse(im, r.p1, r.p2, w, h, Colour(c, r.p4));
      break;
    }
    case 3:
      gdImageEllipse(im, r.p1, r.p2, 2 * r.p3, 2 * r.p3 * 5 / 6, Colour(c, r.p4));
      break;
    case 4:
      gdImageRectangle(im, std::min(r.p1, r.p3), std::min(r.p2, r.p4), std::max(r.p1, r.p3),
                       std::max(r.p2, r.p4), Colour(c, r.p5));
      break;
    case 5:
      gdImageFilledRectangle(im, std::min(r.p1, r.p3), std::min(r.p2, r.p4), std::max(r.p1, r.p3),
                             std::max(r.p2, r.p4), Colour(c, r.p5));
      break;
    case 6:
      gdImageString(im, gdFontGetSmall(), r.p3, r.p4,
                    reinterpret_cast<unsigned char*>(const_cast<char*>(r.text.c_str())), 3);
      break;
    case 7:
      gdImageFillToBorder(im, r.p1, r.p2, Colour(c, r.p5), Colour(c, r.p4));
      break;
    case 8:
      gdImageFillToBorder(im, r.p1, r.p2, Colour(c, r.p4), TileColour(c, r.text));
      break;
    case 9:
    case 10: {
      const int w = std::abs(r.p3 - r.p1) + 1, h = std::abs(r.p4 - r.p2) + 1;
      if (c.block != nullptr) gdImageDestroy(c.block);
      c.block = gdImageCreate(w, h);
      gdImagePaletteCopy(c.block, im);
      gdImageCopy(c.block, im, 0, 0, std::min(r.p1, r.p3), std::min(r.p2, r.p4), w, h);
      break;
    }
    case 11:
    case 12:
      if (c.block != nullptr) gdImageCopy(im, c.block, r.p3, r.p4, 0, 0, c.block->sx, c.block->sy);
      break;
    case 13:
      DrawRose(c, r);
      break;
    default:
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_libgd N DISPLAY FILE.ANH\n");
    return 2;
  }
  const int renders = std::max(1, std::atoi(argv[1]));
  const int display = std::atoi(argv[2]);
  const velmora::MovieReadResult movie = velmora::ReadMovieFile(argv[3]);
  Canvas c;
  c.colours = display == 3 ? 16 : display == 2 ? 2 : 4;
  c.image = gdImageCreate(display == 2 ? 640 : 320, 200);
  for (int i = 0; i < c.colours; ++i) gdImageColorAllocate(c.image, i * 16, i * 8, 255 - i * 16);
  std::vector<double> ms;
  for (int n = 0; n < renders; ++n) {
    const auto start = std::chrono::steady_clock::now();
    gdImageFilledRectangle(c.image, 0, 0, gdImageSX(c.image) - 1, 199, 0);
    for (const OpRecord& r : movie.records) Draw(c, r);
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  const double median =
      ms.size() % 2 == 1 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
  std::printf("%s: %d renders of %zu records: median %.3f ms, minimum %.3f ms, %.0f records/s\n",
              argv[3], renders, movie.records.size(), median, ms.front(),
              median > 0 ? movie.records.size() / (median / 1000.0) : 0.0);
  if (c.block != nullptr) gdImageDestroy(c.block);
  gdImageDestroy(c.image);
  return 0;
}
