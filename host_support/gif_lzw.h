#pragma once
// The LZW coding of a GIF image's pixels: the longest string already known
// is always taken, and the table starts again (a clear code) when it holds
// 4095 codes, so the codes are those every common GIF encoder writes.
//
// The table is a small open hash of (code, pixel), each entry stamped
// with the table's generation so that starting again clears nothing: it
// stays in the caches, and a coder on each of several threads costs
// little. A screen is mostly runs of one pixel, and at 4:3 every pixel is
// repeated, so the pixels come a run at a time: the strings that are one
// string followed by more and more of one pixel are kept in order as a
// chain, and the longest of them that a run holds is read off the chain
// instead of walking the run pixel by pixel.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// `length` pixels of one value.
struct GifRun {
  uint32_t length = 0;
  uint8_t pixel = 0;
  friend bool operator==(const GifRun&, const GifRun&) = default;
};

// Appends `count` pixels to `runs` (the first joins the last run when it
// is of the same value).
void AppendRuns(const uint8_t* pixels, size_t count, std::vector<GifRun>& runs);
// Appends `length` pixels of `pixel` to `runs`, likewise.
inline void AppendRun(uint8_t pixel, uint32_t length, std::vector<GifRun>& runs) {
  if (length == 0) return;
  if (!runs.empty() && runs.back().pixel == pixel) {
    runs.back().length += length;
  } else {
    runs.push_back({length, pixel});
  }
}

class GifLzwEncoder {
 public:
  GifLzwEncoder();

  // Starts an image's data: the code size is `bits` (1..8) but at least 2;
  // a pixel's bits above it are dropped.
  void begin(int bits);
  // The next `length` pixels are `pixel`.
  void add(uint8_t pixel, size_t length);
  // Appends the image's data to `out`: the code size byte, the codes in
  // blocks of at most 255 bytes, and the empty block that ends them.
  void finish(std::string& out);

  // All three for the pixels of `runs`.
  void encode(const std::vector<GifRun>& runs, int bits, std::string& out);
  // All three for `height` rows of `width` pixels, `stride` apart, taken a
  // pixel at a time: faster than runs where most runs are short, as on a
  // screen at its own size.
  void encode(const uint8_t* rows, size_t width, size_t height, size_t stride, int bits,
              std::string& out);

 private:
  static constexpr int kMaxCodes = 4096;

  // Of each code: its chain (the code of the chain's first string), its
  // place in the chain from 1, its last pixel, and the string given last
  // that is it followed by another pixel (`child`, 0 for none; most codes
  // have one at most, and it is looked at before the table), with where
  // that string's chain is and how long it is.
  struct Code {
    uint16_t chain = 0;
    uint16_t place = 0;
    uint8_t last = 0;
    uint8_t childPixel = 0;
    uint16_t child = 0;
    uint16_t childAt = 0;
    uint16_t childLength = 0;
  };
  // A chain: S + p, S + pp, ... for one string S (empty for the runs of p
  // alone) and one pixel p, at chainCodes_[at ..] (room for `room`); the
  // code of S, whose child it may be (none for the runs of p alone).
  struct Chain {
    uint16_t at = 0;
    uint16_t length = 0;
    uint16_t room = 0;
    uint16_t parent = 0;
  };

  void start();  // the table as after a clear code
  // The code of the string `code` followed by `pixel` (0 for none).
  uint32_t find(uint32_t code, uint32_t pixel) const;
  void put(uint32_t code);
  // The code `cur` written, and the string it stands for followed by
  // `pixel` given the next code (or the table started again): where cur is
  // the last of `chain`, at `place`, and ends in that pixel ...
  void endRun(uint32_t cur, uint32_t chain, uint32_t place, uint32_t pixel);
  // ... or where it ends in another.
  void endChange(uint32_t cur, uint32_t pixel);
  // The same, pixels coming one at a time (no chains kept).
  void endPixel(uint32_t cur, uint32_t pixel);
  void newChain(uint32_t code, uint32_t parent);
  void append(uint32_t chain, uint32_t code);

  int codeSize_ = 2;  // bits of a pixel in the code stream (2..8)
  uint32_t clear_ = 4;
  uint32_t next_ = 0;  // the next code to be given
  int width_ = 0;      // bits of a code now
  uint32_t generation_ = 0;
  bool any_ = false;  // a pixel has come: cur_ holds the string so far
  uint32_t cur_ = 0;
  // generation << 32 | (code << 8 | pixel) << 12 | the code of the string
  // `code` followed by `pixel`, where the pixel is not the string's last
  // (the chains have those), in the slot its hash gives or one after.
  std::vector<uint64_t> table_;
  // When pixels come one at a time (code sizes up to 4): the code of the
  // string `code` followed by `pixel`, shifted left by codeSize_, at
  // code << codeSize_ | pixel (0 for none), so that the entry is already
  // the place of the next; a code's row is cleared when it is given.
  std::vector<uint16_t> next16_;
  std::vector<Code> codes_;
  std::vector<Chain> chains_;  // by the code of the chain's first string
  // Every chain's codes; a chain that outgrows its room moves to the end
  // with twice the room (2 at first), so a chain of n codes has used less
  // than 4n places, and all of them less than four times the codes.
  std::vector<uint16_t> chainCodes_;
  size_t chainEnd_ = 0;

  std::vector<GifRun> runs_;    // rows taken by runs
  std::vector<uint8_t> bytes_;  // the code stream before it is cut in blocks
  size_t byteCount_ = 0;
  uint64_t bits_ = 0;  // bits not yet in bytes_
  int bitCount_ = 0;
};

}  // namespace velmora
