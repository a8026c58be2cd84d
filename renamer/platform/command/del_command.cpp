// del PATTERN: deletes the matching files. Directories are never deleted; a link is removed as
// a link, whatever it points at.

#include <unistd.h>

#include "renamer/platform/command/commands.hpp"
#include "renamer/platform/command/dos_names.hpp"
#include "renamer/platform/command/host_calls.hpp"
#include "renamer/platform/command/messages.hpp"
#include "renamer/platform/command/wildcards.hpp"

namespace renamer::command {

// Returns the text the command prints, which is empty on success. Arguments are checked before the
// directory is scanned, so a refused command deletes nothing.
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
  const DirectoryScan scan = scanDirectory();
  if (scan.errorNumber != 0) {
    addLine(printed, hostErrorLine(scan.errorNumber));
    return printed;
  }

  bool anyFile = false;
  int firstError = 0;
  for (const DirectoryEntry* entry : selectEntries(scan, pattern)) {
    // Skipped directories do not count as matches: a pattern that fits only directories ends in
    // the "file not found" line.
    if (entry->kind == EntryKind::directory) continue;
    // Set before the deletion is tried, so a file that cannot be deleted gives its own error, not
    // "file not found".
    anyFile = true;
    // ENOENT means the file is already gone, which is the result wanted. Other errors do not end
    // the loop; the first one is kept for the message.
    if (::unlink(entry->hostName.c_str()) != 0 && errno != ENOENT && firstError == 0) {
      firstError = errno;
    }
  }
  if (!anyFile) {
    addLine(printed, kFileNotFound);
  } else if (firstError != 0) {
    addLine(printed, hostErrorLine(firstError));
  }
  return printed;
}

}  // namespace renamer::command
