// keyplay: plays the typed document appended to its own program file on the terminal.

#include "pc/host/terminal/terminal_host.hpp"
#include "pc/pc.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"

int main() {
  if (!pc::TerminalHost::check()) return 1;
  pc::Machine machine;
  int status = 0;
  {
    // Ctrl+C is the player's Ctrl+Break: noted by the host, acted on by the console.
    pc::TerminalHost host(machine, pc::CtrlC::asBreak);
    pc::Attachment attached(machine, host);
    try {
      player::runPlayer();
    } catch (const pc::ProgramExit& exit) {
      status = exit.status;
    }
    player::closeFilesAtExit();
  }  // the host hands the terminal back here
  return status;
}
