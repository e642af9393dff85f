// What a PNG of velmora-render costs to encode: the movie's text chunk and
// the picture's rows deflated at each zlib level (the bytes they come to
// in the counters), and the whole PNG as the program writes it. The
// inputs are the mixed 2000-record design and its rendered picture.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/entries.h"
#include "design/movie_file.h"
#include "host_support/picture_scale.h"
#include "host_support/png_encoder.h"
#include "host_support/png_file.h"
#include "render/render.h"

namespace velmora {
namespace {

// Reads the file whole and in binary, so its line ends reach the encoders unchanged. A file that
// can't be opened gives an empty string, not an error.
std::string Movie() {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/tests/render/designs/mixed.ANH",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rendered once, on the first call, and then shared by the benchmarks. Being static, the picture
// lives until the program ends, so a Frame taken from it can be used throughout a benchmark. Call
// it before the timed loop, or the first pass would include the render.
const ScreenPicture& Picture() {
  static const ScreenPicture picture = [] {
    return RenderMovie(EntryRows(), ReadMovieBytes(Movie()).records, {}).picture;
  }();
  return picture;
}

// The picture's rows as libpng deflates them: a filter byte (none, as for
// a palette picture) before each row.
std::string Rows() {
  const ScreenPicture& p = Picture();
  std::string rows;
  for (int y = 0; y < p.height; ++y) {
    rows.push_back('\0');
    // Pixels are one byte each and rows lie without gaps, so row y starts at y * width. The result
    // holds height * (width + 1) bytes: 64,200 for a picture of 320 by 200.
    rows.append(reinterpret_cast<const char*>(p.pixels.data()) + static_cast<size_t>(y) * p.width,
                static_cast<size_t>(p.width));
  }
  return rows;
}

void Deflate(benchmark::State& state, const std::string& input) {
  const int level = static_cast<int>(state.range(0));
  // compressBound gives the worst case for this input length, so one buffer, allocated outside the
  // timing, serves at whichever level is asked for.
  std::vector<Bytef> out(compressBound(static_cast<uLong>(input.size())));
  uLongf size = 0;
  for (auto _ : state) {
    // compress2 reads size as the room in out and overwrites it with the length produced. It must
    // be reset on each pass, or the next call would be offered only the last result's length.
    size = out.size();
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(input.data()),
              static_cast<uLong>(input.size()), level);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void BM_MovieDeflate(benchmark::State& state) {
  // The argument is built before Deflate starts its loop, so reading the file is not part of the
  // time.
  Deflate(state, Movie());
}
BENCHMARK(BM_MovieDeflate)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);

void BM_RowsDeflate(benchmark::State& state) {
  Deflate(state, Rows());
}
BENCHMARK(BM_RowsDeflate)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);

// The same with libdeflate's zlib streams, levels 1 to 12.
void LibDeflate(benchmark::State& state, const std::string& input) {
  // One compressor serves all passes, so its allocation is not timed, whereas compress2 in Deflate
  // sets up its state anew on every call. Keep this in mind when comparing the two.
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(static_cast<int>(state.range(0)));
  std::vector<char> out(libdeflate_zlib_compress_bound(compressor, input.size()));
  size_t size = 0;
  for (auto _ : state) {
    // Returns the compressed length, or 0 if the output would not fit; the bound taken above rules
    // that out.
    size = libdeflate_zlib_compress(compressor, input.data(), input.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_compressor(compressor);
  state.counters["bytes"] = static_cast<double>(size);
}

void BM_MovieLibDeflate(benchmark::State& state) {
  LibDeflate(state, Movie());
}
BENCHMARK(BM_MovieLibDeflate)->DenseRange(1, 12)->Unit(benchmark::kMicrosecond);

void BM_RowsLibDeflate(benchmark::State& state) {
  LibDeflate(state, Rows());
}
BENCHMARK(BM_RowsLibDeflate)->DenseRange(1, 12)->Unit(benchmark::kMicrosecond);

// The same pictures as libpng writes them at its defaults (zlib's level 6,
// its own choice of filters), without the movie: what the program's own
// writer is measured against.
std::string LibpngPicture(int width, int height, bool indexed, const Frame* frame,
                          const uint8_t* pixels) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng takes plain function pointers, so the lambdas capture nothing and reach out through the
  // io pointer. out must stay in place until png_write_end returns. A string in memory needs no
  // flushing, hence the empty second callback.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Room for 16 colours, so an indexed frame must have a paletteSize of at most 16. When indexed
  // is false frame is not read and may be null, as BM_LibpngRgbPicture passes it.
  png_color palette[16];
  if (indexed) {
    for (int i = 0; i < frame->paletteSize; ++i) {
      const Rgb& c = frame->palette[static_cast<size_t>(i)];
      palette[i] = {c.r, c.g, c.b};
    }
    // The palette has to be set before png_write_info, which writes the chunks that come ahead of
    // the image data.
    png_set_PLTE(png, info, palette, frame->paletteSize);
  }
  png_write_info(png, info);
  // One byte a pixel for palette pictures, three for RGB: a 1280-wide RGB row is 3840 bytes. The
  // rows in pixels must follow each other without padding.
  const size_t rowBytes = static_cast<size_t>(width) * (indexed ? 1 : 3);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * rowBytes);
  // Writes out what libpng still holds and the end chunk, so out is a complete PNG only after this
  // call.
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void BM_LibpngPicture(benchmark::State& state) {
  const Frame frame = Picture().frame();
  std::string out;
  for (auto _ : state) {
    out = LibpngPicture(frame.width, frame.height, true, &frame, frame.pixels);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_LibpngPicture)->Unit(benchmark::kMicrosecond);

void BM_LibpngRgbPicture(benchmark::State& state) {
  std::vector<uint8_t> rgb;
  // Scaled once, outside the timing. LibpngPicture will read 1280 * 960 * 3 = 3,686,400 bytes from
  // rgb.
  ScaleSharp(Picture().frame(), 1280, 960, rgb);
  std::string out;
  for (auto _ : state) {
    out = LibpngPicture(1280, 960, false, nullptr, rgb.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_LibpngRgbPicture)->Unit(benchmark::kMicrosecond);

// The PNG as velmora-render -o writes it.
void BM_EncodePng(benchmark::State& state) {
  const std::string movie = Movie();
  const Frame frame = Picture().frame();
  std::string out;
  for (auto _ : state) {
    EncodePng(frame, movie, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMicrosecond);

// The 4:3 picture as velmora-render --aspect -o writes it.
void BM_EncodeRgbPng(benchmark::State& state) {
  const std::string movie = Movie();
  std::vector<uint8_t> rgb;
  ScaleSharp(Picture().frame(), 1280, 960, rgb);
  std::string out;
  for (auto _ : state) {
    EncodeRgbPng(1280, 960, rgb.data(), movie, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeRgbPng)->Unit(benchmark::kMicrosecond);

// The 4:3 picture's rows at other levels (the movie's at its own).
void BM_EncodeRgbAtLevels(benchmark::State& state) {
  const std::string text = Movie();
  // png::Encode takes the movie by pointer to a string_view, which owns nothing: text must stay
  // alive and unchanged while the loop runs.
  const std::string_view movie = text;
  std::vector<uint8_t> rgb;
  ScaleSharp(Picture().frame(), 1280, 960, rgb);
  png::Image image;
  image.width = 1280;
  image.height = 960;
  image.indexed = false;
  image.pixels = rgb.data();
  image.rowBytes = 1280 * 3;
  // The movie's level comes first, the rows' second. Only the rows' follows the benchmark's
  // argument, so differences between runs come from the picture alone.
  const png::Levels levels{png::DefaultLevels(false).movie, static_cast<int>(state.range(0))};
  std::string out;
  for (auto _ : state) {
    png::Encode(image, kMovieChunkKeyword, &movie, out, levels);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeRgbAtLevels)->DenseRange(3, 10)->Unit(benchmark::kMicrosecond);

// The writer at other levels: the movie's level, then the rows'.
void BM_EncodeAtLevels(benchmark::State& state) {
  const std::string text = Movie();
  const std::string_view movie = text;
  const Frame frame = Picture().frame();
  png::Image image;
  image.width = frame.width;
  image.height = frame.height;
  // Both palette and pixels are borrowed through pointers, so frame has to outlive the encoding
  // loop.
  image.palette = frame.palette.data();
  image.paletteEntries = frame.paletteSize;
  image.pixels = frame.pixels;
  image.rowBytes = static_cast<size_t>(frame.width);
  const png::Levels levels{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  std::string out;
  for (auto _ : state) {
    png::Encode(image, kMovieChunkKeyword, &movie, out, levels);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
// Runs all 20 pairs of four movie levels and five row levels.
BENCHMARK(BM_EncodeAtLevels)
    ->ArgsProduct({{3, 4, 5, 6}, {3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
