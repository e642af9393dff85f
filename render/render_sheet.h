#pragma once
// velmora-render --sheet: a movie rendered in each of the three displays,
// the pictures side by side on a contact sheet, each labelled.
#include <array>
#include <ostream>
#include <string_view>
#include <vector>

#include "host_support/contact_sheet.h"
#include "render/progress_bar.h"
#include "render/render.h"

namespace velmora::render {

inline constexpr std::array<std::string_view, 3> kSheetLabels = {
    "1  CGA 4 colours", "2  Black & white", "3  EGA or VGA 16 colours"};

// The sheet of `records`, with a progress bar for each display's render on
// `terminal` (none when null), in the bar's style.
RgbPicture RenderSheet(EntryTable entries, const std::vector<OpRecord>& records,
                       std::ostream* terminal, ProgressBar::Style style = {});

}  // namespace velmora::render
