#include "host_support/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {

namespace {

constexpr uint32_t kLastCode = 4095;  // the table starts again before giving it
// The table's slots: twice the codes at most, so that a string is found
// or a free slot met after a few.
constexpr size_t kSlots = 8192;

size_t SlotOf(uint32_t key) {
  return (key * 2654435761u) >> (32 - 13);
}
constexpr uint16_t kNoParent = 0xFFFF;

// How many pixels from `at` on are `pixel`.
size_t RunOf(const uint8_t* at, const uint8_t* end, uint8_t pixel) {
  const uint8_t* p = at;
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t all = 0x0101010101010101ULL * pixel;
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      const uint64_t differ = word ^ all;
      if (differ != 0) return static_cast<size_t>(p - at) + std::countr_zero(differ) / 8;
      p += 8;
    }
  }
  while (p < end && *p == pixel) ++p;
  return static_cast<size_t>(p - at);
}

// Pixels a run where coding by runs is faster than a pixel at a time.
constexpr size_t kLongRuns = 10;

// How many pixels of the rows differ from the one before them in the row
// (about how many runs the rows hold).
size_t Changes(const uint8_t* rows, size_t width, size_t height, size_t stride) {
  size_t changes = 0;
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* p = rows + y * stride;
    size_t x = 1;
    if constexpr (std::endian::native == std::endian::little) {
      constexpr uint64_t kLow = 0x0101010101010101ULL;
      for (; x + 8 <= width; x += 8) {
        uint64_t here, before;
        std::memcpy(&here, p + x, 8);
        std::memcpy(&before, p + x - 1, 8);
        uint64_t differ = here ^ before;
        differ |= differ >> 4;
        differ |= differ >> 2;
        differ |= differ >> 1;
        // The low bits summed by one multiplication (no popcount below
        // x86-64's later levels).
        changes += static_cast<size_t>(((differ & kLow) * kLow) >> 56);
      }
    }
    for (; x < width; ++x) changes += p[x] != p[x - 1];
  }
  return changes + height;
}

}  // namespace

GifLzwEncoder::GifLzwEncoder()
    : table_(kSlots, 0),
      codes_(kMaxCodes),
      chains_(kMaxCodes),
      chainCodes_(4 * kMaxCodes),
      bytes_(1 << 12) {}

void GifLzwEncoder::newChain(uint32_t code, uint32_t parent) {
  Chain& chain = chains_[code];
  chain.at = static_cast<uint16_t>(chainEnd_);
  chain.length = 1;
  chain.room = 2;
  chain.parent = static_cast<uint16_t>(parent);
  chainCodes_[chainEnd_] = static_cast<uint16_t>(code);
  chainEnd_ += 2;
}

void GifLzwEncoder::append(uint32_t id, uint32_t code) {
  Chain& chain = chains_[id];
  if (chain.length == chain.room) {
    std::memcpy(&chainCodes_[chainEnd_], &chainCodes_[chain.at], chain.length * sizeof(uint16_t));
    chain.at = static_cast<uint16_t>(chainEnd_);
    chain.room = static_cast<uint16_t>(2 * chain.room);
    chainEnd_ += chain.room;
  }
  chainCodes_[chain.at + chain.length] = static_cast<uint16_t>(code);
  ++chain.length;
  if (chain.parent != kNoParent) {
    Code& parent = codes_[chain.parent];
    if (parent.child == id) {
      parent.childAt = chain.at;
      parent.childLength = chain.length;
    }
  }
}

void GifLzwEncoder::start() {
  next_ = clear_ + 2;
  width_ = codeSize_ + 1;
  if (++generation_ == 0) {
    std::fill(table_.begin(), table_.end(), 0);
    generation_ = 1;
  }
  chainEnd_ = 0;
  for (uint32_t p = 0; p < clear_; ++p) {
    codes_[p] = {static_cast<uint16_t>(p), 1, static_cast<uint8_t>(p), 0, 0, 0, 0};
    newChain(p, kNoParent);
  }
}

void GifLzwEncoder::put(uint32_t code) {
  bits_ |= uint64_t{code} << bitCount_;
  bitCount_ += width_;
  if (bitCount_ >= 32) {
    if (byteCount_ + 4 > bytes_.size()) bytes_.resize(2 * bytes_.size());
    const uint32_t word = static_cast<uint32_t>(bits_);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&bytes_[byteCount_], &word, 4);
    } else {
      for (int i = 0; i < 4; ++i) bytes_[byteCount_ + i] = static_cast<uint8_t>(word >> (8 * i));
    }
    byteCount_ += 4;
    bits_ >>= 32;
    bitCount_ -= 32;
  }
  // A code that the next one given no longer fits in makes the codes a bit
  // wider, from the code after this one on.
  if (next_ >= (1u << width_) && code <= kLastCode) ++width_;
}

void GifLzwEncoder::endRun(uint32_t cur, uint32_t chain, uint32_t place, uint32_t pixel) {
  put(cur);
  if (next_ >= kLastCode) {
    put(clear_);
    start();
    return;
  }
  append(chain, next_);
  codes_[next_] = {static_cast<uint16_t>(chain),
                   static_cast<uint16_t>(place + 1),
                   static_cast<uint8_t>(pixel),
                   0,
                   0,
                   0,
                   0};
  ++next_;
}

void GifLzwEncoder::endChange(uint32_t cur, uint32_t pixel) {
  put(cur);
  if (next_ >= kLastCode) {
    put(clear_);
    start();
    return;
  }
  const uint32_t key = (cur << 8) | pixel;
  size_t slot = SlotOf(key);
  while ((table_[slot] >> 32) == generation_) slot = (slot + 1) & (kSlots - 1);
  table_[slot] = (uint64_t{generation_} << 32) | (uint64_t{key} << 12) | next_;
  newChain(next_, cur);
  Code& of = codes_[cur];
  of.childPixel = static_cast<uint8_t>(pixel);
  of.child = static_cast<uint16_t>(next_);
  of.childAt = chains_[next_].at;
  of.childLength = 1;
  codes_[next_] = {static_cast<uint16_t>(next_), 1, static_cast<uint8_t>(pixel), 0, 0, 0, 0};
  ++next_;
}

uint32_t GifLzwEncoder::find(uint32_t code, uint32_t pixel) const {
  const uint32_t key = (code << 8) | pixel;
  for (size_t slot = SlotOf(key);; slot = (slot + 1) & (kSlots - 1)) {
    const uint64_t entry = table_[slot];
    if ((entry >> 32) != generation_) return 0;
    if (((entry >> 12) & 0xFFFFF) == key) return static_cast<uint32_t>(entry & 0xFFF);
  }
}

void GifLzwEncoder::endPixel(uint32_t cur, uint32_t pixel) {
  put(cur);
  if (next_ >= kLastCode) {
    put(clear_);
    start();
    std::fill_n(next16_.begin(), size_t{clear_} << codeSize_, 0);
    return;
  }
  next16_[(size_t{cur} << codeSize_) | pixel] = static_cast<uint16_t>(next_ << codeSize_);
  std::fill_n(next16_.begin() + (static_cast<ptrdiff_t>(next_) << codeSize_), size_t{clear_}, 0);
  ++next_;
}

void GifLzwEncoder::begin(int bits) {
  codeSize_ = std::clamp(bits, 2, 8);
  clear_ = 1u << codeSize_;
  byteCount_ = 0;
  bits_ = 0;
  bitCount_ = 0;
  any_ = false;
  start();
  put(clear_);
}

void GifLzwEncoder::add(uint8_t raw, size_t length) {
  if (length == 0) return;
  const uint32_t pixel = raw & (clear_ - 1);
  // The chain the string so far is in, and its place there, once the
  // run's first pixel is taken. The string followed by a pixel it does not
  // end in is the first of its chain, as is the pixel alone.
  uint32_t chain = pixel;
  size_t place = 1;
  uint32_t at = 0, chainLength = 0;  // the chain's, when already known
  if (!any_) {
    any_ = true;
  } else {
    const Code& of = codes_[cur_];
    if (of.last == pixel) {
      // The same pixel again (its bits above the code size differed).
      chain = of.chain;
      place = of.place;
      ++length;
    } else if (of.childPixel == pixel && of.child != 0) {
      chain = of.child;
      at = of.childAt;
      chainLength = of.childLength;
    } else {
      const uint32_t code = find(cur_, pixel);
      if (code != 0) {
        chain = code;
      } else {
        endChange(cur_, pixel);
      }
    }
  }
  --length;
  // The longer strings of the chain are the string so far followed by more
  // of the pixel. Take the longest the run holds; when the run is longer,
  // write it and go on from the pixel alone.
  for (;;) {
    if (chainLength == 0) {
      at = chains_[chain].at;
      chainLength = chains_[chain].length;
    }
    const size_t take = std::min<size_t>(place + length, chainLength);
    const uint32_t cur = chainCodes_[at + take - 1];
    length -= take - place;
    if (length == 0) {
      cur_ = cur;
      return;
    }
    endRun(cur, chain, static_cast<uint32_t>(take), pixel);
    chain = pixel;
    place = 1;
    chainLength = 0;
    --length;
  }
}

void GifLzwEncoder::finish(std::string& out) {
  out.push_back(static_cast<char>(codeSize_));
  if (any_) put(cur_);
  put(clear_ + 1);
  if (byteCount_ + 8 > bytes_.size()) bytes_.resize(bytes_.size() + 8);
  while (bitCount_ > 0) {
    bytes_[byteCount_++] = static_cast<uint8_t>(bits_);
    bits_ >>= 8;
    bitCount_ -= 8;
  }
  out.reserve(out.size() + byteCount_ + byteCount_ / 255 + 2);
  for (size_t at = 0; at < byteCount_; at += 255) {
    const size_t n = std::min<size_t>(255, byteCount_ - at);
    out.push_back(static_cast<char>(n));
    out.append(reinterpret_cast<const char*>(bytes_.data() + at), n);
  }
  out.push_back(0);
}

void GifLzwEncoder::encode(const std::vector<GifRun>& runs, int bits, std::string& out) {
  begin(bits);
  for (const GifRun& run : runs) add(run.pixel, run.length);
  finish(out);
}

void GifLzwEncoder::encode(const uint8_t* rows, size_t width, size_t height, size_t stride,
                           int bits, std::string& out) {
  // By runs where they are long (as in the black-and-white display), or
  // where a code and a pixel do not fit the short table.
  if (std::clamp(bits, 2, 8) > 4 ||
      width * height >= kLongRuns * Changes(rows, width, height, stride)) {
    runs_.clear();
    for (size_t y = 0; y < height; ++y) AppendRuns(rows + y * stride, width, runs_);
    encode(runs_, bits, out);
    return;
  }
  begin(bits);
  const size_t size = static_cast<size_t>(kMaxCodes) << codeSize_;
  if (next16_.size() < size) next16_.resize(size);
  std::fill_n(next16_.begin(), size_t{clear_} << codeSize_, 0);
  const uint32_t mask = clear_ - 1;
  const int shift = codeSize_;
  // The string so far as its code << codeSize_, the place of its row.
  uint32_t at = 0;
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* p = rows + y * stride;
    const uint8_t* const last = p + width;
    if (y == 0 && p < last) {
      at = (*p++ & mask) << shift;
      any_ = true;
    }
    for (; p < last; ++p) {
      const uint32_t pixel = *p & mask;
      const uint32_t entry = next16_[at | pixel];
      if (entry != 0) {
        at = entry;
      } else {
        endPixel(at >> shift, pixel);
        at = pixel << shift;
      }
    }
  }
  cur_ = at >> shift;
  finish(out);
}

void AppendRuns(const uint8_t* pixels, size_t count, std::vector<GifRun>& runs) {
  const uint8_t* const last = pixels + count;
  for (const uint8_t* p = pixels; p < last;) {
    const size_t run = RunOf(p, last, *p);
    AppendRun(*p, static_cast<uint32_t>(run), runs);
    p += run;
  }
}

}  // namespace velmora
