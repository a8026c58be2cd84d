// keyplay: plays the typed document appended to its own program file on the terminal.

#include <memory>
#include <span>
#include <string_view>

#include "cli/arguments.hpp"
#include "pc/host/terminal/terminal_host.hpp"
#include "pc/pc.hpp"
#include "player/main_sequence.hpp"
#include "player/platform/program_file.hpp"

namespace {

// The waits quoted here follow from the main sequence's 12 ms step: key 1 gives (9 - 1 + 1) * 12 =
// 108 and key 9 gives 12. A change there needs one here.
constexpr std::string_view kUsage = R"(Usage: keyplay

Replays the typed document stored at the end of its own program file, one
keystroke at a time with a click, on an 80x25 colour text screen. Takes no
arguments, reads no other file and writes none; needs a terminal of at least
80x25.

Keys:
  1 to 9  pace: 1 waits 108 ms between keystrokes (the start), 9 waits 12 ms
  0       no wait at all
  Esc     stop after the next keystroke, without the end prompt
  Ctrl+C  break off at once (status 255)
  any key answers "Press any key..." at the end

  -h, --help     show this help
  -V, --version  show the version

Exit status:
  0    the recording ended, or Esc stopped it
  1    no usable terminal
  2    a command line it does not take (or runtime error 2: see below)
  255  Ctrl+C
  2, 3, 4, 5, 100 ...  the program file could not be read: the number of
       the "Runtime error" message (100: the recording is cut short)
  128+N  ended by signal N (129: the terminal went away, 143: SIGTERM)

Make your own with keyrec(1). The manual: man keyplay.
)";

}  // namespace

int main(int argc, char** argv) {
  const cli::Program program{"keyplay", kUsage};
  // argv + 1 skips the program's name. A status returned here ends the run before the terminal is
  // checked or taken over.
  if (const auto status = cli::answerArguments(program, std::span(argv + 1, argc - 1))) {
    return *status;
  }
  if (!pc::checkTerminal()) return 1;
  // Declared outside the block so that it outlives the host and the attachment, which are both
  // built on it.
  pc::Machine machine;
  int status = 0;
  {
    // Ctrl+C is the player's Ctrl+Break: noted by the host, acted on by the console.
    const std::unique_ptr<pc::Host> host =
        pc::makeTerminalHost(machine, pc::CtrlC::asBreak, pc::Sound::speaker);
    pc::Attachment attached(machine, *host);
    try {
      // Does not return: every ending arrives as an exception, and ProgramExit carries the status
      // out.
      player::runPlayer();
    } catch (const pc::ProgramExit& exit) {
      status = exit.status;
    }
    // Needed after a file error or Ctrl+C, which can leave the program file open; after a normal
    // end it is already closed and nothing happens.
    player::closeFilesAtExit();
  }  // the host hands the terminal back here
  return status;
}
