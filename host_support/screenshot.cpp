/*
 * Names and writes two pictures of one frame, first at its own size, then scaled to 4:3, both
 * carrying the movie. The pair shares one serial, and the second picture is made only once the
 * first has been written.
 */
#include "host_support/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host_support/picture_scale.h"
#include "host_support/png_file.h"

namespace velmora {

ScreenshotNames ScreenshotNamesAt(const std::tm& local, int serial) {
  char stamp[96];
  // tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 give 202401.
  std::snprintf(stamp, sizeof stamp, "velmora-%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string base = stamp;
  if (serial > 1) base += "-" + std::to_string(serial);
  return {base + ".png", base + "-4x3.png"};
}

bool WriteScreenshots(const Frame& frame, std::string_view movie, const std::string& directory,
                      const std::tm& local, ScreenshotNames& written, std::string& error) {
  const std::filesystem::path dir = directory.empty() ? "." : directory;
  ScreenshotNames names;
  for (int serial = 1;; ++serial) {
    names = ScreenshotNamesAt(local, serial);
    std::error_code ignored;
    // A lookup that fails counts as a free name, so the loop ends and the write meets the trouble.
    if (!std::filesystem::exists(dir / names.native, ignored) &&
        !std::filesystem::exists(dir / names.aspect, ignored)) {
      break;
    }
  }
  // Set before anything is written, so the caller has both paths after a failure too.
  written = {(dir / names.native).string(), (dir / names.aspect).string()};
  if (!WritePngFile(written.native, frame, movie, MovieChunk::Always)) {
    error = "cannot write " + written.native;
    return false;
  }
  std::vector<uint8_t> rgb;
  ScaleSharp(frame, kAspectShotWidth, kAspectShotHeight, rgb);
  if (rgb.empty() || !WriteRgbPngFile(written.aspect, kAspectShotWidth, kAspectShotHeight,
                                      rgb.data(), movie, MovieChunk::Always)) {
    error = "cannot write " + written.aspect;
    return false;
  }
  return true;
}

}  // namespace velmora
