#pragma once
// The PNG files the program writes, put together byte by byte: signature,
// header, palette, the movie's compressed text chunk, the picture's rows
// as one deflated stream, end. Deflating is libdeflate's, and zlib's where
// that does better, at levels chosen by measurement (bench_png); the
// reader stays libpng's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/frame.h"

namespace velmora::png {

struct Image {
  int width = 0;
  int height = 0;
  bool indexed = true;           // palette indices, one byte each; else RGB, three bytes
  const Rgb* palette = nullptr;  // indexed: paletteEntries colours
  int paletteEntries = 0;
  const uint8_t* pixels = nullptr;  // row by row, rowBytes apart
  size_t rowBytes = 0;
};

// The levels the writer deflates at, on libdeflate's scale (1-12). With
// `zlibWhereTight`, rows that come to under an eighth of their size at
// `rows` are deflated again by zlib at its default level, and the smaller
// stream is kept.
struct Levels {
  int movie = 0;
  int rows = 0;
  bool zlibWhereTight = false;
};
Levels DefaultLevels(bool indexed);

// The bits set in any of `count` indices (their OR): none of them is
// 2^n or above exactly when this is below 2^n.
uint8_t IndexBits(const uint8_t* indices, size_t count);

// The PNG of `image` with, when `movie` is set, the movie in a zTXt chunk
// under `keyword`. False when memory or deflating fails.
bool Encode(const Image& image, std::string_view keyword, const std::string_view* movie,
            std::string& out, Levels levels);
inline bool Encode(const Image& image, std::string_view keyword, const std::string_view* movie,
                   std::string& out) {
  return Encode(image, keyword, movie, out, DefaultLevels(image.indexed));
}

}  // namespace velmora::png
