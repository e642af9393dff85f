/*
 * Writes pictures as PNG files, with an optional movie packed in a text chunk, and reads both
 * back. Writing checks the picture, describes it as a png::Image and leaves the bytes to
 * png::Encode; the file variants then hand those bytes to WriteFileAtomically. Reading goes
 * through libpng: DecodePng checks the signature, ReadPng fills the pixels and sets the raw movie
 * chunk aside, and UnpackMovie inflates it with zlib. A failed decode leaves an empty DecodedPng
 * and a message in error.
 */
#include "host_support/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

#include "host_support/png_encoder.h"
#include "platform/file_writer.h"
#include "platform/files.h"

namespace velmora {
namespace {

// libpng reports errors by longjmp. Every function below that calls libpng
// after its setjmp holds no object with a destructor of its own: the C++
// objects it fills live in its caller, and nothing is read back from its
// locals after the jump.

constexpr png_byte kTextChunk[5] = {'z', 'T', 'X', 't', '\0'};
constexpr size_t kMaxPngFileBytes = size_t{256} << 20;

// Lives in DecodePng's frame, so the text outlasts the jump out of libpng. An empty text means
// that no message was given, and DecodePng then uses its own.
struct Messages {
  char text[160] = {};
};

// libpng requires that an error handler does not return, so this ends in the jump to ReadPng's
// setjmp. Messages longer than 159 characters are cut.
void OnError(png_structp png, png_const_charp message) {
  auto* messages = static_cast<Messages*>(png_get_error_ptr(png));
  if (messages != nullptr) std::snprintf(messages->text, sizeof messages->text, "%s", message);
  png_longjmp(png, 1);
}

// Given no handler at all, libpng would print its warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// Whether a picture carries its movie: every picture of a design does,
// other pictures only when there is one.
bool Encode(const png::Image& image, std::string_view movie, std::string& out, MovieChunk carry) {
  // With Always, an empty movie still gets its chunk, holding a deflated empty string; a null
  // pointer leaves the chunk out.
  const bool carried = carry == MovieChunk::Always || !movie.empty();
  return png::Encode(image, kMovieChunkKeyword, carried ? &movie : nullptr, out);
}

struct Source {
  std::string_view bytes;
  size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep data, size_t size) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // Compares with what is left rather than adding size to position, which could overflow. position
  // never passes the end, so the subtraction cannot wrap.
  if (size > source->bytes.size() - source->position) png_error(png, "file ends early");
  std::memcpy(data, source->bytes.data() + source->position, size);
  source->position += size;
}

// Rows of the picture are read into `out`; the raw data of a movie chunk
// (keyword and all) into `chunk`.
bool ReadPng(Source& source, DecodedPng& out, std::string& chunk, std::vector<png_bytep>& rows,
             Messages& messages) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages, &OnError, &OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  png_infop endInfo = png_create_info_struct(png);
  if (info == nullptr || endInfo == nullptr) {
    png_destroy_read_struct(&png, &info, &endInfo);
    return false;
  }
  // Any libpng error from here on returns to this point. The three pointers are set before the
  // setjmp and not changed until they are destroyed, so they are still valid after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, &endInfo);
    return false;
  }
  png_set_read_fn(png, &source, &ReadFromMemory);
  // Keeps zTXt chunks as raw bytes instead of letting libpng inflate them, so that UnpackMovie can
  // apply its own bound to the unpacked size.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kTextChunk, 1);
  png_set_chunk_malloc_max(png, kMaxPngMovieBytes);
  // Has to come before png_read_info, which checks the header against these limits. With sides of
  // at most 65536, the product below fits easily in 64 bits.
  png_set_user_limits(png, 1u << 16, 1u << 16);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (static_cast<int64_t>(width) * height > kMaxPngPixels) png_error(png, "picture too large");
  const int colourType = png_get_color_type(png, info);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  size_t rowBytes = 0;
  if (out.indexed) {
    // Spreads indices of 1, 2 or 4 bits to a byte each, which is why a row then takes width bytes.
    png_set_packing(png);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) == 0) png_error(png, "no palette");
    out.palette.resize(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
      out.palette[static_cast<size_t>(i)] = {palette[i].red, palette[i].green, palette[i].blue};
    }
    rowBytes = width;
  } else {
    // Together these bring grey, 16-bit and transparent pictures to plain 8-bit RGB. The expansion
    // turns a transparency chunk into an alpha channel, which is then stripped.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    rowBytes = static_cast<size_t>(width) * 3;
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The buffer is sized from rowBytes while libpng writes rows of its own computed size, so the
  // two must agree before any row is read.
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row size");
  std::vector<uint8_t>& pixels = out.indexed ? out.indices : out.rgb;
  pixels.resize(rowBytes * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + rowBytes * y;
  png_read_image(png, rows.data());
  png_read_end(png, endInfo);
  // Chunks ahead of the image data are kept in info and those after it in endInfo, so the movie is
  // found in either place. The first match wins, as chunk is no longer empty after it.
  for (png_infop from : {info, endInfo}) {
    png_unknown_chunkp unknown = nullptr;
    const int count = png_get_unknown_chunks(png, from, &unknown);
    for (int i = 0; i < count; ++i) {
      const std::string_view data(reinterpret_cast<const char*>(unknown[i].data), unknown[i].size);
      if (std::memcmp(unknown[i].name, kTextChunk, 4) == 0 &&
          data.size() > kMovieChunkKeyword.size() &&
          data.substr(0, kMovieChunkKeyword.size()) == kMovieChunkKeyword &&
          data[kMovieChunkKeyword.size()] == '\0' && chunk.empty()) {
        chunk.assign(data);
      }
    }
  }
  png_destroy_read_struct(&png, &info, &endInfo);
  return true;
}

// The movie from the chunk's data, unpacked with a bound on its size.
bool UnpackMovie(std::string_view chunk, std::string& movie, std::string& error) {
  // The head is the keyword, its closing zero and one byte for the compression method, where 0
  // means deflate; the zlib stream starts right after.
  const size_t head = kMovieChunkKeyword.size() + 2;
  if (chunk.size() < head || chunk[head - 1] != '\0') {
    error = "movie chunk: unknown compression";
    return false;
  }
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    error = "movie chunk: cannot unpack";
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data() + head));
  stream.avail_in = static_cast<uInt>(chunk.size() - head);
  movie.clear();
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    const size_t got = sizeof buffer - stream.avail_out;
    // Checked before appending, so the movie never grows past the bound however far a small chunk
    // expands. The status set here only has to differ from Z_STREAM_END.
    if (movie.size() + got > kMaxPngMovieBytes) {
      status = Z_MEM_ERROR;
      break;
    }
    movie.append(buffer, got);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  inflateEnd(&stream);
  // Only Z_STREAM_END shows that the stream was complete and its checksum matched; a stream cut
  // short ends in Z_BUF_ERROR instead.
  if (status != Z_STREAM_END) {
    error = "movie chunk: damaged or too large";
    movie.clear();
    return false;
  }
  return true;
}

}  // namespace

bool EncodePng(const Frame& frame, std::string_view movie, std::string& out, MovieChunk chunk) {
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || frame.paletteSize < 1 ||
      frame.paletteSize > 16) {
    return false;
  }
  // The screen keeps its indices below paletteSize; should one be above,
  // the table grows to cover it rather than making a broken file.
  int entries = frame.paletteSize;
  const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  // The OR is at least as large as each index, so being below entries proves them all below. The
  // reverse does not hold: indices 1 and 2 with 3 entries give 3, and the loop then looks at each
  // pixel and changes nothing.
  const bool below = png::IndexBits(frame.pixels, count) < entries;  // all of them
  for (size_t i = 0; i < count && !below; ++i) {
    if (frame.pixels[i] >= entries && frame.pixels[i] < 16) entries = frame.pixels[i] + 1;
  }
  png::Image image;
  image.width = frame.width;
  image.height = frame.height;
  image.palette = frame.palette.data();
  image.paletteEntries = entries;
  image.pixels = frame.pixels;
  image.rowBytes = static_cast<size_t>(frame.width);
  return Encode(image, movie, out, chunk);
}

bool WritePngFile(const std::string& path, const Frame& frame, std::string_view movie,
                  MovieChunk chunk) {
  std::string bytes;
  return EncodePng(frame, movie, bytes, chunk) && WriteFileAtomically(path, bytes);
}

bool EncodeRgbPng(int width, int height, const uint8_t* rgb, std::string_view movie,
                  std::string& out, MovieChunk chunk) {
  // The same pixel limit as in ReadPng; the cast keeps the product from overflowing an int.
  if (rgb == nullptr || width <= 0 || height <= 0 ||
      static_cast<int64_t>(width) * height > kMaxPngPixels) {
    return false;
  }
  png::Image image;
  image.width = width;
  image.height = height;
  image.indexed = false;
  image.pixels = rgb;
  image.rowBytes = static_cast<size_t>(width) * 3;
  return Encode(image, movie, out, chunk);
}

bool WriteRgbPngFile(const std::string& path, int width, int height, const uint8_t* rgb,
                     std::string_view movie, MovieChunk chunk) {
  std::string bytes;
  return EncodeRgbPng(width, height, rgb, movie, bytes, chunk) && WriteFileAtomically(path, bytes);
}

bool DecodePng(std::string_view bytes, DecodedPng& out, std::string& error) {
  out = DecodedPng{};
  error.clear();
  // The length test comes first because png_sig_cmp reads 8 bytes.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
    error = "not a PNG file";
    return false;
  }
  Source source{bytes, 0};
  std::string chunk;
  std::vector<png_bytep> rows;
  Messages messages;
  if (!ReadPng(source, out, chunk, rows, messages)) {
    error = messages.text[0] != '\0' ? messages.text : "cannot read the PNG";
    // ReadPng may have set the size and some of the pixels before it failed.
    out = DecodedPng{};
    return false;
  }
  if (!chunk.empty()) {
    std::string movie;
    // A damaged movie fails the whole decode, even though the picture was read; a PNG without a
    // movie chunk succeeds with an empty movie.
    if (!UnpackMovie(chunk, movie, error)) {
      out = DecodedPng{};
      return false;
    }
    out.movie = std::move(movie);
  }
  return true;
}

bool ReadPngFile(const std::string& path, DecodedPng& out, std::string& error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, kMaxPngFileBytes)) {
    out = DecodedPng{};
    error = "cannot read " + path;
    return false;
  }
  return DecodePng(bytes, out, error);
}

}  // namespace velmora
