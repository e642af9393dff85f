// What a PNG of velmora-render costs to encode: the movie's text chunk and
// the picture's rows deflated at each zlib level (the bytes they come to
// in the counters), and the whole PNG as the program writes it. The
// inputs are the mixed 2000-record design and its rendered picture.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/entries.h"
#include "design/movie_file.h"
#include "host_support/png_file.h"
#include "render/render.h"

namespace velmora {
namespace {

std::string Movie() {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/tests/render/designs/mixed.ANH",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
    rows.append(reinterpret_cast<const char*>(p.pixels.data()) + static_cast<size_t>(y) * p.width,
                static_cast<size_t>(p.width));
  }
  return rows;
}

void Deflate(benchmark::State& state, const std::string& input) {
  const int level = static_cast<int>(state.range(0));
  std::vector<Bytef> out(compressBound(static_cast<uLong>(input.size())));
  uLongf size = 0;
  for (auto _ : state) {
    size = out.size();
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(input.data()),
              static_cast<uLong>(input.size()), level);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void BM_MovieDeflate(benchmark::State& state) {
  Deflate(state, Movie());
}
BENCHMARK(BM_MovieDeflate)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);

void BM_RowsDeflate(benchmark::State& state) {
  Deflate(state, Rows());
}
BENCHMARK(BM_RowsDeflate)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);

// The same with libdeflate's zlib streams, levels 1 to 12.
void LibDeflate(benchmark::State& state, const std::string& input) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(static_cast<int>(state.range(0)));
  std::vector<char> out(libdeflate_zlib_compress_bound(compressor, input.size()));
  size_t size = 0;
  for (auto _ : state) {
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

}  // namespace
}  // namespace velmora
