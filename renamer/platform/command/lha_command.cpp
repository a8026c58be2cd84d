// lha x ARCHIVE MEMBER...: hands the resolved request to the built-in archiver.

#include "renamer/platform/archiver/lha_extract.hpp"
#include "renamer/platform/command/commands.hpp"
#include "renamer/platform/command/host_calls.hpp"
#include "renamer/platform/command/lha_request.hpp"
#include "renamer/platform/command/messages.hpp"

namespace renamer::command {

// Stops at the first stage that fails: an unreadable directory or an unresolved request gives back
// its error line, and the archiver is not started.
std::string runArchiver(const std::vector<std::string>& arguments) {
  std::string printed;
  const DirectoryScan scan = scanDirectory();
  if (scan.errorNumber != 0) {
    addLine(printed, hostErrorLine(scan.errorNumber));
    return printed;
  }
  const LhaRequest request = resolveLhaRequest(arguments, scan);
  // An empty errorLine means the request was resolved; the archive name and members are used only
  // then.
  if (!request.errorLine.empty()) {
    addLine(printed, request.errorLine);
    return printed;
  }
  return archiver::extractMembers(request.archiveFileName, request.members);
}

}  // namespace renamer::command
