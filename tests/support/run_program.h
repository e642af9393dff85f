#pragma once
// Runs the whole program on the script host, for scenario tests: a script
// in; the program, its log, its screen and the host's tones out.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/entries.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/low_memory.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/script/script_host.h"
#include "shell/program.h"

namespace velmora::support {

// A script host that also keeps a copy of the screen as it was at the
// last hold(), when the pointer cross is shown, and lets a test press a
// key at an exact point of the flow: every step boundary reads the
// keyboard, and onKeyRead runs at each read, before the script's keys.
class ProbeHost : public ScriptHost {
 public:
  using ScriptHost::ScriptHost;
  std::optional<KeyEvent> key() override {
    if (onKeyRead) onKeyRead();
    if (!pressed.empty()) {
      const KeyEvent key = pressed.front();
      pressed.pop_front();
      return key;
    }
    return ScriptHost::key();
  }
  void pressFunctionKey(int n) { pressed.push_back({KeyEvent::Kind::Function, 0, n}); }
  std::function<void()> onKeyRead;
  std::deque<KeyEvent> pressed;
  void hold() override {
    const Frame& f = lastFrame();
    if (f.pixels != nullptr) {
      heldPixels.assign(f.pixels, f.pixels + static_cast<size_t>(f.width) * f.height);
      heldWidth = f.width;
    }
    ++holds;
    ScriptHost::hold();
  }
  std::vector<uint8_t> heldPixels;
  int heldWidth = 0;
  int holds = 0;
};

struct ProgramRun {
  std::unique_ptr<ProbeHost> host;
  std::unique_ptr<Program> program;
  Program::RunResult result = Program::RunResult::Stopped;

  Program& p() { return *program; }
  Screen& screen() { return program->screen; }
};

// As RunScript, with the host at hand before the run: for a test that
// presses keys from onKeyRead.
inline ProgramRun RunScriptProbed(std::string_view text,
                                  const std::function<void(ProbeHost&, Program&)>& before,
                                  bool mouse = true) {
  ProgramRun run;
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(text, "test", script, error)) << error;
  run.host = std::make_unique<ProbeHost>(std::move(script), mouse);
  run.program = std::make_unique<Program>(*run.host, EntryRows());
  if (before) before(*run.host, *run.program);
  run.result = run.program->run();
  return run;
}

inline ProgramRun RunScript(std::string_view text, const std::function<void(Program&)>& before = {},
                            bool mouse = true) {
  return RunScriptProbed(
      text,
      [&before](ProbeHost&, Program& p) {
        if (before) before(p);
      },
      mouse);
}

// The text shown in `count` cells from (row, column): each cell is read
// back by finding the glyph whose set pixels are all one colour and whose
// other pixels are all another. A glyph and its inverse (221 and 222) look
// alike unless the ink colour is given.
inline std::string TextAt(const Screen& screen, int row, int column, int count, int ink = -1) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int x0 = (column - 1 + i) * 8;
    const int y0 = (row - 1) * 8;
    auto matches = [&](int ch) {
      const Glyph& g = GlyphFor(static_cast<unsigned char>(ch));
      int on = -1, off = -1;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          const int v = screen.pixel(x0 + x, y0 + y);
          int& want = ((g[static_cast<size_t>(y)] >> (7 - x)) & 1) ? on : off;
          if (want == -1) want = v;
          if (want != v) return false;
        }
      if (ch == ' ') return true;
      return on != off && (ink < 0 || on == ink);
    };
    char found = '?';
    for (int ch = 32; ch < 256; ++ch)
      if (matches(ch)) {
        found = static_cast<char>(ch);
        break;
      }
    text += found;
  }
  return text;
}

// Ends a script with the pointer on the top row, where no cross is shown,
// so that the screen left behind is the drawing alone.
inline std::string Settle() {
  return "move 638 0\nwait 10\n";
}

// The display chosen and a moment for the set-up: the program then stands
// in the line tool.
inline std::string ChooseDisplay(int choice) {
  return "key " + std::to_string(choice) + "\nwait 20\n";
}

// Start-up with the pointer in the middle, then the given lines.
inline std::string InLineTool(const std::string& rest, int display = 1) {
  return "move 320 100\n" + ChooseDisplay(display) + rest;
}

// A turn of a menu's tracking loop lasts about 90 ms: a step of the
// pointer once a menu turn moves the highlight one item each time.
inline constexpr int kMenuStepMs = 100;

// From a tool, the script lines that open the first menu in the corner,
// move the highlight down to `item` (one item a pass) and choose it with the
// left button; the tones are over when they end. The pointer is left at
// x 4, y 2 + 10 * item: for item 0 that is the menu corner, so the next poll
// opens the menu again unless the script moves the pointer away first.
inline std::string ChooseMenuItem(int item) {
  const std::string step = "\nwait " + std::to_string(kMenuStepMs) + "\n";
  std::string lines = "move 4 2\nwait 40\n";
  for (int i = 1; i <= item; ++i) lines += "move 4 " + std::to_string(2 + 10 * i) + step;
  return lines + "press left\nwait 15\nrelease\nwait 500\n";
}

// The same through "NEXT MENU " to `item` of the second menu.
inline std::string ChooseSecondMenuItem(int item) {
  const std::string step = "\nwait " + std::to_string(kMenuStepMs) + "\n";
  std::string lines = ChooseMenuItem(12);
  for (int i = 1; i <= item; ++i) lines += "move 4 " + std::to_string(122 + 5 * i) + step;
  return lines + "press left\nwait 25\nrelease\nwait 700\n";
}

}  // namespace velmora::support
