// tovake: gives every LZH archive in the current directory a description file named after it.

#include <cstdio>
#include <memory>
#include <span>
#include <string_view>

#include "cli/arguments.hpp"
#include "pc/host/terminal/terminal_host.hpp"
#include "pc/machine.hpp"
#include "pc/pc.hpp"
#include "renamer/platform/commands.hpp"
#include "renamer/platform/run_start.hpp"
#include "renamer/stages.hpp"

namespace {

constexpr std::string_view kUsage = R"(Usage: tovake

Gives every LZH archive in the current directory a description file named
after it, on a full-screen display. Takes no arguments; run it in the
directory of the archives, on a terminal of at least 80x25.

Once a key ends the title screen, and before it asks anything, tovake
  deletes every *.diz file (and the work files of an earlier run),
  renames every *.lha to *.lzh (never over an existing file),
  writes its work files qambit.seq (the listing) and qambit2.seq (the names).
It then shows the first page of names and asks "Correct ? <Y/N>":
  N        stops there; the .diz files stay deleted, the .lha files stay
           renamed and both work files stay (the next run removes them).
  any other key  extracts each archive's FILE_ID.DIZ as NAME.DIZ, then
           deletes every *.seq file.
Ctrl+C on the title screen stops at once with nothing changed (status 130).

  --help     show this help
  --version  show the version

The manual: man tovake.
)";

}  // namespace

int main(int argc, char** argv) {
  const cli::Program program{"tovake", kUsage};
  if (const auto status = cli::answerArguments(program, std::span(argv + 1, argc - 1))) {
    return *status;
  }
  if (!pc::checkTerminal()) return 1;
  if (!renamer::claimDirectory()) return 1;
  pc::onAbruptEnd(renamer::endCommandsNow);
  pc::Machine machine;
  int status = 0;
  {
    // Ctrl+C is the key code 3 for the renamer: its title wait stops on it, its confirmation
    // page ignores it.
    const std::unique_ptr<pc::Host> host = pc::makeTerminalHost(machine, pc::CtrlC::asKey);
    pc::Attachment attachment(machine, *host);
    try {
      renamer::runRenamer();
    } catch (const pc::ProgramExit& exit) {
      status = exit.status;
    }
  }  // the host hands the terminal back here
  // The processing log is gone with the closing banner: which archives got no description, and
  // why, stays readable below the shell's prompt.
  std::fputs(renamer::archiveSummary().c_str(), stderr);
  return status;
}
