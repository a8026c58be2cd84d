#include "renamer/platform/commands.hpp"

#include <string>

#include "pc/pc.hpp"
#include "renamer/platform/command/command_interpreter.hpp"
#include "renamer/platform/screen.hpp"

namespace renamer {

void runCommand(std::string_view commandLine) {
  // The program waits while the command runs: the screen shows what it has printed so far, such
  // as the preparation lines, rather than only what follows the command.
  pc::host().pollInput(0);
  const std::string output = interpretCommand(commandLine);
  // The output's lines get the screen's own line ends, with its scrolling.
  std::string_view rest = output;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    if (end == std::string_view::npos) {
      printText(rest);
      break;
    }
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    printLine(line);
    rest.remove_prefix(end + 1);
  }
}

}  // namespace renamer
