#include "app/movie_input.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "design/movie_file.h"
#include "host_support/png_file.h"
#include "platform/files.h"
#include "render/render_input.h"

namespace velmora {

namespace {

// Why ReadFileBytes gave up on `path`.
std::string ReadFailure(const std::string& path, int openErrno) {
  if (openErrno != 0) return std::strerror(openErrno);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) return std::strerror(EISDIR);
  if (!ec && !std::filesystem::is_regular_file(status)) return "not a regular file";
  if (!ec && std::filesystem::file_size(path, ec) > kMaxMovieInputBytes) {
    return "larger than 64 MiB";
  }
  return "read error";
}

}  // namespace

bool ReadMovieInput(const std::string& path, std::string& movie, std::string& error) {
  std::string bytes;
  errno = 0;
  if (!ReadFileBytes(path, bytes, kMaxMovieInputBytes)) {
    error = "cannot read " + path + ": " + ReadFailure(path, errno);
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
