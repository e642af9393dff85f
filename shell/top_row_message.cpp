#include "shell/top_row_message.h"

#include "platform/screen.h"
#include "platform/timing.h"
#include "shell/program.h"

namespace velmora {

namespace {

// The error tone: low and short, unlike the menus' and tools' tones.
constexpr double kErrorToneHz = 220;
constexpr double kErrorToneTicks = 4;

void ClearTopRow(Program& p) {
  p.screen.FillBox(0, 0, 319, 7, 0);
}

}  // namespace

void ShowTopRowMessage(Program& p, std::string_view text) {
  ClearTopRow(p);
  p.screen.MoveTextCursor(1, 1);
  // One row only: what does not fit is left out.
  p.screen.PrintText(text.substr(0, static_cast<size_t>(p.screen.textColumns())), false);
  p.PlayTone(kErrorToneHz, kErrorToneTicks);
  const auto shown = timing::ToneLength(kErrorToneTicks);
  if (shown < timing::kTopRowMessage) p.Wait(timing::kTopRowMessage - shown);
  ClearTopRow(p);
}

std::string LoadedThenReadError(int records) {
  return std::to_string(records) + (records == 1 ? " record" : " records") +
         " loaded, then a read error";
}

std::string NotSaved(std::string_view name) {
  return "NOT SAVED: " + std::string(name);
}

std::string NotLoaded(std::string_view name) {
  return "CANNOT LOAD " + std::string(name);
}

}  // namespace velmora
