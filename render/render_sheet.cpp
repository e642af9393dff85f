/*
 * Renders the same records once per display, one after another, then composes the pictures and
 * their labels into one image.
 */
#include "render/render_sheet.h"

#include <algorithm>
#include <string>

#include "render/progress_bar.h"

namespace velmora::render {

RgbPicture RenderSheet(EntryTable entries, const std::vector<OpRecord>& records,
                       std::ostream* terminal, ProgressBar::Style style) {
  // The bar's total stops at the log's capacity, however many records are passed.
  const int loaded = static_cast<int>(std::min<size_t>(records.size(), OperationLog::kCapacity));
  std::vector<ScreenPicture> pictures;
  for (int display = 1; display <= static_cast<int>(kSheetLabels.size()); ++display) {
    ProgressBar progress("sheet " + std::to_string(display), loaded, terminal, style);
    RenderSettings settings;
    settings.display = display;
    settings.watcher = &progress;
    pictures.push_back(RenderMovie(entries, records, settings).picture);
  }
  // Built only once `pictures` has stopped growing, since a push_back can move its elements.
  std::vector<SheetPanel> panels;
  panels.reserve(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    panels.push_back({pictures[i].frame(), std::string(kSheetLabels[i])});
  }
  return ComposeSheet(panels);
}

}  // namespace velmora::render
