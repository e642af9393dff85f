#pragma once
// The turn the two-button tools share: a poll; a left press takes the
// anchor at the pointer and marks it with a dot that is not recorded.

namespace velmora {

class Program;

// Polls once. No button: false. Left: the anchor moves to the pointer, the
// dot is set in `dotColour`, false. Right: true, the tool draws.
bool PollForRightPress(Program& p, int dotColour);

}  // namespace velmora
