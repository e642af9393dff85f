#include "blocks/second_menu.h"

#include <array>

#include "platform/timing.h"
#include "shell/program.h"

namespace velmora {

namespace {

// Every item but the two movie commands puts back the area the first menu
// saved; those two clear the screen, and QUIT ends the program at once.
constexpr auto kRows = std::to_array<MenuRow>({
    {"MIR.HORIZO", Entry::MirrorHorizontal},
    {"MIR.VERTIC", Entry::MirrorVertical},
    {"2* HORIZON", Entry::DoubleHorizontal},
    {"2*VERTICAL", Entry::DoubleVertical},
    {"COPYING", Entry::Copying},
    {"MOVING", Entry::Moving},
    {"ANIMATION", Entry::Animation},
    {"SAVE MOVIE", Entry::SaveMovie},
    {"LOAD MOVIE", Entry::LoadMovie},
    {"VELMORA", Entry::About},
    {"ZOOM      ", Entry::Zoom},
    {"UNDO  F10", Entry::UndoMany},
    {"QUIT", Entry::Quit},
});
static_assert(RowsFitThePanel(kRows));

}  // namespace

constinit const MenuRows kSecondMenuRows = kRows;

// The panel is cleared with a filled box (the first menu's saved area must
// survive in MainBlock for the items that put it back) and its frames end
// one row higher than the first menu's. The cross flashes at the pointer's
// own row and not during the release wait; the menu's waits are longer.
const MenuStyle kSecondMenuStyle = {
    .savesUnder = false,
    .outerFrameBottom = 155,
    .innerFrameBottom = 153,
    .crossOffsetY = 0,
    .flashWhileReleasing = false,
    .passWaitSteps = 801,
    .passWaitStep = timing::kSecondMenuPassStep,
    .firstTone = {500, 2},
    .secondTone = {900, 1},
    .settleWaitSteps = 9000,
};

void OpenSecondMenu(Program& p) {
  OpenMenu(p, kSecondMenuRows, kSecondMenuStyle);
  // Every row starts a flow of its own; OpenMenu returns only after an
  // action that returns, which this menu does not have.
  p.enter(Entry::LineKey);
}

}  // namespace velmora
