#include "host_support/png_encoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace velmora::png {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Measured on the kept designs in every display (bench_png,
// bench/png_sizes.sh), against zlib's best for the movie and libpng's
// defaults (zlib's level 6, a byte a pixel) for the rows. Palette rows are
// packed (PackRow) and so small that the movie's text is most of a file:
// with it at libdeflate's level 5 every file is within 0.7 % of the
// original's size (at level 4, up to 2.7 % larger; at 6, 11 % slower). Of the
// rows, libdeflate's level 4 is as small as zlib's 6 on screens full of
// lines, but up to half again as large on screens of a few large areas.
// Those deflate to a small part of their size, and there zlib is both
// quick and tight. The 4:3 pictures' filtered rows need level 7 to stay as
// small as libpng makes them, and are most of their file.
constexpr Levels kPaletteLevels{5, 4, true};
constexpr Levels kRgbLevels{6, 7, false};

void PutBig32(std::string& out, uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 8), static_cast<char>(value)};
  out.append(bytes, 4);
}

// A chunk whose data is already in `out` from `start` on, after a place
// for its length and its type: fills in the length, appends the CRC.
void CloseChunk(std::string& out, size_t start) {
  const size_t length = out.size() - start - 8;
  for (int i = 0; i < 4; ++i) {
    out[start + static_cast<size_t>(i)] = static_cast<char>(length >> (24 - 8 * i));
  }
  PutBig32(out, static_cast<uint32_t>(
                    libdeflate_crc32(0, out.data() + start + 4, out.size() - start - 4)));
}

size_t OpenChunk(std::string& out, const char type[4]) {
  const size_t start = out.size();
  out.append(4, '\0');
  out.append(type, 4);
  return start;
}

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

// `input` deflated as a zlib stream at the end of `out`.
bool AppendDeflated(libdeflate_compressor* compressor, const void* input, size_t size,
                    std::string& out) {
  const size_t bound = libdeflate_zlib_compress_bound(compressor, size);
  const size_t at = out.size();
  out.resize(at + bound);
  const size_t packed = libdeflate_zlib_compress(compressor, input, size, out.data() + at, bound);
  out.resize(at + packed);
  return packed != 0;
}

// PNG's filters: the byte less what the pixel to the left (a), the one
// above (b) and the one above that (c) predict.
uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int bc = pb <= pc ? b : c;
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : bc);
}

template <int kType>
uint8_t Predicted(int a, int b, int c) {
  if constexpr (kType == 1) return static_cast<uint8_t>(a);
  if constexpr (kType == 2) return static_cast<uint8_t>(b);
  if constexpr (kType == 3) return static_cast<uint8_t>((a + b) / 2);
  if constexpr (kType == 4) return Paeth(a, b, c);
  return 0;
}

// One row of `bpp`-byte pixels filtered into `out`, `prior` the row above
// (zeros for the first). Returns how well it is likely to deflate, the
// sum of its bytes read as signed (the usual measure for choosing a
// filter per row), or as soon as the sum reaches `limit`, that sum.
template <int kType>
uint64_t Filter(const uint8_t* row, const uint8_t* prior, size_t bytes, size_t bpp, uint8_t* out,
                uint64_t limit) {
  size_t first = bpp < bytes ? bpp : bytes;
  for (size_t i = 0; i < first; ++i) {
    out[i] = static_cast<uint8_t>(row[i] - Predicted<kType>(0, prior[i], 0));
  }
  // In blocks, each filtered then summed in loops the compiler can widen.
  constexpr size_t kBlock = 512;
  uint64_t sum = 0;
  for (size_t start = 0; start < bytes; start += kBlock) {
    const size_t end = start + kBlock < bytes ? start + kBlock : bytes;
    for (size_t i = start > first ? start : first; i < end; ++i) {
      out[i] =
          static_cast<uint8_t>(row[i] - Predicted<kType>(row[i - bpp], prior[i], prior[i - bpp]));
    }
    unsigned block = 0;
    for (size_t i = start; i < end; ++i) {
      const auto v = static_cast<int8_t>(out[i]);
      block += static_cast<unsigned>(v < 0 ? -v : v);
    }
    sum += block;
    if (sum >= limit) return sum;
  }
  return sum;
}

using FilterFunction = uint64_t (*)(const uint8_t*, const uint8_t*, size_t, size_t, uint8_t*,
                                    uint64_t);
constexpr std::array<FilterFunction, 5> kFilters = {&Filter<0>, &Filter<1>, &Filter<2>, &Filter<3>,
                                                    &Filter<4>};

// The bits a palette pixel takes in the file: the fewest of 1, 2, 4 and 8
// that hold every index of the table and of the picture.
int PaletteBits(const Image& image) {
  unsigned top = static_cast<unsigned>(std::clamp(image.paletteEntries, 1, 256) - 1);
  for (int y = 0; y < image.height; ++y) {
    top |= IndexBits(image.pixels + static_cast<size_t>(y) * image.rowBytes,
                     static_cast<size_t>(image.width));
  }
  if (top < 2) return 1;
  if (top < 4) return 2;
  return top < 16 ? 4 : 8;
}

// `width` indices of kBits each packed into bytes, the leftmost pixel in
// the highest bits, the last byte's unused bits zero.
template <int kBits>
void PackRow(const uint8_t* row, int width, uint8_t* out) {
  constexpr int kPerByte = 8 / kBits;
  const int whole = width / kPerByte * kPerByte;
  int x = 0;
  for (; x < whole; x += kPerByte) {
    unsigned byte = 0;
    for (int k = 0; k < kPerByte; ++k) byte = (byte << kBits) | row[x + k];
    *out++ = static_cast<uint8_t>(byte);
  }
  if (x == width) return;
  unsigned byte = 0;
  for (int k = 0; k < kPerByte; ++k) byte = (byte << kBits) | (x + k < width ? row[x + k] : 0u);
  *out = static_cast<uint8_t>(byte);
}

void PackRow(const uint8_t* row, int width, int bits, uint8_t* out) {
  if (bits == 1) PackRow<1>(row, width, out);
  if (bits == 2) PackRow<2>(row, width, out);
  if (bits == 4) PackRow<4>(row, width, out);
}

// The rows as PNG's filtered data: a filter byte before each. Palette
// rows go unfiltered, packed at `bits` a pixel; RGB rows take the filter
// that costs least.
void FilteredRows(const Image& image, int bits, std::vector<uint8_t>& data) {
  const size_t bpp = image.indexed ? 1 : 3;
  const size_t bytes = image.indexed
                           ? (static_cast<size_t>(image.width) * static_cast<size_t>(bits) + 7) / 8
                           : static_cast<size_t>(image.width) * bpp;
  data.resize((bytes + 1) * static_cast<size_t>(image.height));
  std::vector<uint8_t> zeros(bytes, 0), trial(bytes), best(bytes);
  const uint8_t* prior = zeros.data();
  uint8_t* out = data.data();
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels + static_cast<size_t>(y) * image.rowBytes;
    if (image.indexed) {
      out[0] = 0;
      if (bits == 8) {
        std::memcpy(out + 1, row, bytes);
      } else {
        PackRow(row, image.width, bits, out + 1);
      }
    } else {
      // Up first: a row that repeats the one above costs nothing there.
      // None and Average are not tried: on the 4:3 pictures of the
      // benchmark designs, leaving them out changed no file by a byte.
      if (std::memcmp(row, prior, bytes) == 0) {
        out[0] = 2;
        std::memset(out + 1, 0, bytes);
        prior = row;
        out += bytes + 1;
        continue;
      }
      int bestType = 2;
      uint64_t bestCost = kFilters[2](row, prior, bytes, bpp, best.data(), UINT64_MAX);
      for (int type : {1, 4}) {
        if (bestCost == 0) break;
        const uint64_t cost =
            kFilters[static_cast<size_t>(type)](row, prior, bytes, bpp, trial.data(), bestCost);
        if (cost < bestCost) {
          bestCost = cost;
          bestType = type;
          best.swap(trial);
        }
      }
      out[0] = static_cast<uint8_t>(bestType);
      std::memcpy(out + 1, best.data(), bytes);
    }
    prior = row;
    out += bytes + 1;
  }
}

struct Compressors {
  // One compressor for each level asked for, made when first needed.
  libdeflate_compressor* at(int level) {
    for (auto& [made, compressor] : made_) {
      if (made == level) return compressor.get();
    }
    Compressor compressor(libdeflate_alloc_compressor(level));
    if (compressor == nullptr) throw std::bad_alloc();
    made_.emplace_back(level, std::move(compressor));
    return made_.back().second.get();
  }

 private:
  std::vector<std::pair<int, Compressor>> made_;
};

// The rows deflated at `levels` (see Levels) at the end of `out`.
bool AppendRows(const std::vector<uint8_t>& rows, Levels levels, Compressors& compressors,
                std::string& out) {
  const size_t at = out.size();
  if (!AppendDeflated(compressors.at(levels.rows), rows.data(), rows.size(), out)) return false;
  const size_t size = out.size() - at;
  if (!levels.zlibWhereTight || size >= rows.size() / 8) return true;
  std::string tighter(compressBound(static_cast<uLong>(rows.size())), '\0');
  auto length = static_cast<uLongf>(tighter.size());
  if (compress2(reinterpret_cast<Bytef*>(tighter.data()), &length, rows.data(),
                static_cast<uLong>(rows.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    return true;
  }
  if (length < size) {
    out.resize(at);
    out.append(tighter.data(), length);
  }
  return true;
}

bool EncodeInto(const Image& image, std::string_view keyword, const std::string_view* movie,
                std::string& out, Levels levels) {
  Compressors compressors;
  out.assign(reinterpret_cast<const char*>(kSignature), sizeof kSignature);

  size_t chunk = OpenChunk(out, "IHDR");
  PutBig32(out, static_cast<uint32_t>(image.width));
  PutBig32(out, static_cast<uint32_t>(image.height));
  const int bits = image.indexed ? PaletteBits(image) : 8;
  const char header[5] = {static_cast<char>(bits), static_cast<char>(image.indexed ? 3 : 2), 0, 0,
                          0};
  out.append(header, 5);
  CloseChunk(out, chunk);

  if (image.indexed) {
    chunk = OpenChunk(out, "PLTE");
    for (int i = 0; i < image.paletteEntries; ++i) {
      const Rgb& c = image.palette[i];
      const char rgb[3] = {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
      out.append(rgb, 3);
    }
    CloseChunk(out, chunk);
  }

  // The movie raw, every byte of it zero bytes included: keyword, a zero,
  // compression method 0, the zlib stream.
  if (movie != nullptr) {
    chunk = OpenChunk(out, "zTXt");
    out.append(keyword);
    out.append(2, '\0');
    if (!AppendDeflated(compressors.at(levels.movie), movie->data(), movie->size(), out)) {
      return false;
    }
    CloseChunk(out, chunk);
  }

  std::vector<uint8_t> filtered;
  FilteredRows(image, bits, filtered);
  chunk = OpenChunk(out, "IDAT");
  if (!AppendRows(filtered, levels, compressors, out)) return false;
  CloseChunk(out, chunk);

  chunk = OpenChunk(out, "IEND");
  CloseChunk(out, chunk);
  return true;
}

}  // namespace

uint8_t IndexBits(const uint8_t* indices, size_t count) {
  // Eight at a time: a screen's worth takes a few microseconds.
  uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, indices + i, 8);
    any |= word;
  }
  for (; i < count; ++i) any |= indices[i];
  any |= any >> 32;
  any |= any >> 16;
  any |= any >> 8;
  return static_cast<uint8_t>(any);
}

Levels DefaultLevels(bool indexed) {
  return indexed ? kPaletteLevels : kRgbLevels;
}

bool Encode(const Image& image, std::string_view keyword, const std::string_view* movie,
            std::string& out, Levels levels) {
  bool ok = false;
  try {
    ok = EncodeInto(image, keyword, movie, out, levels);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) out.clear();
  return ok;
}

}  // namespace velmora::png
