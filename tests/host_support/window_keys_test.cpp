// The window's keys waiting for the program, its title, and where its
// desktop pointer is hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_support/key_queue.h"
#include "host_support/window_geometry.h"
#include "host_support/window_title.h"

namespace velmora {
namespace {

// Empties the queue and writes its keys as one string, so that order and kind can be checked in a
// single comparison. Characters stand for themselves, function keys show their number, and other
// keys show the numeric value of their kind.
std::string Drain(KeyQueue& keys) {
  std::string out;
  while (const std::optional<KeyEvent> key = keys.pop()) {
    if (key->kind == KeyEvent::Kind::Character) {
      out += key->character;
    } else if (key->kind == KeyEvent::Kind::Function) {
      out += "<F" + std::to_string(key->function) + ">";
    } else {
      out += "<" + std::to_string(static_cast<int>(key->kind)) + ">";
    }
  }
  return out;
}

TEST(KeyQueue, TakesPrintableAsciiInOrderAndDropsTheRest) {
  struct Case {
    std::string text;
    std::string keys;
  };
  // The bytes kept run from space to tilde, and each other byte is dropped alone, so the t between
  // two accented letters survives. A hex escape takes in all the hex digits that follow it, so the
  // letter after one here must not be a to f.
  const Case cases[] = {
      {"Ab 1~", "Ab 1~"},
      {"\xc3\xa9t\xc3\xa9", "t"},  // é's bytes are not keys
      {"\t\x7f\x1fx", "x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    KeyQueue keys;
    keys.pushText(c.text.c_str());
    EXPECT_EQ(Drain(keys), c.keys) << c.text;
  }
  KeyQueue keys;
  keys.pushText("a");
  keys.pushSpecial(KeyEvent::Kind::Function, 10);
  keys.pushSpecial(KeyEvent::Kind::Enter);
  keys.pushText("b");
  // Text and special keys share one queue and keep their order. The <1> is the numeric value of
  // Enter, so reordering the kinds would change this string.
  EXPECT_EQ(Drain(keys), "a<F10><1>b");
}

TEST(KeyQueue, HoldsAtMost64UnreadKeys) {
  KeyQueue keys;
  for (int i = 0; i < 70; ++i) keys.pushText("k");
  // The queue is already full after 64 of the 70 letters, so this key is dropped too: the oldest
  // keys stay and the newest are lost.
  keys.pushSpecial(KeyEvent::Kind::Escape);
  EXPECT_EQ(keys.size(), KeyQueue::kMaxQueued);
  EXPECT_EQ(Drain(keys), std::string(64, 'k'));
  keys.pushSpecial(KeyEvent::Kind::Escape);
  EXPECT_EQ(keys.size(), 1u) << "room again once read";
}

TEST(WindowTitle, NamesTheDisplayAndTheMouse) {
  struct Case {
    int width, paletteSize;
    bool seamless, captured;
    std::string title;
  };
  // With seamless set there is no mouse hint, even when captured is set as well. A width and
  // palette size that match no named display, such as 640 with 16 or 320 with 2, leave the
  // display's part out.
  const Case cases[] = {
      {0, 0, false, false, "Velmora - click to capture the mouse"},
      {640, 16, false, true, "Velmora - Ctrl+Alt releases the mouse"},
      {320, 4, true, false, "Velmora - CGA four colours"},
      {640, 2, false, false, "Velmora - black and white - click to capture the mouse"},
      {320, 16, false, true, "Velmora - EGA sixteen colours - Ctrl+Alt releases the mouse"},
      {320, 2, true, true, "Velmora"},
  };
  for (const Case& c : cases) {
    Frame f;
    f.width = c.width;
    f.paletteSize = c.paletteSize;
    EXPECT_EQ(WindowTitle(DisplayOf(f), c.seamless, c.captured), c.title);
  }
}

// The desktop pointer is hidden over the picture (the program draws its
// own cross there) and shown over the bars.
TEST(WindowGeometry, PointerIsOverThePictureInsideTheBars) {
  struct Case {
    WindowSize window;
    int x, y;
    bool over;
  };
  // Points just either side of each edge. At 1920 by 1080 the picture covers x 240 to 1679, so
  // 1680 is already bar; at 800 by 1000 it is 600 high and covers y 200 to 799. In the high-DPI
  // rows point 120 is pixel 240, the first inside, and 119 is pixel 238, still in the bar.
  const Case cases[] = {
      {{1920, 1080, 1920, 1080}, 960, 540, true}, {{1920, 1080, 1920, 1080}, 239, 540, false},
      {{1920, 1080, 1920, 1080}, 240, 540, true}, {{1920, 1080, 1920, 1080}, 1679, 0, true},
      {{1920, 1080, 1920, 1080}, 1680, 0, false}, {{800, 1000, 800, 1000}, 400, 199, false},
      {{800, 1000, 800, 1000}, 400, 200, true},   {{800, 1000, 800, 1000}, 400, 799, true},
      {{800, 1000, 800, 1000}, 400, 800, false},  {{960, 540, 1920, 1080}, 120, 10, true},
      {{960, 540, 1920, 1080}, 119, 10, false},   {{640, 480, 640, 480}, -1, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointerOverPicture(c.window, c.x, c.y), c.over)
        << c.window.width << "x" << c.window.height << " at " << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace velmora
