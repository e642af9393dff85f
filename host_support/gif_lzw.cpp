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
    : runLength_(kMaxCodes),
      runPixel_(kMaxCodes),
      runCode_(static_cast<size_t>(256) * kMaxCodes),
      longestRun_(256) {}

void GifLzwEncoder::start(int codeSize) {
  codeSize_ = codeSize;
  clear_ = 1u << codeSize;
  next_ = clear_ + 2;
  width_ = codeSize + 1;
  if (++generation_ == kGenerations) {
    std::fill(table_.begin(), table_.end(), 0);
    generation_ = 1;
  }
  for (uint32_t p = 0; p < clear_; ++p) {
    runLength_[p] = 1;
    runPixel_[p] = static_cast<uint8_t>(p);
    runCode_[p * kMaxCodes + 1] = static_cast<uint16_t>(p);
    longestRun_[p] = 1;
  }
  runLength_[clear_] = runLength_[clear_ + 1] = 0;
}

void GifLzwEncoder::put(uint32_t code) {
  bits_ |= uint64_t{code} << bitCount_;
  bitCount_ += width_;
  if (bitCount_ >= 32) {
    const size_t at = bytes_.size();
    bytes_.resize(at + 4);
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(bits_ >> (8 * i));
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
    start(codeSize_);
    return;
  }
  table_[(size_t{cur} << codeSize_) | pixel] = (generation_ << 12) | next_;
  if (runLength_[cur] != 0 && runPixel_[cur] == pixel) {
    const uint16_t length = static_cast<uint16_t>(runLength_[cur] + 1);
    runLength_[next_] = length;
    runPixel_[next_] = static_cast<uint8_t>(pixel);
    runCode_[pixel * kMaxCodes + length] = static_cast<uint16_t>(next_);
    longestRun_[pixel] = length;
  } else {
    runLength_[next_] = 0;
  }
  ++next_;
}

void GifLzwEncoder::encode(const uint8_t* pixels, size_t count, int bits, std::string& out) {
  const int codeSize = std::clamp(bits, 2, 8);
  out.push_back(static_cast<char>(codeSize));
  const size_t tableSize = static_cast<size_t>(kMaxCodes) << codeSize;
  if (table_.size() < tableSize) table_.resize(tableSize, 0);
  bytes_.clear();
  bits_ = 0;
  bitCount_ = 0;
  start(codeSize);
  put(clear_);

  const uint32_t mask = clear_ - 1;  // pixels beyond the code size wrap
  const uint8_t* p = pixels;
  const uint8_t* const last = pixels + count;
  if (p < last) {
    uint32_t cur = *p++ & mask;
    while (p < last) {
      const uint8_t raw = *p;
      if (runLength_[cur] != 0 && runPixel_[cur] == raw) {
        // `cur` is a run of this pixel: take the longest known run the
        // pixels ahead hold, write it and start the next, until the run
        // of pixels ends.
        size_t run = RunOf(p, last, raw);
        size_t have = runLength_[cur];
        for (;;) {
          const size_t take = std::min<size_t>(have + run, longestRun_[raw]);
          if (take > have) {
            cur = runCode_[raw * size_t{kMaxCodes} + take];
            p += take - have;
            run -= take - have;
          }
          if (run == 0) break;
          end(cur, raw);
          cur = raw;
          have = 1;
          ++p;
          if (--run == 0) break;
        }
        continue;
      }
      const uint32_t pixel = raw & mask;
      const uint32_t entry = table_[(size_t{cur} << codeSize_) | pixel];
      if ((entry >> 12) == generation_) {
        cur = entry & 0xFFF;
      } else {
        end(cur, pixel);
        cur = pixel;
      }
      ++p;
    }
    put(cur);
  }
  put(clear_ + 1);
  while (bitCount_ > 0) {
    bytes_.push_back(static_cast<uint8_t>(bits_));
    bits_ >>= 8;
    bitCount_ -= 8;
  }
  for (size_t at = 0; at < bytes_.size(); at += 255) {
    const size_t n = std::min<size_t>(255, bytes_.size() - at);
    out.push_back(static_cast<char>(n));
    out.append(reinterpret_cast<const char*>(bytes_.data() + at), n);
  }
  out.push_back(0);
}

}  // namespace velmora
