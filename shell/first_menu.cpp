#include "shell/first_menu.h"

#include <array>

#include "platform/timing.h"

namespace velmora {

namespace {

constexpr auto kRows = std::to_array<MenuRow>({
    {"LINE    F1", Entry::LineMenu},
    {"CIRCLE  F2", Entry::CircleMenu},
    {"ELLIPE  F8", Entry::EllipseMenu},
    {"ROSE      ", Entry::RoseMenu},
    {"FILLBOX F3", Entry::FillBoxMenu},
    {"BOX     F4", Entry::BoxMenu},
    {"COLOR   F5", Entry::ColourChoiceMenu},  // returns to the tool in force
    {"PAINT   F6", Entry::PaintMenu},
    {"TILING    ", Entry::TilingMenu},
    {"LETTER    ", Entry::LetterMenu},
    {"DISPLAY   ", Entry::Display},
    {"NEW DESIGN", Entry::NewDesign},
    {"NEXT MENU ", Entry::SecondMenu},
});
static_assert(RowsFitThePanel(kRows));

}  // namespace

constinit const MenuRows kFirstMenuRows = kRows;

// The frames end on rows 156 and 154; the cross is flashed centred on the
// pointer's row, also while the left button is released.
const MenuStyle kFirstMenuStyle = {
    .savesUnder = true,
    .outerFrameBottom = 156,
    .innerFrameBottom = 154,
    .crossOffsetY = -3,
    .flashWhileReleasing = true,
    .passWaitSteps = 501,
    .passWaitStep = timing::kFirstMenuPassStep,
    .firstTone = {800, 4},
    .secondTone = {600, 3},
    .settleWaitSteps = 0,
};

void OpenFirstMenu(Program& p) {
  OpenMenu(p, kFirstMenuRows, kFirstMenuStyle);
}

}  // namespace velmora
