#include "platform/script/png_writer.h"

#include <png.h>

#include <cstdio>

namespace velmora {
namespace {

// Everything between setjmp and a libpng error is plain C data, so the
// longjmp out of libpng skips no destructor.
bool WritePng(std::FILE* file, const Frame& frame) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The screen keeps its indices below paletteSize; should one be above,
  // the table grows to cover it rather than making a broken file.
  int entries = frame.paletteSize;
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(frame.width) * frame.height;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    if (frame.pixels[i] >= entries && frame.pixels[i] < 16) entries = frame.pixels[i] + 1;
  }
  png_color palette[16];
  for (int i = 0; i < entries; ++i) {
    const Rgb& c = frame.palette[static_cast<std::size_t>(i)];
    palette[i].red = c.r;
    palette[i].green = c.g;
    palette[i].blue = c.b;
  }
  png_set_PLTE(png, info, palette, entries);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    png_write_row(png, frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteIndexedPng(const Frame& frame, const std::string& path) {
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || frame.paletteSize < 1 ||
      frame.paletteSize > 16) {
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = WritePng(file, frame);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace velmora
