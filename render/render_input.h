#pragma once
// The input of velmora-render: a movie file, or a PNG that carries one, read
// through the program's own movie reader.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "design/movie_file.h"

namespace velmora::render {

struct RenderInput {
  std::string movie;  // the movie file's bytes
  bool fromPng = false;
  MovieReadResult read;
  std::vector<int> recordLines;  // the line each record was read from

  // The records a render loads (LOAD MOVIE keeps at most the log's 2000).
  int recordsLoaded() const;
};

// The most an input may hold: 2000 records of the longest lines the reader
// takes are 8 MB, and a picture carries less. Whatever the input
// (/dev/zero, a FIFO that never ends), the run stays under 64 MB.
inline constexpr std::size_t kMaxInputBytes = std::size_t{16} << 20;

// A whole file's bytes ("-": standard input); throws RenderFailure ("PATH:
// cannot read: ...").
std::string ReadInputFile(const std::string& path);

bool LooksLikePng(std::string_view bytes);

// The movie in `path`. Throws RenderFailure for a file that cannot be
// read, a PNG without a movie, and (unless `lint`, which reports them
// itself) a file the reader finds no record in because of a line it cannot
// read.
RenderInput ReadRenderInput(const std::string& path, bool lint);

}  // namespace velmora::render
