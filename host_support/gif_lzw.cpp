#include "host_support/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {

namespace {

constexpr uint32_t kLastCode = 4095;  // the table starts again before giving it
constexpr uint32_t kGenerations = 1u << 20;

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

}  // namespace

GifLzwEncoder::GifLzwEncoder()
    : codes_(kMaxCodes), chains_(kMaxCodes), chainCodes_(4 * kMaxCodes), bytes_(1 << 12) {}

void GifLzwEncoder::newChain(uint32_t code) {
  Chain& chain = chains_[code];
  chain.at = static_cast<uint16_t>(chainEnd_);
  chain.length = 1;
  chain.room = 2;
  chainCodes_[chainEnd_] = static_cast<uint16_t>(code);
  chainEnd_ += 2;
}

void GifLzwEncoder::append(Chain& chain, uint32_t code) {
  if (chain.length == chain.room) {
    std::memcpy(&chainCodes_[chainEnd_], &chainCodes_[chain.at], chain.length * sizeof(uint16_t));
    chain.at = static_cast<uint16_t>(chainEnd_);
    chain.room = static_cast<uint16_t>(2 * chain.room);
    chainEnd_ += chain.room;
  }
  chainCodes_[chain.at + chain.length] = static_cast<uint16_t>(code);
  ++chain.length;
}

void GifLzwEncoder::start() {
  next_ = clear_ + 2;
  width_ = codeSize_ + 1;
  if (++generation_ == kGenerations) {
    std::fill(table_.begin(), table_.end(), 0);
    generation_ = 1;
  }
  chainEnd_ = 0;
  for (uint32_t p = 0; p < clear_; ++p) {
    codes_[p] = {static_cast<uint16_t>(p), 1, static_cast<uint8_t>(p), 0, 0};
    newChain(p);
  }
}

void GifLzwEncoder::put(uint32_t code) {
  bits_ |= uint64_t{code} << bitCount_;
  bitCount_ += width_;
  if (bitCount_ >= 32) {
    if (byteCount_ + 4 > bytes_.size()) bytes_.resize(2 * bytes_.size());
    for (int i = 0; i < 4; ++i) bytes_[byteCount_ + i] = static_cast<uint8_t>(bits_ >> (8 * i));
    byteCount_ += 4;
    bits_ >>= 32;
    bitCount_ -= 32;
  }
  // A code that the next one given no longer fits in makes the codes a bit
  // wider, from the code after this one on.
  if (next_ >= (1u << width_) && code <= kLastCode) ++width_;
}

void GifLzwEncoder::end(uint32_t cur, uint32_t pixel) {
  put(cur);
  if (next_ >= kLastCode) {
    put(clear_);
    start();
    return;
  }
  Code& of = codes_[cur];
  if (of.last == pixel) {
    // cur ends its chain (the string one pixel longer was not known).
    append(chains_[of.chain], next_);
    codes_[next_] = {of.chain, static_cast<uint16_t>(of.place + 1), of.last, 0, 0};
  } else {
    table_[(size_t{cur} << codeSize_) | pixel] = (generation_ << 12) | next_;
    of.childPixel = static_cast<uint8_t>(pixel);
    of.child = static_cast<uint16_t>(next_);
    newChain(next_);
    codes_[next_] = {static_cast<uint16_t>(next_), 1, static_cast<uint8_t>(pixel), 0, 0};
  }
  ++next_;
}

void GifLzwEncoder::endPixel(uint32_t cur, uint32_t pixel) {
  put(cur);
  if (next_ >= kLastCode) {
    put(clear_);
    start();
    return;
  }
  table_[(size_t{cur} << codeSize_) | pixel] = (generation_ << 12) | next_;
  ++next_;
}

void GifLzwEncoder::begin(int bits) {
  codeSize_ = std::clamp(bits, 2, 8);
  clear_ = 1u << codeSize_;
  const size_t tableSize = static_cast<size_t>(kMaxCodes) << codeSize_;
  if (table_.size() < tableSize) table_.resize(tableSize, 0);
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
  uint32_t cur = cur_;
  if (!any_) {
    cur = pixel;
    any_ = true;
  } else {
    const Code& of = codes_[cur];
    if (of.last == pixel) {
      // The same pixel again: the run goes on.
      ++length;
    } else if (of.childPixel == pixel && of.child != 0) {
      cur = of.child;
    } else {
      const uint32_t entry = table_[(size_t{cur} << codeSize_) | pixel];
      if ((entry >> 12) == generation_) {
        cur = entry & 0xFFF;
      } else {
        end(cur, pixel);
        cur = pixel;
      }
    }
  }
  --length;
  // cur ends in the run's pixel: the longer strings of its chain are cur
  // followed by more of it. Take the longest the run holds; when the run
  // is longer, write it and go on from the pixel alone.
  while (length > 0) {
    const Code of = codes_[cur];
    const Chain& chain = chains_[of.chain];
    const size_t take = std::min<size_t>(of.place + length, chain.length);
    cur = chainCodes_[chain.at + take - 1];
    length -= take - of.place;
    if (length == 0) break;
    end(cur, pixel);
    cur = pixel;
    --length;
  }
  cur_ = cur;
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
  begin(bits);
  const uint32_t mask = clear_ - 1;
  uint32_t cur = 0;
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* p = rows + y * stride;
    const uint8_t* const last = p + width;
    if (y == 0 && p < last) {
      cur = *p++ & mask;
      any_ = true;
    }
    for (; p < last; ++p) {
      const uint32_t pixel = *p & mask;
      const uint32_t entry = table_[(size_t{cur} << codeSize_) | pixel];
      if ((entry >> 12) == generation_) {
        cur = entry & 0xFFF;
      } else {
        endPixel(cur, pixel);
        cur = pixel;
      }
    }
  }
  cur_ = cur;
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
