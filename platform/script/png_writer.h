#pragma once
// Writes a frame as an 8-bit palette PNG at its native size, one palette
// entry per colour in use, so the file holds the screen's indices as they are.
#include <string>

#include "platform/frame.h"

namespace velmora {

// False when the frame is empty or the file cannot be written.
bool WriteIndexedPng(const Frame& frame, const std::string& path);

}  // namespace velmora
