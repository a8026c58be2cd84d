// del PATTERN: deletes the matching files. Directories are never deleted; a link is removed as
// a link, whatever it points at.

#include <unistd.h>

#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/wildcards.hpp"
#include "dos/host/host_files.hpp"
#include "dos/messages.hpp"

namespace dos::command {

std::string deleteFiles(const std::vector<std::string>& arguments) {
  std::string printed;
  if (arguments.empty()) {
    addLine(printed, kRequiredParameterMissing);
    return printed;
  }
  if (arguments.size() > 1) {
    addLine(printed, kTooManyParameters);
    return printed;
  }
  const std::string& pattern = arguments.front();
  if (holdsPath(pattern)) {
    addLine(printed, kInvalidPath);
    return printed;
  }
  const DirectoryView* view = currentViewOrReport(printed);
  if (view == nullptr) return printed;

  std::vector<std::string> hostNames;
  for (DirectoryEntry& entry : selectEntries(*view, pattern)) {
    if (entry.kind != EntryKind::directory) hostNames.push_back(std::move(entry.hostName));
  }
  bool anyDeleted = false;
  int firstError = 0;
  std::vector<std::string> notAsViewed;  // gone meanwhile, or a directory now
  std::vector<KnownChange> deleted;
  std::vector<std::string> unsure;  // not deleted, for another reason
  for (const std::string& hostName : hostNames) {
    const int error = host::removeFile(hostName);
    if (error == 0) {
      anyDeleted = true;
      deleted.push_back({hostName, std::nullopt});
    } else if (error == ENOENT || error == EISDIR) {
      notAsViewed.push_back(hostName);  // as if it had not matched
    } else {
      if (firstError == 0) firstError = error;
      unsure.push_back(hostName);
    }
  }
  noteKnownChanges(deleted);
  if (!unsure.empty()) noteOwnChanges(unsure);
  if (!notAsViewed.empty()) noteChangesByOthers(notAsViewed);
  if (firstError != 0) {
    addLine(printed, hostErrorLine(firstError));
  } else if (!anyDeleted) {
    addLine(printed, kFileNotFound);
  }
  return printed;
}

}  // namespace dos::command
