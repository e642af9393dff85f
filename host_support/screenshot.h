#pragma once
// Screenshots of the window: the screen at its native size (palette
// indices, the colours as shown) and at 4:3, 1280x960, sharp, both named
// for the local time and both carrying the design's movie file.
#include <ctime>
#include <string>
#include <string_view>

#include "platform/frame.h"

namespace velmora {

inline constexpr int kAspectShotWidth = 1280;
inline constexpr int kAspectShotHeight = 960;

struct ScreenshotNames {
  std::string native;  // velmora-YYYYMMDD-HHMMSS.png
  std::string aspect;  // velmora-YYYYMMDD-HHMMSS-4x3.png
};

// The names for a moment; a second shot in the same second gets "-2",
// "-3", ... before the ending (`serial` 1 is the first).
ScreenshotNames ScreenshotNamesAt(const std::tm& local, int serial = 1);

// Writes both pictures into `directory` under the first names of that
// moment not yet taken. False when either could not be written (`error`
// says which); what was written stays.
bool WriteScreenshots(const Frame& frame, std::string_view movie, const std::string& directory,
                      const std::tm& local, ScreenshotNames& written, std::string& error);

}  // namespace velmora
