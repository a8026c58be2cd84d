// dir [PATTERN]: the listing of the matching entries of the current directory, directories
// included, in name order. Sizes and dates are read here, for the listed entries only.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/dir_listing.hpp"
#include "dos/command/messages.hpp"
#include "dos/command/wildcards.hpp"
#include "dos/host/host_calls.hpp"

namespace dos::command {
namespace {

std::uint32_t volumeSerial() {
  struct stat folder {};
  if (::stat(".", &folder) != 0) return 0;
  const auto device = static_cast<std::uint64_t>(folder.st_dev);
  return static_cast<std::uint32_t>(device ^ (device >> 32));
}

std::vector<std::string> hostNamesIn(const char* path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path);
  if (dir == nullptr) return names;
  while (const dirent* item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// The current folder's short name, upper-cased, as its parent directory gives it; the root
// folder has none.
std::string folderShortName() {
  char path[PATH_MAX];
  if (::getcwd(path, sizeof path) == nullptr) return {};
  std::string_view folder = path;
  folder.remove_prefix(folder.rfind('/') + 1);
  if (folder.empty()) return {};
  const std::vector<std::string> siblings = hostNamesIn("..");
  const auto found = std::find(siblings.begin(), siblings.end(), folder);
  if (found != siblings.end()) {
    return upperAscii(
        assignShortNames(siblings)[static_cast<std::size_t>(found - siblings.begin())]);
  }
  return upperAscii(assignShortNames({std::string(folder)}).front());
}

std::optional<std::uint64_t> freeBytes() {
  struct statvfs space {};
  if (::statvfs(".", &space) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
}

// The entry as it is on the disk now: a link lists as what it points at, a dangling one as
// itself. Nothing when the entry has gone since the view was made.
std::optional<ListedEntry> listedEntryOf(const DirectoryEntry& entry) {
  struct stat shown {};
  if (::fstatat(AT_FDCWD, entry.hostName.c_str(), &shown, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  struct stat target {};
  if (S_ISLNK(shown.st_mode) && ::fstatat(AT_FDCWD, entry.hostName.c_str(), &target, 0) == 0) {
    shown = target;
  }
  return ListedEntry{entry.shortName, S_ISDIR(shown.st_mode),
                     static_cast<std::uint64_t>(shown.st_size), shown.st_mtime};
}

}  // namespace

std::string listDirectory(const std::vector<std::string>& arguments) {
  std::string printed;
  if (arguments.size() > 1) {
    addLine(printed, kTooManyParameters);
    return printed;
  }
  std::string pattern = arguments.empty() ? "*.*" : arguments.front();
  if (holdsPath(pattern)) {
    addLine(printed, kInvalidPath);
    return printed;
  }
  // As on the PC, a name without an extension lists every extension of it.
  if (pattern.find('.') == std::string::npos) pattern += ".*";

  const DirectoryView* view = currentViewOrReport(printed);
  if (view == nullptr) return printed;
  printed = formatHeader(volumeSerial(), folderShortName());

  struct Listed {
    std::string upperShortName;
    std::string hostName;
    ListedEntry shown;
  };
  std::vector<Listed> listed;
  std::vector<std::string> gone;
  for (DirectoryEntry& entry : selectEntries(*view, pattern)) {
    if (std::optional<ListedEntry> shown = listedEntryOf(entry)) {
      listed.push_back({upperAscii(entry.shortName), std::move(entry.hostName), std::move(*shown)});
    } else {
      gone.push_back(std::move(entry.hostName));
    }
  }
  if (!gone.empty()) noteChangesByOthers(gone);
  if (listed.empty()) {
    addLine(printed, kFileNotFound);
    return printed;
  }
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return a.upperShortName != b.upperShortName ? a.upperShortName < b.upperShortName
                                                : a.hostName < b.hostName;
  });
  std::uint64_t totalBytes = 0;
  for (const Listed& entry : listed) {
    addLine(printed, formatEntryLine(entry.shown));
    if (!entry.shown.isDirectory) totalBytes += entry.shown.sizeBytes;
  }
  printed += formatSummary(listed.size(), totalBytes, freeBytes());
  return printed;
}

}  // namespace dos::command
