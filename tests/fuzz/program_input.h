#pragma once
// Turns fuzz bytes into what a user does to the whole program: the display
// chosen on the title screen, then keys (every function key among them),
// pointer moves (also past the driver's range), buttons, typed numbers and
// texts, two-corner gestures, trips through both menus and pauses, as script
// commands for the script host. The result is bounded in commands and in
// program time, so every input runs in bounded time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/script/script.h"

namespace velmora::fuzz {

struct ProgramInput {
  bool mousePresent = true;
  Script script;
};

inline constexpr int kMaxCommands = 400;
inline constexpr int64_t kMaxProgramMs = 5000;

// The names of the movie files the fuzzed program finds in its directory;
// a typed-name step types one of them.
inline constexpr const char* kSeedNames[] = {"DEMO", "BAD", "DIR", "NONE", "BIG"};

ProgramInput DecodeProgramInput(const uint8_t* data, std::size_t size);

// The commands as a script velmora-script runs (the moves past the
// driver's range written as the positions the driver clamps them to), to
// replay a finding by hand or in a test.
std::string ScriptText(const Script& script);

}  // namespace velmora::fuzz
