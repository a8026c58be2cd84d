// dir [PATTERN]: the listing of the matching entries of the current directory, directories
// included, in name order.

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "renamer/platform/command/commands.hpp"
#include "renamer/platform/command/dir_listing.hpp"
#include "renamer/platform/command/dos_names.hpp"
#include "renamer/platform/command/host_calls.hpp"
#include "renamer/platform/command/messages.hpp"
#include "renamer/platform/command/wildcards.hpp"

namespace renamer::command {
namespace {

// Folds the 64-bit device number into 32 bits by combining its halves with XOR, so folders on the
// same device share a serial. Device 0x0000000100000802 gives 0x00000803. A failed stat gives 0.
std::uint32_t volumeSerial() {
  struct stat folder {};
  if (::stat(".", &folder) != 0) return 0;
  const auto device = static_cast<std::uint64_t>(folder.st_dev);
  return static_cast<std::uint32_t>(device ^ (device >> 32));
}

// The current folder's short name, upper-cased, as its parent directory gives it; the root
// folder has none.
std::string folderShortName() {
  char path[PATH_MAX];
  if (::getcwd(path, sizeof path) == nullptr) return {};
  std::string_view folder = path;
  // Keeps what follows the last slash: "/home/work" leaves "work", and "/" leaves nothing.
  folder.remove_prefix(folder.rfind('/') + 1);
  if (folder.empty()) return {};
  // The parent is scanned because an alias depends on the names beside it.
  for (const DirectoryEntry& entry : scanDirectory("..").entries) {
    if (entry.hostName == folder) return upperAscii(entry.shortName);
  }
  // Reached when the parent cannot be read or does not list the folder; the short name is then
  // worked out from this name alone.
  return upperAscii(assignShortNames({std::string(folder)}).front());
}

// Counts the blocks open to ordinary users. The cast comes before the multiplication so that the
// product is formed in 64 bits. No value means the size is unknown, which differs from a full
// disk's 0.
std::optional<std::uint64_t> freeBytes() {
  struct statvfs space {};
  if (::statvfs(".", &space) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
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

  const DirectoryScan scan = scanDirectory();
  if (scan.errorNumber != 0) {
    addLine(printed, hostErrorLine(scan.errorNumber));
    return printed;
  }
  // From here on the header is part of the output, so a pattern without matches prints it before
  // "file not found".
  printed = formatHeader(volumeSerial(), folderShortName());

  std::vector<const DirectoryEntry*> listed = selectEntries(scan, pattern);
  if (listed.empty()) {
    addLine(printed, kFileNotFound);
    return printed;
  }
  // Compares upper-cased short names so that letter case does not affect the order; the host name
  // settles a tie.
  std::sort(listed.begin(), listed.end(), [](const DirectoryEntry* a, const DirectoryEntry* b) {
    const std::string upperA = upperAscii(a->shortName);
    const std::string upperB = upperAscii(b->shortName);
    return upperA != upperB ? upperA < upperB : a->hostName < b->hostName;
  });
  std::uint64_t totalBytes = 0;
  for (const DirectoryEntry* entry : listed) {
    addLine(printed, formatEntryLine(*entry));
    // A link to a directory also lists as a directory, so its size stays out of the total, though
    // it still counts as an entry.
    if (!entry->listsAsDirectory) totalBytes += entry->sizeBytes;
  }
  printed += formatSummary(listed.size(), totalBytes, freeBytes());
  return printed;
}

}  // namespace renamer::command
