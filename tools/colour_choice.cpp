#include "tools/colour_choice.h"

#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

void ColourChoiceKey(Program& p) {
  PollPointer(p);
}

void ColourChoiceMenu(Program& p) {
  RestoreUnderMenu(p);
  PollPointer(p);
}

}  // namespace velmora
