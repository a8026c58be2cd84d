// lha x ARCHIVE MEMBER...: hands the resolved request to the built-in archiver.

#include "dos/archive_extraction.hpp"
#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/extraction_record.hpp"
#include "dos/command/lha_request.hpp"
#include "dos/messages.hpp"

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
  prepareExtraction(request.members);
  std::vector<WrittenMember> written;
  // The members come back unnamed: the record names them.
  printed = extractMembers(request.archiveFileName, request.members, &written);
  finishExtraction(request.archiveFileName, written, printed);
  return printed;
}

}  // namespace dos::command
