#pragma once
// The command line of velmora-render: its options, their checks and the
// usage text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::render {

struct Options {
  std::string input;
  std::optional<std::string> output;  // -o
  int display = 1;                    // -d
  bool aspect = false;
  std::optional<std::string> gif;
  int16_t speed = 1;
  bool hashes = false;
  std::optional<std::string> check;
  bool lint = false;
  bool strict = false;
  std::optional<std::string> sheet;
  std::optional<std::string> extract;
  std::optional<int> bench;
  bool help = false;

  // The picture is written when -o asks for it, or when nothing else is
  // asked for.
  bool writesPicture() const {
    return output.has_value() ||
           !(gif || hashes || check || lint || sheet || extract || bench.has_value());
  }
  // -o, or INPUT with its extension replaced by ".png".
  std::string picturePath() const;
};

// False with a one-line reason for a bad option or value.
bool ParseOptions(const std::vector<std::string_view>& args, Options& out, std::string& error);

std::string_view Usage();

}  // namespace velmora::render
