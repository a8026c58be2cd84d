// ren SOURCE TARGET: renames each matching file to TARGET with its wildcards filled from the
// file's host name. An existing file is never replaced, not even by a rename racing another
// process.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/messages.hpp"
#include "dos/command/wildcards.hpp"
#include "dos/host/host_calls.hpp"

namespace dos::command {

using host::hostErrorLine;
namespace {

// A name that a rename may create: a base before the last dot, nothing that reaches another
// directory, and no byte that a command line or a terminal would read as something else.
bool isUsableNewName(std::string_view name) {
  if (splitAtLastDot(name).base.empty() || holdsPath(name)) return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
    if (std::string_view("\"<>|*?").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// Returns 0, EEXIST when the new name is taken, or another error number.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // This file system cannot rename without replacing; a hard link refuses an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  if (::unlink(from.c_str()) != 0) {
    const int error = errno;
    ::unlink(to.c_str());
    return error;
  }
  return 0;
}

// True when the entry is still there and not a directory: the view may be older than the disk.
bool isStillAFile(const std::string& hostName) {
  struct stat own {};
  return ::fstatat(AT_FDCWD, hostName.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 &&
         !S_ISDIR(own.st_mode);
}

}  // namespace

std::string renameFiles(const std::vector<std::string>& arguments) {
  std::string printed;
  if (arguments.size() != 2) {
    addLine(printed, kInvalidNumberOfParameters);
    return printed;
  }
  const std::string& source = arguments[0];
  const std::string& target = arguments[1];
  if (holdsPath(source)) {
    addLine(printed, kInvalidPath);
    return printed;
  }
  const DirectoryView* current = currentViewOrReport(printed);
  if (current == nullptr) return printed;
  const DirectoryView& view = *current;

  // The view takes in each rename as it is made, so that two matches cannot both take one new
  // name.
  std::vector<DirectoryEntry> matches = selectEntries(view, source);
  std::erase_if(matches,
                [](const DirectoryEntry& entry) { return entry.kind == EntryKind::directory; });
  bool anyFile = false;
  bool anyRefused = false;
  int firstError = 0;
  for (const DirectoryEntry& entry : matches) {
    if (!isStillAFile(entry.hostName)) {
      noteChangesByOthers({entry.hostName});  // gone or a directory now: as if it had not matched
      continue;
    }
    anyFile = true;
    const std::string newName = fillWildcards(target, entry.hostName);
    if (!isUsableNewName(newName) || view.isNameTakenByOther(newName, entry.hostName)) {
      anyRefused = true;
      continue;
    }
    if (newName == entry.hostName) continue;
    const int error = renameWithoutReplacing(entry.hostName, newName);
    if (error == 0) {
      noteOwnChanges({entry.hostName, newName});
    } else if (error == EEXIST || error == ENOTEMPTY) {
      anyRefused = true;
      noteChangesByOthers({newName});  // a file the view did not know has that name
    } else if (error == ENOENT) {
      anyRefused = true;  // gone since it was looked at: the line of a missing file
      noteChangesByOthers({entry.hostName});
    } else if (firstError == 0) {
      firstError = error;
    }
  }
  if (!anyFile || anyRefused) addLine(printed, kDuplicateOrNotFound);
  if (firstError != 0) addLine(printed, hostErrorLine(firstError));
  return printed;
}

}  // namespace dos::command
