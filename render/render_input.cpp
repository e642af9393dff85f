/*
 * Turns a path into a parsed movie. The whole file is read, a PNG is told by its leading bytes and
 * gives up the movie it carries, and any other bytes are taken as the movie itself. Both ways meet
 * at the movie reader, and failures leave through FailOn with the path.
 */
#include "render/render_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "design/operation_log.h"
#include "host_support/png_file.h"
#include "platform/file_reader.h"
#include "render/movie_lint.h"
#include "render/render_status.h"

namespace velmora::render {

// errno has to be cleared before the operation that may fail: a successful call need not reset it,
// and a stale value would hide the fallback.
std::string SystemReason(const char* fallback) {
  return errno != 0 ? std::string(std::strerror(errno)) : std::string(fallback);
}

int RenderInput::recordsLoaded() const {
  // The minimum is taken before the cast to int; 2500 records read count as 2000, while
  // `read.records` keeps them all.
  return static_cast<int>(std::min<size_t>(read.records.size(), OperationLog::kCapacity));
}

std::string ReadInputFile(const std::string& path) {
  std::string bytes;
  std::string reason;
  if (!ReadWholeFile(path, kMaxInputBytes, bytes, reason)) FailOn(path, "cannot read: " + reason);
  return bytes;
}

bool LooksLikePng(std::string_view bytes) {
  return bytes.starts_with("\x89PNG\r\n\x1a\n");
}

RenderInput ReadRenderInput(const std::string& path, bool lint) {
  RenderInput in;
  std::string bytes = ReadInputFile(path);
  if (LooksLikePng(bytes)) {
    DecodedPng png;
    std::string error;
    if (!DecodePng(bytes, png, error)) FailOn(path, "not a readable PNG: " + error);
    if (!png.movie) FailOn(path, "the PNG holds no movie (no velmora-movie text chunk)");
    in.movie = std::move(*png.movie);
    in.fromPng = true;
  } else {
    in.movie = std::move(bytes);
  }
  in.read = ReadMovieBytes(in.movie);
  in.recordLines = RecordLines(in.read);
  // One record is enough to go on, whatever problems other lines have. With no record, only a
  // non-warning problem fails, so a file with none passes as an empty movie.
  if (lint || !in.read.records.empty()) return in;
  const auto unreadable = std::find_if(in.read.problems.begin(), in.read.problems.end(),
                                       [](const MovieProblem& p) { return !p.warning; });
  if (unreadable != in.read.problems.end()) {
    FailOn(path, "not a movie file (line " + std::to_string(unreadable->line) + ", column " +
                     std::to_string(unreadable->column) + ": " + unreadable->message + ")");
  }
  return in;
}

}  // namespace velmora::render
