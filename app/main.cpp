// velmora: the program in a desktop window. No arguments.
#include <exception>
#include <iostream>

#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/program.h"

int main() {
  try {
    velmora::SdlHost host;
    velmora::Program program(host);
    try {
      program.run();
    } catch (const velmora::HostShutdown&) {
      // The program's top lets nothing else out; this is only a safety net.
    }
  } catch (const std::exception& e) {
    std::cerr << "velmora: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
