#pragma once
// Runs the whole program on the script host, starting a given entry right
// after the display is chosen, as if a menu had chosen it: for entries no
// menu offers yet. The script must choose the display first.
#include <string_view>

#include "app/entries.h"
#include "shell/entry.h"
#include "shell/startup.h"
#include "tests/support/run_program.h"

namespace velmora::support {

inline ProgramRun RunFromEntry(std::string_view text, Entry first,
                               const std::function<void(Program&)>& before = {}) {
  ProgramRun run;
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(text, "test", script, error)) << error;
  run.host = std::make_unique<ProbeHost>(std::move(script), true);
  run.program = std::make_unique<Program>(*run.host, EntryRows());
  Program& p = *run.program;
  if (before) before(p);
  // The same trampoline as Program::run, with `first` in place of the
  // line tool that start-up hands over to.
  try {
    StartUp(p);
    Entry next = first;
    for (;;) {
      try {
        p.call(next);
        next = Entry::LineKey;
      } catch (const Transfer& transfer) {
        next = transfer.entry;
      }
    }
  } catch (const ProgramEnd&) {
    run.result = Program::RunResult::Ended;
  } catch (const HostShutdown&) {
    run.result = Program::RunResult::Stopped;
  }
  return run;
}

}  // namespace velmora::support
