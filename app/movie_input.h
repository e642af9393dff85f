#pragma once
// A movie file the user names from outside the program (on the command
// line, by dropping it on the window, in a script's "drop"): the movie
// file itself, or a PNG written by the program, which carries its movie.
#include <cstddef>
#include <string>

namespace velmora {

// The most bytes such a file may have: a full log's movie is well under a
// megabyte, a 4:3 screenshot a few.
inline constexpr std::size_t kMaxMovieInputBytes = std::size_t{64} << 20;

// The movie file `path` holds, or false with a one-line reason in `error`
// that names the file: it cannot be read ("cannot read PATH: No such file
// or directory"), is a PNG without a movie, or is not a movie file (its
// first line cannot be read as a record). An empty file is an empty
// design.
bool ReadMovieInput(const std::string& path, std::string& movie, std::string& error);

}  // namespace velmora
