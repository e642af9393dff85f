#pragma once
// The input of velmora-render: a movie file, or a PNG that carries one, read
// through the program's own movie reader.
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

// A whole file's bytes; throws RenderFailure ("PATH: cannot read: ...").
std::string ReadWholeFile(const std::string& path);

bool LooksLikePng(std::string_view bytes);

// The movie in `path`. Throws RenderFailure for a file that cannot be
// read, a PNG without a movie, and (unless `lint`, which reports them
// itself) a file the reader finds no record in because of a line it cannot
// read.
RenderInput ReadRenderInput(const std::string& path, bool lint);

}  // namespace velmora::render
