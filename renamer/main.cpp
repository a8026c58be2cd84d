// tovake: gives every LZH archive in the current directory a description file named after it.

#include "pc/host/terminal/terminal_host.hpp"
#include "pc/machine.hpp"
#include "pc/pc.hpp"
#include "renamer/stages.hpp"

int main() {
  if (!pc::TerminalHost::check()) return 1;
  pc::Machine machine;
  int status = 0;
  {
    // Ctrl+C is the key code 3 for the renamer: its key waits take it like any other key.
    pc::TerminalHost host(machine, pc::CtrlC::asKey);
    pc::Attachment attachment(machine, host);
    try {
      renamer::runRenamer();
    } catch (const pc::ProgramExit& exit) {
      status = exit.status;
    }
  }  // the host hands the terminal back here
  return status;
}
