#include "shell/program.h"

namespace velmora {

Program::Program(Host& host) : Platform(host) {}
Program::RunResult Program::run() { return RunResult::Ended; }
void Program::enter(Entry entry) { throw Transfer{entry}; }

}  // namespace velmora
