#include "renamer/platform/commands.hpp"

#include <string>
#include <vector>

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

namespace {

// The summary's reason for an archive the archiver printed nothing about.
constexpr std::string_view kNoReasonPrinted = "no description";

// A host name may hold any byte; on the user's terminal only printable ASCII is sure to be seen
// as itself and not as a control.
std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte > '~') c = '?';
  }
  return shown;
}

}  // namespace

std::string archiveSummary() {
  const std::vector<dos::ArchiveOutcome> outcomes = dos::takeArchiveOutcomes();
  std::string summary;
  std::size_t described = 0;
  for (const dos::ArchiveOutcome& outcome : outcomes) {
    if (outcome.described) {
      ++described;
      continue;
    }
    std::string reasons;
    for (const std::string& reason : outcome.reasons) {
      reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    if (reasons.empty()) reasons = kNoReasonPrinted;
    summary += printable(outcome.archiveName + ": " + reasons) + "\n";
  }
  if (summary.empty()) return summary;
  return summary + "tovake: " + std::to_string(described) + " of " +
         std::to_string(outcomes.size()) + " archives described\n";
}

}  // namespace renamer
