#include "render/render_outputs.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "host_support/picture_scale.h"
#include "host_support/png_file.h"
#include "platform/file_writer.h"
#include "render/render_status.h"

namespace velmora::render {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::absolute(a, ec).lexically_normal() ==
         std::filesystem::absolute(b, ec).lexically_normal();
}

void CheckOutputs(const Options& options, bool inputIsPng) {
  struct Out {
    std::string path;
    bool carriesMovie;
  };
  std::vector<Out> outs;
  if (options.writesPicture()) outs.push_back({options.picturePath(), true});
  if (options.gif) outs.push_back({*options.gif, false});
  if (options.sheet) outs.push_back({*options.sheet, true});
  if (options.extract) outs.push_back({*options.extract, false});
  for (size_t i = 0; i < outs.size(); ++i) {
    if (SameFile(outs[i].path, options.input) && !(inputIsPng && outs[i].carriesMovie)) {
      FailOn(outs[i].path, "output would replace the input");
    }
    for (size_t j = 0; j < i; ++j) {
      if (SameFile(outs[i].path, outs[j].path)) FailOn(outs[i].path, "named for two outputs");
    }
  }
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  errno = 0;
  if (!WriteFileAtomically(path, bytes))
    FailOn(path, "cannot write: " + SystemReason("write failed"));
}

void WritePicture(const std::string& path, const Frame& frame, bool aspect,
                  std::string_view movie) {
  errno = 0;
  bool ok = false;
  if (aspect) {
    std::vector<uint8_t> rgb;
    ScaleSharp(frame, kAspectWidth, kAspectHeight, rgb);
    ok = WriteRgbPngFile(path, kAspectWidth, kAspectHeight, rgb.data(), movie);
  } else {
    ok = WritePngFile(path, frame, movie);
  }
  if (!ok) FailOn(path, "cannot write: " + SystemReason("write failed"));
}

void WriteRgbPicture(const std::string& path, const RgbPicture& picture, std::string_view movie) {
  errno = 0;
  if (!WriteRgbPngFile(path, picture.width, picture.height, picture.rgb.data(), movie)) {
    FailOn(path, "cannot write: " + SystemReason("write failed"));
  }
}

}  // namespace velmora::render
