// dir [PATTERN]: the listing of the matching entries of the current directory, directories
// included, in name order. Sizes and dates are read here, for the listed entries only.

#include <algorithm>
#include <ctime>

#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/dir_listing.hpp"
#include "dos/command/wildcards.hpp"
#include "dos/host/host_files.hpp"
#include "dos/messages.hpp"

namespace dos::command {
namespace {

std::uint32_t volumeSerial() {
  host::EntryStatus folder;
  if (host::statEntry(".", folder, true) != 0) return 0;
  const auto device = static_cast<std::uint64_t>(folder.device);
  return static_cast<std::uint32_t>(device ^ (device >> 32));
}

// The current folder's short name, upper-cased, as its parent directory gives it; the root
// folder has none.
std::string folderShortName() {
  std::string path;
  if (host::currentDirectoryPath(path) != 0 || path.empty()) return {};
  std::string_view folder = path;
  folder.remove_prefix(folder.rfind('/') + 1);
  if (folder.empty()) return {};
  std::vector<std::string> siblings;
  host::namesIn("..", siblings);  // unreadable: the folder's own name gives its short name
  const auto found = std::find(siblings.begin(), siblings.end(), folder);
  if (found != siblings.end()) {
    return upperAscii(
        assignShortNames(siblings)[static_cast<std::size_t>(found - siblings.begin())]);
  }
  return upperAscii(assignShortNames({std::string(folder)}).front());
}

// The entry as it is on the disk now: a link lists as what it points at, a dangling one as
// itself. Nothing when the entry has gone since the view was made.
std::optional<ListedEntry> listedEntryOf(const DirectoryEntry& entry) {
  host::EntryStatus shown;
  if (host::statEntry(entry.hostName, shown) != 0) return std::nullopt;
  host::EntryStatus target;
  if (shown.type == host::EntryType::link && host::statEntry(entry.hostName, target, true) == 0) {
    shown = target;
  }
  return ListedEntry{entry.shortName, shown.type == host::EntryType::directory, shown.sizeBytes,
                     static_cast<std::time_t>(shown.modifiedSeconds)};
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
  std::uint64_t freeBytes = 0;
  const bool freeKnown = host::freeBytesHere(freeBytes) == 0;
  printed += formatSummary(listed.size(), totalBytes,
                           freeKnown ? std::optional<std::uint64_t>(freeBytes) : std::nullopt);
  return printed;
}

}  // namespace dos::command
