#pragma once
// A block buffer: a rectangle of screen pixels as GetBlock packs it.
#include <array>
#include <cstdint>

namespace velmora {

enum class PutAction { Overwrite, Xor };

// A rectangle of screen pixels in the packed form of GetBlock: 4 bytes of
// header, then for each pixel row and each bit plane the row's pixels at
// the mode's bits per pixel, rounded up to whole bytes. The capacity is
// fixed when the buffer is made (16-bit words, as the program sizes them).
class Block {
 public:
  static constexpr int kMaxWords = 4501;

  explicit Block(int capacityWords);

  int capacityWords() const { return capacityWords_; }
  bool empty() const { return width_ == 0; }
  int widthPixels() const { return width_; }
  int heightPixels() const { return height_; }
  // Bytes in use, header included (0 for an empty buffer).
  int usedBytes() const;

  // Bytes a block of this size takes in `mode` (1, 2 or 7), header included.
  static int PackedBytes(int mode, int widthPixels, int heightPixels);

 private:
  friend class Screen;
  int capacityWords_;
  int width_ = 0;
  int height_ = 0;
  int mode_ = 0;  // the mode the block was taken in
  std::array<uint8_t, kMaxWords * 2> bytes_{};
};

}  // namespace velmora
