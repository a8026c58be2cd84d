// lha x ARCHIVE MEMBER...: hands the resolved request to the built-in archiver.

#include "dos/archiver/lha_extract.hpp"
#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/extraction_record.hpp"
#include "dos/command/lha_request.hpp"
#include "dos/command/messages.hpp"
#include "dos/host/host_calls.hpp"

namespace dos::command {

std::string runArchiver(const std::vector<std::string>& arguments) {
  std::string printed;
  const DirectoryView* view = currentViewOrReport(printed);
  if (view == nullptr) return printed;
  LhaRequest request = resolveLhaRequest(arguments, *view);
  if (!request.errorLine.empty()) {
    addLine(printed, request.errorLine);
    noteRefusedExtraction(arguments.size() >= 2 ? arguments[1] : "lha", printed);
    return printed;
  }
  prepareExtraction(request.members, *view);
  printed = archiver::extractMembers(request.archiveFileName, request.members);
  finishExtraction(request.archiveFileName, printed);
  // The members written; the archiver's temporary files are gone again by now.
  std::vector<std::string> written;
  for (const archiver::MemberRequest& member : request.members)
    written.push_back(member.targetName);
  noteOwnChanges(written);
  return printed;
}

}  // namespace dos::command
