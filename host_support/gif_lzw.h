#pragma once
// The LZW coding of a GIF image's pixels: the longest string already known
// is always taken, and the table starts again (a clear code) when it holds
// 4095 codes, so the codes are those every common GIF encoder writes.
//
// The table is a flat array indexed by (code, pixel), each entry stamped
// with the table's generation so that starting again clears nothing. Runs
// of one pixel, most of a screen, go a run at a time: the codes of the
// runs of each pixel known so far are kept, so the longest known run is
// found without walking it pixel by pixel.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class GifLzwEncoder {
 public:
  GifLzwEncoder();

  // Appends an image's data to `out`: the code size byte, the codes of
  // `count` pixels (each below 2^bits, bits 1..8) in blocks of at most 255
  // bytes, and the empty block that ends them.
  void encode(const uint8_t* pixels, size_t count, int bits, std::string& out);

 private:
  static constexpr int kMaxCodes = 4096;

  void start(int codeSize);  // the table as after a clear code
  void put(uint32_t code);
  // The code `cur` written, and the string it stands for followed by
  // `pixel` given the next code (or the table started again).
  void end(uint32_t cur, uint32_t pixel);

  int codeSize_ = 0;  // bits of a pixel in the code stream (2..8)
  uint32_t clear_ = 0;
  uint32_t next_ = 0;  // the next code to be given
  int width_ = 0;      // bits of a code now
  uint32_t generation_ = 0;
  // (generation << 12) | code of the string `code` followed by `pixel`, at
  // code << codeSize_ | pixel.
  std::vector<uint32_t> table_;
  // Of each code: the length of the run it stands for when it is a run of
  // one pixel (0 when not), and that pixel.
  std::vector<uint16_t> runLength_;
  std::vector<uint8_t> runPixel_;
  // The code of the run of `length` times `pixel`, at pixel * kMaxCodes +
  // length, for the lengths up to longestRun_[pixel].
  std::vector<uint16_t> runCode_;
  std::vector<uint16_t> longestRun_;

  std::vector<uint8_t> bytes_;  // the code stream before it is cut in blocks
  uint64_t bits_ = 0;           // bits not yet in bytes_
  int bitCount_ = 0;
};

}  // namespace velmora
