/*
 * Plays commands forward on a private copy of the directory view, so that each step sees what the
 * earlier ones would have left. start() has to succeed first; it takes the copy and forgets
 * earlier renames. Deletions and renames change the copy, and renames also record which name each
 * file still has on the disk. Listings and extraction tests only read this state, the latter using
 * the recorded names to reach the real archive.
 */
#include "dos/command/command_preview.hpp"

#include <algorithm>
#include <tuple>

#include "dos/archive_extraction.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/lha_request.hpp"
#include "dos/command/wildcards.hpp"
#include "dos/dos_names.hpp"
#include "dos/messages.hpp"

namespace dos {
namespace {

using command::DirectoryEntry;
using command::EntryKind;

// The result is a separate list, so callers can change the view while going through it. Links stay
// selected; only directories are dropped.
std::vector<DirectoryEntry> filesSelected(const command::DirectoryView& view,
                                          std::string_view pattern) {
  std::vector<DirectoryEntry> files = command::selectEntries(view, pattern);
  std::erase_if(files,
                [](const DirectoryEntry& entry) { return entry.kind == EntryKind::directory; });
  return files;
}

// The archiver's lines as reasons: "MEMBER: result" for a member's line, "problem" for the
// archive's line "ARCHIVE: problem".
std::vector<std::string> reasonsOf(const std::string& archive, const std::string& member,
                                   std::string_view printed) {
  std::vector<std::string> reasons;
  const std::string archivePrefix = archiveLinePrefix(archive);
  const std::string memberPrefix = memberLinePrefix(member, archive);
  while (!printed.empty()) {
    const std::size_t end = printed.find("\r\n");
    std::string line(printed.substr(0, end));
    // A last line without "\r\n" is still taken: substr stops at the end of the text, and the
    // whole rest is removed, which ends the loop.
    printed.remove_prefix(end == std::string_view::npos ? printed.size() : end + 2);
    if (line.starts_with(memberPrefix)) {
      line = memberReason(member, line.substr(memberPrefix.size()));
    } else if (line.starts_with(archivePrefix)) {
      line.erase(0, archivePrefix.size());
    }
    // A line with neither prefix is kept unchanged as a reason; one left empty is dropped.
    if (!line.empty()) reasons.push_back(std::move(line));
  }
  return reasons;
}

}  // namespace

bool CommandPreview::start() {
  const command::CurrentDirectory current = command::currentDirectory();
  if (current.view == nullptr) return false;
  view_ = *current.view;
  diskNameOf_.clear();
  return true;
}

std::vector<std::string> CommandPreview::deletions(std::string_view pattern) {
  std::vector<std::string> deleted;
  for (DirectoryEntry& entry : filesSelected(view_, pattern)) {
    view_.remove(entry.hostName);
    // The name is moved out only after the view has used it to remove the entry.
    deleted.push_back(std::move(entry.hostName));
  }
  return deleted;
}

std::vector<PreviewRename> CommandPreview::renames(std::string_view source,
                                                   std::string_view target) {
  std::vector<PreviewRename> renamed;
  for (const DirectoryEntry& entry : filesSelected(view_, source)) {
    const std::string newName = command::fillWildcards(target, entry.hostName);
    // The view changes as the loop runs, so when two sources lead to the same new name, the first
    // gets it and the second is skipped. An entry's own name does not count as taken, which lets a
    // change of case alone through.
    if (!isUsableNewName(newName) || view_.isNameTakenByOther(newName, entry.hostName)) continue;
    if (newName == entry.hostName) continue;
    view_.remove(entry.hostName);
    view_.put(newName, entry.kind);
    // Follows chains of renames: after A to B, the map holds B: A; a further rename of B to C
    // finds A, drops B and stores C: A. The disk name is copied before the erase, which makes the
    // iterator invalid.
    const auto renamedBefore = diskNameOf_.find(entry.hostName);
    std::string diskName =
        renamedBefore == diskNameOf_.end() ? entry.hostName : renamedBefore->second;
    if (renamedBefore != diskNameOf_.end()) diskNameOf_.erase(renamedBefore);
    diskNameOf_[newName] = std::move(diskName);
    renamed.push_back({entry.hostName, newName});
  }
  return renamed;
}

std::vector<std::string> CommandPreview::listing(std::string_view pattern) const {
  struct Listed {
    std::string upperShortName, hostName, shortName;
    bool operator<(const Listed& other) const {
      // Host names break ties between equal short names, so the order does not depend on how the
      // entries were selected.
      return std::tie(upperShortName, hostName) < std::tie(other.upperShortName, other.hostName);
    }
  };
  std::vector<Listed> listed;
  for (DirectoryEntry& entry : command::selectEntries(view_, pattern)) {
    // Braced initializers are evaluated left to right, so the upper-case key is made before the
    // short name is moved away.
    listed.push_back({upperAscii(entry.shortName), entry.hostName, std::move(entry.shortName)});
  }
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> names;
  for (Listed& entry : listed) names.push_back(std::move(entry.shortName));
  return names;
}

PreviewExtraction CommandPreview::testExtraction(const std::string& archive,
                                                 const std::string& member) const {
  // Names are resolved against the previewed view, so an archive is found under the name that
  // earlier previewed renames gave it.
  const command::LhaRequest request = command::resolveLhaRequest({"x", archive, member}, view_);
  PreviewExtraction tested{request.archiveFileName, false, {}};
  if (!request.errorLine.empty()) {
    // On a request error, the archive is reported under the name the caller gave.
    tested.archiveName = archive;
    tested.reasons.push_back(request.errorLine);
    return tested;
  }
  // The archive is tested where it is on the disk now, under the name it has before the run.
  const auto renamed = diskNameOf_.find(request.archiveFileName);
  const std::string diskName =
      renamed == diskNameOf_.end() ? request.archiveFileName : renamed->second;
  const std::string printed = testMembers(diskName, request.members);
  // The member counts as whole only when the output is exactly its one success line; any
  // additional line makes the test fail. The comparison uses the disk name because that is the
  // name the archiver was given, while archiveName keeps the previewed one.
  tested.whole = printed == memberLine(member, diskName, kMemberOk) + "\r\n";
  if (!tested.whole) tested.reasons = reasonsOf(diskName, member, printed);
  return tested;
}

}  // namespace dos
