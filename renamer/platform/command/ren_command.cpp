// ren SOURCE TARGET: renames each matching file to TARGET with its wildcards filled from the
// file's host name. An existing file is never replaced, not even by a rename racing another
// process.

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <map>
#include <set>

#include "renamer/platform/command/commands.hpp"
#include "renamer/platform/command/dos_names.hpp"
#include "renamer/platform/command/host_calls.hpp"
#include "renamer/platform/command/messages.hpp"
#include "renamer/platform/command/wildcards.hpp"

namespace renamer::command {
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

// Which host names hold each upper-cased host or short name, kept up to date as files are
// renamed, so that two matches cannot both take one new name.
class NameOwners {
 public:
  explicit NameOwners(const DirectoryScan& scan) {
    for (const DirectoryEntry& entry : scan.entries) {
      add(entry.hostName, entry.hostName);
      add(entry.shortName, entry.hostName);
    }
  }
  bool takenByOther(std::string_view name, const std::string& hostName) const {
    const auto found = owners_.find(upperAscii(name));
    if (found == owners_.end()) return false;
    for (const std::string& owner : found->second) {
      if (owner != hostName) return true;
    }
    return false;
  }
  void moved(const DirectoryEntry& entry, const std::string& newName) {
    owners_[upperAscii(entry.hostName)].erase(entry.hostName);
    owners_[upperAscii(entry.shortName)].erase(entry.hostName);
    add(newName, newName);
  }

 private:
  void add(std::string_view name, const std::string& hostName) {
    owners_[upperAscii(name)].insert(hostName);
  }
  std::map<std::string, std::set<std::string>> owners_;
};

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
  const DirectoryScan scan = scanDirectory();
  if (scan.errorNumber != 0) {
    addLine(printed, hostErrorLine(scan.errorNumber));
    return printed;
  }

  NameOwners owners(scan);
  bool anyFile = false;
  bool anyRefused = false;
  int firstError = 0;
  for (const DirectoryEntry* entry : selectEntries(scan, source)) {
    if (entry->kind == EntryKind::directory) continue;
    anyFile = true;
    const std::string newName = fillWildcards(target, entry->hostName);
    if (!isUsableNewName(newName) || owners.takenByOther(newName, entry->hostName)) {
      anyRefused = true;
      continue;
    }
    if (newName == entry->hostName) continue;
    const int error = renameWithoutReplacing(entry->hostName, newName);
    if (error == 0) {
      owners.moved(*entry, newName);
    } else if (error == EEXIST || error == ENOTEMPTY) {
      anyRefused = true;
    } else if (firstError == 0) {
      firstError = error;
    }
  }
  if (!anyFile || anyRefused) addLine(printed, kDuplicateOrNotFound);
  if (firstError != 0) addLine(printed, hostErrorLine(firstError));
  return printed;
}

}  // namespace renamer::command
