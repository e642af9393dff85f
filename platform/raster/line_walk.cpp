// The fast line walks: the same pixels as the Screen's plain Bresenham
// walk, with the visible stretch worked out first and then walked with no
// clipping per pixel, counting the minor steps by carries.
#include "platform/raster/line_walk.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/screen_limits.h"

namespace velmora::raster {

namespace {

// floor(2^32 / 2v) + 1 for v from 1: the multiplier that divides by 2v
// (see DrawPixelLine).
constexpr int64_t kReciprocals = 1024;
constexpr std::array<uint32_t, kReciprocals> kReciprocal = [] {
  std::array<uint32_t, kReciprocals> table{};
  for (int64_t v = 1; v < kReciprocals; ++v)
    table[static_cast<size_t>(v)] = static_cast<uint32_t>((int64_t{1} << 31) / v + 1);
  return table;
}();

// The walk for one direction and screen width, the steps known when the
// loop is compiled: pixel j is at + j Major + (minor steps so far) Minor.
template <int64_t Major, int64_t Minor, typename Low>
void WalkByCarry(uint8_t* at, Low low, Low add, int64_t count, uint8_t colour) {
  int64_t steps = 0;  // the minor steps so far
  int64_t j = 0;
  for (; j + 4 <= count; j += 4) {
    at[j * Major + steps * Minor] = colour;
    steps += __builtin_add_overflow(low, add, &low);
    at[(j + 1) * Major + steps * Minor] = colour;
    steps += __builtin_add_overflow(low, add, &low);
    at[(j + 2) * Major + steps * Minor] = colour;
    steps += __builtin_add_overflow(low, add, &low);
    at[(j + 3) * Major + steps * Minor] = colour;
    steps += __builtin_add_overflow(low, add, &low);
  }
  for (; j < count; ++j) {
    at[j * Major + steps * Minor] = colour;
    steps += __builtin_add_overflow(low, add, &low);
  }
}

template <int64_t Width, typename Low>
void WalkByCarryIn(uint8_t* at, Low low, Low add, int64_t count, bool xMajor, int64_t sn,
                   uint8_t colour) {
  if (xMajor) {
    if (sn > 0)
      WalkByCarry<1, Width>(at, low, add, count, colour);
    else
      WalkByCarry<1, -Width>(at, low, add, count, colour);
  } else {
    if (sn > 0)
      WalkByCarry<Width, 1>(at, low, add, count, colour);
    else
      WalkByCarry<Width, -1>(at, low, add, count, colour);
  }
}

// Bytes 0 to n - 1 of a little-endian 64-bit word.
constexpr uint64_t kLowBytes[9] = {0,           0xff,         0xffff,         0xffffff,
                                   0xffffffff,  0xffffffffff, 0xffffffffffff, 0xffffffffffffff,
                                   ~uint64_t{0}};

// The middle runs of an x-major line, `runs` of them from `at`, each q or
// q + 1 pixels with S <= q and q + 1 <= 2S: two stores of S bytes each,
// one from the run's start and one ending at its end, which meet or
// overlap. Nothing is read, so no run waits for the screen's bytes to
// arrive. The next run starts a row down and a run to the right, q + 1
// when adding `add` to `low` carries; its start less a row and S is where
// the last store of the run before goes.
template <size_t S>
uint8_t* MiddleRuns(uint8_t* at, int64_t rowStep, uint32_t low, uint32_t add, int64_t q,
                    int64_t runs, uint64_t fill) {
  auto p = reinterpret_cast<uintptr_t>(at);
  const uintptr_t step = static_cast<uintptr_t>(rowStep + q);
  const uintptr_t back = static_cast<uintptr_t>(-rowStep - static_cast<int64_t>(S));
  for (; runs > 0; --runs) {
    std::memcpy(reinterpret_cast<uint8_t*>(p), &fill, S);
    p += step + __builtin_add_overflow(low, add, &low);
    std::memcpy(reinterpret_cast<uint8_t*>(p + back), &fill, S);
  }
  return reinterpret_cast<uint8_t*>(p);
}

// The runs of an x-major line over `rows` rows, rowStep apart, from the
// run of `run` pixels at `at`; the last run ends `count` pixels to the
// right of `at`. Every run but the first and the last is q or q + 1
// pixels; those two are at most q + 1.
[[gnu::always_inline]] inline void WalkRuns(uint8_t* at, int64_t rowStep, uint32_t low,
                                            uint32_t add, int64_t run, int64_t q, int64_t rows,
                                            int64_t count, uint8_t colour) {
  const uint64_t fill = colour * 0x0101010101010101u;
  // A run of any length: up to eight pixels, one read, blend and write of
  // the eight bytes from its start, the bytes past it written back as they
  // were read; longer, eight bytes at a time, the last eight ending at the
  // run's end.
  const auto put = [fill](uint8_t* from, int64_t pixels) {
    if (pixels <= 8) {
      uint64_t word;
      std::memcpy(&word, from, 8);
      word ^= (word ^ fill) & kLowBytes[pixels];
      std::memcpy(from, &word, 8);
      return;
    }
    for (int64_t i = 0; i + 8 < pixels; i += 8) std::memcpy(from + i, &fill, 8);
    std::memcpy(from + pixels - 8, &fill, 8);
  };
  if (rows == 1) {
    put(at, count);
    return;
  }
  // One past the line's last pixel, in its last row.
  uint8_t* const end = at + count + (rows - 1) * rowStep;
  // The first run; the carry that sets the length of the second is left
  // to the middle runs, which take it as they step.
  put(at, run);
  at += rowStep + run;
  const int64_t middle = rows - 2;
  if (q == 1) {
    at = MiddleRuns<1>(at, rowStep, low, add, q, middle, fill);
  } else if (q < 4) {
    at = MiddleRuns<2>(at, rowStep, low, add, q, middle, fill);
  } else if (q < 8) {
    at = MiddleRuns<4>(at, rowStep, low, add, q, middle, fill);
  } else if (q < 16) {
    at = MiddleRuns<8>(at, rowStep, low, add, q, middle, fill);
  } else {
    for (int64_t left = middle; left > 0; --left) {
      run = q + __builtin_add_overflow(low, add, &low);
      put(at, run);
      at += rowStep + run;
    }
  }
  put(at, end - at);
}

// The runs of an x-major line (0 < dn < dm, dn below kReciprocals) from
// the pixel at `at` with the error `error`, over `rows` rows and `count`
// pixels. The row holds pixels while error + 2j dn < 2dm: with h = 2dm -
// error - 1 the first run is floor(h / 2dn) + 1 pixels. After a run h
// becomes 2dm - 2dn + (h mod 2dn), so with r = h mod 2dn each later run is
// floor((2dm + r) / 2dn) = q + floor((r + R) / 2dn) pixels, q and R the
// quotient and remainder of 2dm by 2dn, and r becomes (r + R) mod 2dn:
// the run grows by one exactly when c r plus c R carries, as in the walk
// of pixels. Every numerator divided here (h, 2dm, r plus up to dn times
// R) times 2dn must stay below 2^32.
[[gnu::always_inline]] inline void RunsFrom(uint8_t* at, int64_t rowStep, int64_t error, int64_t dm,
                                            int64_t dn, int64_t rows, int64_t count,
                                            uint8_t colour) {
  const uint32_t c = kReciprocal[dn];
  const int64_t twoDn = 2 * dn, twoDm = 2 * dm;
  const auto divide = [c](int64_t v) {
    return static_cast<int64_t>((static_cast<uint64_t>(v) * c) >> 32);
  };
  const int64_t h = twoDm - error - 1;
  const int64_t first = divide(h);
  const int64_t q = divide(twoDm);
  const auto r = static_cast<uint32_t>(h - first * twoDn);
  const auto rest = static_cast<uint32_t>(twoDm - q * twoDn);
  WalkRuns(at, rowStep, c * r, c * rest, first + 1, q, rows, count, colour);
}

// The walk of a line that is neither straight nor diagonal, pixel by
// pixel, in the canvas's width.
template <typename Low>
void WalkByCarryAcross(const Canvas& canvas, uint8_t* at, Low low, Low add, int64_t count,
                       bool xMajor, int64_t sn, uint8_t colour) {
  if (canvas.width == kScreenMaxWidth)
    WalkByCarryIn<kScreenMaxWidth>(at, low, add, count, xMajor, sn, colour);
  else
    WalkByCarryIn<kScreenMaxWidth / 2>(at, low, add, count, xMajor, sn, colour);
}

// The same row by row for an x-major line; false when that does not
// apply (nothing drawn).
bool WalkRunsAcross(const Canvas& canvas, uint8_t* at, int64_t row, int64_t rows, int64_t error,
                    int64_t count, int64_t dm, int64_t dn, int64_t sn, uint8_t colour) {
  // Each run reads and writes eight bytes from its start, in the rows
  // from row, sn apart: the buffer must hold them past the last.
  const int64_t lastRow = sn > 0 ? row + rows - 1 : row;
  if (dn >= kReciprocals || (lastRow + 1) * canvas.width + 8 > static_cast<int64_t>(canvas.bytes))
    return false;
  // Every numerator RunsFrom divides (h, 2dm, r plus up to dn times R)
  // times 2dn stays below 2^32.
  const int64_t twoDn = 2 * dn;
  if ((2 * dm + (dn + 1) * twoDn) * twoDn >= (int64_t{1} << 32)) return false;
  RunsFrom(at, sn * canvas.width, error, dm, dn, rows, count, colour);
  return true;
}

}  // namespace

void DrawPixelLine(const Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                   uint8_t colour) {
  // As the Screen's plain walk (platform/screen_line.cpp): the minor coordinate at offset k is n1 +
  // sn floor((2k dn + dm) / 2dm).
  const auto [xMajor, m1, m2, n1, dm, dn, sn, majorLow, majorHigh, minorLow, minorHigh] =
      AxesOf(x1, y1, x2, y2, canvas.viewLeft, canvas.viewTop, canvas.viewRight, canvas.viewBottom);

  const int64_t width = canvas.width;
  const int64_t majorStep = xMajor ? 1 : width;
  const int64_t minorStep = xMajor ? sn * width : sn;
  const int64_t twoDn = 2 * dn, twoDm = 2 * dm;
  const int64_t n2 = n1 + sn * dn;
  const bool wholly = m1 >= majorLow && m2 <= majorHigh && std::min(n1, n2) >= minorLow &&
                      std::max(n1, n2) <= minorHigh;

  // Offsets k along the major axis that are drawn, kFirst to kLast, and
  // the error (2k dn + dm) mod 2dm at kFirst; a line wholly in view is
  // drawn from end to end.
  int64_t kFirst = 0, kLast = dm;
  int64_t n = n1;
  int64_t error = dm;  // at offset 0, with no division
  if (!wholly) {
    // Offsets that lie in the viewport...
    kFirst = std::max(m1, majorLow) - m1;
    kLast = std::min(m2, majorHigh) - m1;
    // ... and whose minor step count f(k) = floor((2k dn + dm) / 2dm)
    // keeps the minor coordinate in it: lowSteps <= f(k) <= highSteps.
    const int64_t lowSteps = sn > 0 ? minorLow - n1 : n1 - minorHigh;
    const int64_t highSteps = sn > 0 ? minorHigh - n1 : n1 - minorLow;
    if (highSteps < 0) return;
    if (dn == 0) {
      if (lowSteps > 0) return;
    } else {
      // f(k) >= t from k = ceil(dm (2t - 1) / 2dn); f(k) <= u below
      // k = ceil(dm (2u + 1) / 2dn).
      const auto ceilDiv = [](int64_t a, int64_t b) {
        return a >= 0 ? (a + b - 1) / b : -(-a / b);
      };
      if (lowSteps > 0) kFirst = std::max(kFirst, ceilDiv(dm * (2 * lowSteps - 1), 2 * dn));
      // With the far end in view (highSteps >= dn) the bound is past dm.
      if (highSteps < dn) kLast = std::min(kLast, ceilDiv(dm * (2 * highSteps + 1), 2 * dn) - 1);
    }
    if (kFirst > kLast) return;
    if (dm > 0 && kFirst > 0) {
      const int64_t numerator = 2 * kFirst * dn + dm;
      n += sn * (numerator / (2 * dm));
      error = numerator % (2 * dm);
    }
  }
  const int64_t m = m1 + kFirst;
  uint8_t* at = canvas.pixels + (xMajor ? n * width + m : m * width + n);
  const int64_t count = kLast - kFirst + 1;
  if (dn == 0) {
    // Horizontal or vertical: no minor steps.
    if (xMajor)
      std::memset(at, colour, static_cast<size_t>(count));
    else
      WalkByCarryAcross(canvas, at, uint32_t{0}, uint32_t{0}, count, false, 1,
                        colour);  // never carries
    return;
  }
  if (dn == dm) {
    // The exact diagonal: f(k) = floor((2k dm + dm) / 2dm) = k.
    const int64_t step = majorStep + minorStep;
    for (int64_t j = 0; j < count; ++j) at[j * step] = colour;
    return;
  }
  const int64_t top = error + count * twoDn;  // the largest numerator of the walk
  // The walk counts minor steps by carries. After j more pixels they are
  // floor((error + 2j dn) / 2dm); with c = floor(2^B / 2dm) + 1 (B = 32
  // or 64 bits) that is the high part of c (error + 2j dn) while the
  // numerator times 2dm stays below 2^B. Kept as a sum, c error plus j
  // times c 2dn, the high part grows by the carry out of the low B bits,
  // and with dn < dm c 2dn is below 2^B, so a pixel takes a minor step
  // exactly when adding c 2dn to the low part carries. No compare waits on
  // the pixel before.
  // The rows of an x-major line: all dn + 1 when it is wholly in view, or
  // those from its first drawn pixel to its last, f(kLast) - f(kFirst) + 1.
  if (xMajor) {
    const int64_t rows = wholly ? dn + 1 : (error + (count - 1) * twoDn) / twoDm + 1;
    if (WalkRunsAcross(canvas, at, n, rows, error, count, dm, dn, sn, colour)) return;
  }
  if (dm < kReciprocals && top * twoDm < (int64_t{1} << 32)) {
    const uint32_t c = kReciprocal[dm];
    WalkByCarryAcross(canvas, at, c * static_cast<uint32_t>(error),
                      c * static_cast<uint32_t>(twoDn), count, xMajor, sn, colour);
    return;
  }
#if defined(__SIZEOF_INT128__)
  if (top < (int64_t{1} << 32)) {
    __extension__ using Wide = unsigned __int128;
    const uint64_t c = ~uint64_t{0} / static_cast<uint64_t>(twoDm) + 1;
    const auto low = static_cast<uint64_t>(Wide{c} * static_cast<uint64_t>(error));
    const auto add = static_cast<uint64_t>(Wide{c} * static_cast<uint64_t>(twoDn));
    WalkByCarryAcross(canvas, at, low, add, count, xMajor, sn, colour);
    return;
  }
#endif
  for (int64_t left = count; left > 0; --left) {
    *at = colour;
    error += twoDn;
    const bool minor = error >= twoDm;
    error -= minor ? twoDm : 0;
    at += majorStep + (minor ? minorStep : 0);
  }
}

bool DrawLineInView(const Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                    uint8_t colour) {
  // A line wholly in the viewport, the usual one, drawn as
  // DrawPixelLine would draw it from end to end (offsets 0 to dm, the
  // error dm at the start) with none of the clipping's work. In view, dm
  // is below 640 and dn below 200, so the reciprocals apply and every
  // product the walks rely on stays below 2^32.
  if (std::min(x1, x2) < canvas.viewLeft || std::max(x1, x2) > canvas.viewRight ||
      std::min(y1, y2) < canvas.viewTop || std::max(y1, y2) > canvas.viewBottom)
    return false;
  const int64_t width = canvas.width;
  if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int64_t dm = x2 - x1, dn = std::abs(y2 - y1), sn = y2 < y1 ? -1 : 1;
    uint8_t* const at = canvas.pixels + y1 * width + x1;
    if (dn == 0) {
      std::memset(at, colour, static_cast<size_t>(dm + 1));
      return true;
    }
    if (dn == dm) {
      const int64_t step = 1 + sn * width;
      for (int64_t j = 0; j <= dm; ++j) at[j * step] = colour;
      return true;
    }
    // The runs read eight bytes from their starts (see WalkRunsAcross).
    if ((std::max(y1, y2) + 1) * width + 8 > static_cast<int64_t>(canvas.bytes)) return false;
    RunsFrom(at, sn * width, dm, dm, dn, dn + 1, dm + 1, colour);  // the error dm at the start
    return true;
  }
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t dm = y2 - y1, dn = std::abs(x2 - x1), sn = x2 < x1 ? -1 : 1;
  uint8_t* const at = canvas.pixels + y1 * width + x1;
  // dn < dm here; dn = 0 is a vertical line, which never carries.
  const uint32_t c = kReciprocal[dm];
  const uint32_t low = c * static_cast<uint32_t>(dm), add = c * static_cast<uint32_t>(2 * dn);
  // The walks themselves, not WalkByCarryAcross: its dispatch costs a short
  // line more than the rest of the way here.
  const auto walk = [&](auto right, auto left) {
    if (sn > 0)
      right(at, low, add, dm + 1, colour);
    else
      left(at, low, add, dm + 1, colour);
  };
  if (width == kScreenMaxWidth)
    walk(WalkByCarry<kScreenMaxWidth, 1, uint32_t>, WalkByCarry<kScreenMaxWidth, -1, uint32_t>);
  else
    walk(WalkByCarry<kScreenMaxWidth / 2, 1, uint32_t>,
         WalkByCarry<kScreenMaxWidth / 2, -1, uint32_t>);
  return true;
}

}  // namespace velmora::raster
