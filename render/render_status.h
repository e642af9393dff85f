#pragma once
// How a run of velmora-render ends: its exit statuses, and the failure
// that ends it early with one line on standard error.
#include <string>

namespace velmora::render {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusDiffers = 1;  // --check found a difference, --lint a problem
inline constexpr int kStatusError = 2;    // a bad option, input or output

// A failure that ends the run: its line (without the program's name), exit
// status 2.
struct RenderFailure {
  std::string message;
};

// Throws the failure "PATH: REASON".
[[noreturn]] inline void FailOn(const std::string& path, const std::string& reason) {
  throw RenderFailure{path + ": " + reason};
}

// The system's reason for the last failed call, or `fallback` when it gave none.
std::string SystemReason(const char* fallback);

}  // namespace velmora::render
