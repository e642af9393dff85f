#pragma once
// Several watchers of one render, each told everything in the order added.
#include <vector>

#include "render/render.h"

namespace velmora::render {

class WatcherList final : public RenderWatcher {
 public:
  void add(RenderWatcher* watcher) {
    if (watcher != nullptr) list_.push_back(watcher);
  }
  void Waited(const Frame& screen, std::chrono::microseconds at,
              std::chrono::microseconds length) override {
    for (RenderWatcher* w : list_) w->Waited(screen, at, length);
  }
  void Replayed(const Frame& screen, int index, const OpRecord& record) override {
    for (RenderWatcher* w : list_) w->Replayed(screen, index, record);
  }

 private:
  std::vector<RenderWatcher*> list_;
};

}  // namespace velmora::render
