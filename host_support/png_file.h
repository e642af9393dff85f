#pragma once
// PNG pictures of the screen. Every PNG the program writes can carry the
// movie file it was rendered from, byte for byte, in a compressed text
// chunk with the keyword "velmora-movie"; the reader gives it back exactly.
//
// Two kinds are written: the screen at its native size as palette
// indices with the colours as shown (320x200 or 640x200), and 24-bit RGB
// pictures of any size (the 4:3 views). Files go through the atomic writer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame.h"

namespace velmora {

inline constexpr std::string_view kMovieChunkKeyword = "velmora-movie";

struct DecodedPng {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<uint8_t> indices;  // indexed: width * height, row by row
  std::vector<Rgb> palette;      // indexed: one entry per colour in the file
  std::vector<uint8_t> rgb;      // otherwise: width * height * 3, row by row
  std::optional<std::string> movie;
};

// Whether a picture carries its movie: a picture of a design always does,
// an empty design's too (an empty movie), other pictures only when the
// movie is not empty.
enum class MovieChunk { IfAny, Always };

// The frame as a palette PNG (its indices packed at 1, 2 or 4 bits a pixel,
// as few as hold them), with the movie in its chunk.
// False for an empty frame or a palette size outside 1..16.
bool EncodePng(const Frame& frame, std::string_view movie, std::string& out,
               MovieChunk chunk = MovieChunk::IfAny);
bool WritePngFile(const std::string& path, const Frame& frame, std::string_view movie,
                  MovieChunk chunk = MovieChunk::IfAny);

// width * height pixels of three bytes (red, green, blue), row by row.
bool EncodeRgbPng(int width, int height, const uint8_t* rgb, std::string_view movie,
                  std::string& out, MovieChunk chunk = MovieChunk::IfAny);
bool WriteRgbPngFile(const std::string& path, int width, int height, const uint8_t* rgb,
                     std::string_view movie, MovieChunk chunk = MovieChunk::IfAny);

// Palette images (any bit depth) come back as indices and palette, every
// other kind as RGB. Refuses pictures above kMaxPngPixels and a movie chunk
// that would unpack to more than kMaxPngMovieBytes.
inline constexpr int64_t kMaxPngPixels = int64_t{4096} * 4096;
inline constexpr size_t kMaxPngMovieBytes = size_t{64} << 20;
bool DecodePng(std::string_view bytes, DecodedPng& out, std::string& error);
bool ReadPngFile(const std::string& path, DecodedPng& out, std::string& error);

}  // namespace velmora
