// velmora-render [OPTIONS] INPUT: a movie file (or a PNG that carries one)
// rendered, animated, checked and linted, through the program's own reader,
// load and replay. The command is render/render_command.h; see
// data/velmora-render.1.
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "app/entries.h"
#include "render/output_set.h"
#include "render/render_command.h"

int main(int argc, char** argv) {
  velmora::render::RemoveTemporariesOnSignals();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return velmora::render::RenderCommand(args, velmora::EntryRows(),
                                        {std::cout, std::cerr, isatty(STDERR_FILENO) != 0});
}
