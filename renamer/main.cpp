// tovake: gives every LZH archive in the current directory a description file named after it.

#include <cstdio>

#include "pc/host/terminal/terminal_host.hpp"
#include "pc/machine.hpp"
#include "pc/pc.hpp"
#include "renamer/stages.hpp"

int main() {
  pc::Machine machine;
  try {
    pc::TerminalHost host(machine, pc::TerminalHost::CtrlC::keyCode);
    pc::Attachment attachment(machine, host);
    renamer::runRenamer();
  } catch (const pc::ProgramExit& exit) {
    return exit.status;
  }
  return 0;
}
