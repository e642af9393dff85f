#pragma once
// The slow reference for the fills: the obvious 4-connected flood fill,
// with memory of its own (none of the screen's fill scratch), over a copy
// of the screen's pixels.
#include <functional>
#include <utility>
#include <vector>

#include "platform/screen.h"
#include "tests/support/screens.h"

namespace velmora::support {

struct Rect {
  int left, top, right, bottom;
};

// Every pixel 4-connected to the seed inside the viewport without crossing
// a border pixel gets ink(x, y). Works on a copy.
inline std::vector<int> ReferenceFill(const Screen& s, Rect view, int seedX, int seedY, int border,
                                      const std::function<int(int, int)>& ink) {
  std::vector<int> picture = Pixels(s);
  const int w = s.width();
  const auto inside = [&](int x, int y) {
    return x >= view.left && x <= view.right && y >= view.top && y <= view.bottom;
  };
  if (!inside(seedX, seedY) || picture[static_cast<size_t>(seedY * w + seedX)] == border)
    return picture;
  std::vector<char> done(picture.size(), 0);
  std::vector<std::pair<int, int>> todo{{seedX, seedY}};
  done[static_cast<size_t>(seedY * w + seedX)] = 1;
  const std::vector<int> original = picture;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    picture[static_cast<size_t>(y * w + x)] = ink(x, y);
    const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& n : next) {
      if (!inside(n[0], n[1])) continue;
      const size_t i = static_cast<size_t>(n[1] * w + n[0]);
      if (done[i] || original[i] == border) continue;
      done[i] = 1;
      todo.push_back({n[0], n[1]});
    }
  }
  return picture;
}

}  // namespace velmora::support
