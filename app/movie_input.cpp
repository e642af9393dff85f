/*
 * Reads a file within the size limit, swaps a PNG for the movie inside it, and checks that the
 * result parses before handing over the bytes.
 */
#include "app/movie_input.h"

#include "design/movie_file.h"
#include "host_support/png_file.h"
#include "platform/file_reader.h"
#include "render/render_input.h"

namespace velmora {

bool ReadMovieInput(const std::string& path, std::string& movie, std::string& error) {
  std::string bytes, reason;
  if (!ReadWholeFile(path, kMaxMovieInputBytes, bytes, reason)) {
    error = "cannot read " + path + ": " + reason;
    return false;
  }
  if (render::LooksLikePng(bytes)) {
    DecodedPng png;
    std::string why;
    if (!DecodePng(bytes, png, why)) {
      error = path + ": not a readable PNG: " + why;
      return false;
    }
    if (!png.movie) {
      error = path + ": the PNG holds no movie";
      return false;
    }
    bytes = std::move(*png.movie);
  }
  const MovieReadResult read = ReadMovieBytes(bytes);
  // One readable record is enough to accept the file, whatever problems follow it. With no
  // records, the first problem that isn't a warning rejects it; an empty list or warnings alone
  // still pass.
  if (read.records.empty()) {
    for (const MovieProblem& p : read.problems) {
      if (p.warning) continue;
      error = path + ": not a movie file (line " + std::to_string(p.line) + ", column " +
              std::to_string(p.column) + ": " + p.message + ")";
      return false;
    }
  }
  movie = std::move(bytes);
  return true;
}

}  // namespace velmora
