#include "renamer/platform/commands.hpp"

#include <string>

#include "dos/command/command_interpreter.hpp"
#include "renamer/platform/screen.hpp"

namespace renamer {

void runCommand(std::string_view commandLine) {
  const std::string output = dos::interpretCommand(commandLine);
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

void endCommandsNow() {
  dos::endCommandsNow();
}

}  // namespace renamer
