#include "host_support/gif_scaled_images.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace velmora {

namespace {

Rgb Unpack(uint32_t c) {
  return Rgb{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
}

uint32_t Pack(const Rgb& c) {
  return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

// Of the colours of a table, the first nearest to `colour`.
uint8_t Nearest(const std::vector<Rgb>& table, uint32_t colour) {
  const Rgb c = Unpack(colour);
  size_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < table.size(); ++i) {
    const Rgb& t = table[i];
    const int64_t dr = c.r - t.r, dg = c.g - t.g, db = c.b - t.b;
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

// Most frequent first; of two as frequent, the smaller colour.
bool MoreFrequent(const std::pair<uint32_t, uint32_t>& a, const std::pair<uint32_t, uint32_t>& b) {
  return a.second != b.second ? a.second > b.second : a.first < b.first;
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width);
  const int y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool SameColours(const Frame& a, const Frame& b) {
  return a.paletteSize == b.paletteSize && a.palette == b.palette;
}

uint64_t Word(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The columns from c on (before `end`) where both rows hold what they hold
// at c.
int SameRun(const uint8_t* a, const uint8_t* b, int c, int end) {
  int n = c + 1;
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t allA = 0x0101010101010101ULL * a[c], allB = 0x0101010101010101ULL * b[c];
    while (end - n >= 8) {
      const uint64_t differ = (Word(a + n) ^ allA) | (Word(b + n) ^ allB);
      if (differ != 0) return n - c + std::countr_zero(differ) / 8;
      n += 8;
    }
  }
  while (n < end && a[n] == a[c] && b[n] == b[c]) ++n;
  return n - c;
}

// The columns from c on (before `end`) where the rows a and b hold what
// shownA and shownB hold (`same`), or where they do not.
int MatchRun(const uint8_t* a, const uint8_t* shownA, const uint8_t* b, const uint8_t* shownB,
             int c, int end, bool same) {
  int n = c;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kLow = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    while (end - n >= 8) {
      const uint64_t differ = (Word(a + n) ^ Word(shownA + n)) | (Word(b + n) ^ Word(shownB + n));
      // The bytes that end the run: a differing one, or an equal one.
      const uint64_t stop = same ? differ : (differ - kLow) & ~differ & kHigh;
      if (stop != 0) return n - c + std::countr_zero(stop) / 8;
      n += 8;
    }
  }
  while (n < end && ((a[n] == shownA[n] && b[n] == shownB[n]) == same)) ++n;
  return n - c;
}

// An output pixel's key: its row's weight (`high`) and its two screen
// pixels.
uint16_t KeyAt(const uint8_t* a, const uint8_t* b, int c, uint32_t high) {
  return static_cast<uint16_t>(high | ((a[c] & 15u) << 4) | (b[c] & 15u));
}

// Each run of one colour along the rows of `rect` of a picture `width`
// pixels wide, row by row: visit(colour, length).
template <typename Visit>
void ForEachRun(const uint32_t* picture, int width, PixelRect rect, Visit&& visit) {
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const uint32_t* row = picture + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = rect.x; x < rect.x + rect.width;) {
      const uint32_t colour = row[x];
      int run = 1;
      while (x + run < rect.x + rect.width && row[x + run] == colour) ++run;
      visit(colour, run);
      x += run;
    }
  }
}

}  // namespace

void GifScaledImages::put(uint8_t pixel, uint32_t length, GifLzwEncoder& lzw) {
  if (length == 0) return;
  if (first_ < 0) first_ = pixel;
  lzw.add(pixel, length);
}

int GifTableBits(size_t count) {
  int bits = 1;
  while ((size_t{1} << bits) < count && bits < 8) ++bits;
  return bits;
}

void GifScaledImages::configure(int width, int height, int outWidth, int outHeight) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  outWidth_ = std::max(outWidth, 1);
  outHeight_ = std::max(outHeight, 1);
  scaler_.configure(width_, height_, outWidth_, outHeight_, ScaleMode::Sharp);

  repeat_ = outWidth_ % width_ == 0 ? outWidth_ / width_ : 0;
  const std::vector<AspectScaler::Tap>& columns = scaler_.columnTaps();
  for (int x = 0; x < outWidth_ && repeat_ > 0; ++x) {
    const AspectScaler::Tap& tap = columns[static_cast<size_t>(x)];
    if (tap.w != 0 || tap.a != x / repeat_) repeat_ = 0;
  }
  if (repeat_ == 0) {
    picture_.assign(static_cast<size_t>(outWidth_) * outHeight_, 0);
    return;
  }
  weightKey_.assign(257, 0);
  weights_.assign(1, 0);
  for (const AspectScaler::Tap& tap : scaler_.rowTaps()) {
    if (tap.w != 0 && weightKey_[static_cast<size_t>(tap.w)] == 0) {
      weightKey_[static_cast<size_t>(tap.w)] = static_cast<int>(weights_.size());
      weights_.push_back(tap.w);
    }
  }
  counts_.assign(weights_.size() * 256, 0);
  keyIndex_.assign(counts_.size(), 0);
  rowChanged_.assign(static_cast<size_t>(height_), false);
  // The output rows in kinds: rows alike one after the other.
  kinds_.clear();
  kindOfRow_.assign(static_cast<size_t>(outHeight_), 0);
  const std::vector<AspectScaler::Tap>& taps = scaler_.rowTaps();
  for (int y = 0; y < outHeight_; ++y) {
    AspectScaler::Tap tap = taps[static_cast<size_t>(y)];
    if (tap.w == 0) tap.b = tap.a;  // the row above shown alone
    const bool same = !kinds_.empty() && kinds_.back().tap.a == tap.a &&
                      kinds_.back().tap.b == tap.b && kinds_.back().tap.w == tap.w;
    if (same) {
      ++kinds_.back().rows;
    } else {
      kinds_.push_back({tap, y, 1, {}, 0, 0, -1, -1});
    }
    kindOfRow_[static_cast<size_t>(y)] = kinds_.size() - 1;
  }
}

uint32_t GifScaledImages::columns(int c, int n) const {
  const int k = repeat_;
  return static_cast<uint32_t>(std::min((c + n) * k, area_.x + area_.width) -
                               std::max(c * k, area_.x));
}

uint32_t GifScaledImages::rowsIn(const RowKind& kind) const {
  return static_cast<uint32_t>(std::min(kind.firstRow + kind.rows, area_.y + area_.height) -
                               std::max(kind.firstRow, area_.y));
}

void GifInexactPart::after(const GifImageStep& step) {
  if (!step.tracked || step.area.empty()) return;
  if (!step.exact) {
    rect_ = Union(rect_, step.area);
  } else if (!rect_.empty() && Inside(rect_, step.area)) {
    rect_ = {};  // every pixel there written in its own colour
  }
}

bool GifScaledImages::exactIn(const std::array<Rgb, 16>& palette) const {
  if (repeat_ == 0) return true;  // (the inexact part is not kept there)
  // Every colour a key can stand for, weights_ holding 0.
  std::vector<uint32_t> all;
  all.reserve(weights_.size() * 256);
  for (const int w : weights_) {
    for (const Rgb& a : palette) {
      for (const Rgb& b : palette) {
        all.push_back(w == 0 ? Pack(a) : BlendRgb(Pack(a), Pack(b), static_cast<uint32_t>(w)));
      }
    }
  }
  std::sort(all.begin(), all.end());
  return std::unique(all.begin(), all.end()) - all.begin() <= 256;
}

void GifScaledImages::colours(const GifScreen& frame, const GifScreen* shown, PixelRect changed,
                              GifImage& out) {
  out.colours.clear();
  out.transparent = -1;
  step_ = {};
  leave_ = false;
  if (repeat_ > 0) {
    keyColours(frame, shown, changed, out);
    if (leave_) out.transparent = static_cast<int>(out.colours.size());
  } else {
    everyPixel(frame.frame, changed, out);
  }
}

void GifScaledImages::everyPixel(const Frame& frame, PixelRect changed, GifImage& out) {
  const PixelRect rect = scaler_.scale(frame, changed, picture_.data(), outWidth_);
  out.rect = rect;
  area_ = rect;
  // The colours of the rectangle, most frequent first; at most 256 kept.
  // Counted a run of one colour at a time: most of a picture is runs.
  std::unordered_map<uint32_t, uint32_t> counts;
  ForEachRun(picture_.data(), outWidth_, rect,
             [&](uint32_t colour, int run) { counts[colour] += static_cast<uint32_t>(run); });
  colourCounts_.assign(counts.begin(), counts.end());
  std::sort(colourCounts_.begin(), colourCounts_.end(), MoreFrequent);
  if (colourCounts_.size() > 256) colourCounts_.resize(256);
  index_.clear();
  for (const auto& entry : colourCounts_) {
    index_[entry.first] = static_cast<uint8_t>(out.colours.size());
    out.colours.push_back(Unpack(entry.first));
  }
}

void GifScaledImages::keyColours(const GifScreen& frame, const GifScreen* shown, PixelRect changed,
                                 GifImage& out) {
  const PixelRect area = scaler_.affected(changed);
  area_ = area;
  out.rect = area;
  if (area.empty()) return;
  // The screen rows that differ from those shown.
  std::fill(rowChanged_.begin(), rowChanged_.end(), false);
  for (int y = std::max(changed.y, 0); y < std::min(changed.y + changed.height, height_); ++y) {
    rowChanged_[static_cast<size_t>(y)] =
        shown == nullptr || frame.rowVersions[y] != shown->rowVersions[y];
  }

  const int k = repeat_;
  // The screen columns shown, and how many output columns of the area
  // each one is (the area may start or end inside one).
  const int x0 = area.x, x1 = area.x + area.width;
  const int c0 = x0 / k, c1 = (x1 + k - 1) / k;
  const int y0 = area.y, y1 = area.y + area.height;
  firstKind_ = kindOfRow_[static_cast<size_t>(y0)];
  endKind_ = kindOfRow_[static_cast<size_t>(y1 - 1)] + 1;

  // Each kind of row as runs of keys, made again only where its screen
  // rows or the area's columns changed; the colours counted from them.
  std::fill(counts_.begin(), counts_.end(), 0);
  for (size_t i = firstKind_; i < endKind_; ++i) {
    RowKind& kind = kinds_[i];
    const uint32_t versionA = frame.rowVersions[kind.tap.a];
    const uint32_t versionB = frame.rowVersions[kind.tap.b];
    if (kind.x0 != x0 || kind.x1 != x1 || kind.versionA != versionA || kind.versionB != versionB) {
      kind.x0 = x0;
      kind.x1 = x1;
      kind.versionA = versionA;
      kind.versionB = versionB;
      kind.keys.clear();
      const uint8_t* a = row(frame.frame, kind.tap.a);
      const uint8_t* b = row(frame.frame, kind.tap.b);
      const uint32_t high = static_cast<uint32_t>(weightKey_[static_cast<size_t>(kind.tap.w)]) << 8;
      for (int c = c0; c < c1;) {
        const int n = SameRun(a, b, c, c1);
        const uint16_t key = KeyAt(a, b, c, high);
        const uint32_t width = columns(c, n);
        if (!kind.keys.empty() && kind.keys.back().key == key) {
          kind.keys.back().width += width;
        } else {
          kind.keys.push_back({width, key});
        }
        c += n;
      }
    }
    const uint32_t rows = rowsIn(kind);
    for (const KeyRun& run : kind.keys) counts_[run.key] += run.width * rows;
  }
  table(frame.frame, out);
  // A pixel whose screen pixels are those shown, in the same colours, is
  // left as it is, where the table has a spare index and the picture shows
  // exactly the colours of the screen.
  leave_ = shown != nullptr && step_.exact && SameColours(frame.frame, shown->frame) &&
           out.colours.size() < (size_t{1} << GifTableBits(out.colours.size()));
}

void GifScaledImages::table(const Frame& frame, GifImage& out) {
  // The colours: keys of one colour counted together.
  std::array<uint32_t, 16> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = Pack(frame.palette[i]);
  keyColours_.clear();
  for (size_t key = 0; key < counts_.size(); ++key) {
    if (counts_[key] == 0) continue;
    const uint32_t a = palette[(key >> 4) & 15], b = palette[key & 15];
    const int w = weights_[key >> 8];
    keyColours_.push_back(
        {w == 0 ? a : BlendRgb(a, b, static_cast<uint32_t>(w)), static_cast<uint32_t>(key)});
  }
  std::sort(keyColours_.begin(), keyColours_.end());
  colourCounts_.clear();
  for (size_t i = 0; i < keyColours_.size(); ++i) {
    const uint32_t count = counts_[keyColours_[i].second];
    if (i > 0 && keyColours_[i].first == keyColours_[i - 1].first) {
      colourCounts_.back().second += count;
    } else {
      colourCounts_.push_back({keyColours_[i].first, count});
    }
  }
  step_ = {true, area_, colourCounts_.size() <= 256};
  // The table: the colours most frequent first, at most 256; each key's
  // index its colour's place there, or the nearest there.
  slots_ = colourCounts_;
  std::sort(slots_.begin(), slots_.end(), MoreFrequent);
  if (slots_.size() > 256) slots_.resize(256);
  for (const auto& entry : slots_) out.colours.push_back(Unpack(entry.first));
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].second = static_cast<uint32_t>(i);
  std::sort(slots_.begin(), slots_.end());
  for (const auto& [colour, key] : keyColours_) {
    const auto found = std::lower_bound(slots_.begin(), slots_.end(), std::make_pair(colour, 0u));
    keyIndex_[key] = found != slots_.end() && found->first == colour
                         ? static_cast<uint8_t>(found->second)
                         : Nearest(out.colours, colour);
  }
}

void GifScaledImages::pixels(const GifScreen& frame, const GifScreen* shown,
                             const PixelRect& inexact, const std::vector<Rgb>& colours,
                             GifLzwEncoder& lzw) {
  first_ = -1;
  if (repeat_ == 0) {
    ForEachRun(picture_.data(), outWidth_, area_, [&](uint32_t colour, int run) {
      auto found = index_.find(colour);
      if (found == index_.end()) found = index_.emplace(colour, Nearest(colours, colour)).first;
      put(found->second, static_cast<uint32_t>(run), lzw);
    });
    return;
  }
  if (area_.empty()) return;
  const auto left = static_cast<uint8_t>(colours.size());
  for (size_t i = firstKind_; i < endKind_; ++i) {
    kindRuns(kinds_[i], frame, shown, inexact, left, lzw);
  }
}

void GifScaledImages::kindRuns(const RowKind& kind, const GifScreen& frame, const GifScreen* shown,
                               const PixelRect& inexact, uint8_t left, GifLzwEncoder& lzw) {
  const uint32_t rows = rowsIn(kind);
  const int y = std::max(kind.firstRow, area_.y);
  const bool nearRows =
      !inexact.empty() && y < inexact.y + inexact.height && y + static_cast<int>(rows) > inexact.y;
  if (leave_ && !nearRows && !rowChanged_[static_cast<size_t>(kind.tap.a)] &&
      !rowChanged_[static_cast<size_t>(kind.tap.b)]) {
    put(left, static_cast<uint32_t>(area_.width) * rows, lzw);
    return;
  }
  rowRuns_.clear();
  if (leave_) leaveRuns(kind, frame.frame, shown->frame, nearRows ? inexact : PixelRect{}, left);
  // Left pixels cut the runs where much has changed: there every pixel
  // is written when that makes fewer runs for the coder.
  if (!leave_ || rowRuns_.size() > kind.keys.size()) {
    rowRuns_.clear();
    for (const KeyRun& run : kind.keys) AppendRun(keyIndex_[run.key], run.width, rowRuns_);
  }
  // The rows of the kind one after the other.
  for (uint32_t r = 0; r < rows; ++r) {
    for (const GifRun& run : rowRuns_) put(run.pixel, run.length, lzw);
  }
}

void GifScaledImages::leaveRuns(const RowKind& kind, const Frame& frame, const Frame& shown,
                                const PixelRect& inexact, uint8_t left) {
  const int k = repeat_;
  const int c0 = area_.x / k, c1 = (area_.x + area_.width + k - 1) / k;
  const uint8_t* a = row(frame, kind.tap.a);
  const uint8_t* b = row(frame, kind.tap.b);
  const uint8_t* shownA = row(shown, kind.tap.a);
  const uint8_t* shownB = row(shown, kind.tap.b);
  const uint32_t high = static_cast<uint32_t>(weightKey_[static_cast<size_t>(kind.tap.w)]) << 8;
  if (!inexact.empty()) {
    // The screen columns of the inexact part.
    const int i0 = inexact.x / k, i1 = (inexact.x + inexact.width + k - 1) / k;
    for (int c = c0; c < c1; ++c) {
      const bool same = a[c] == shownA[c] && b[c] == shownB[c] && !(c >= i0 && c < i1);
      AppendRun(same ? left : keyIndex_[KeyAt(a, b, c, high)], columns(c, 1), rowRuns_);
    }
    return;
  }
  for (int c = c0; c < c1;) {
    const bool same = a[c] == shownA[c] && b[c] == shownB[c];
    const int n = MatchRun(a, shownA, b, shownB, c, c1, same);
    if (same) {
      AppendRun(left, columns(c, n), rowRuns_);
      c += n;
      continue;
    }
    for (const int end = c + n; c < end;) {
      const int m = SameRun(a, b, c, end);
      AppendRun(keyIndex_[KeyAt(a, b, c, high)], columns(c, m), rowRuns_);
      c += m;
    }
  }
}

}  // namespace velmora
