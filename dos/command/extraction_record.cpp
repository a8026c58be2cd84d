#include "dos/command/extraction_record.hpp"

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <set>
#include <utility>

#include "dos/command/current_directory.hpp"
#include "dos/dos_names.hpp"
#include "dos/host/host_files.hpp"
#include "dos/messages.hpp"

namespace dos::command {
namespace {

// A file, and its state: the change time moves with every write, so a file written over in
// place since it was looked at is another file's content.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t changedNs = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityIn(const host::EntryStatus& status) {
  if (status.type != host::EntryType::file) return std::nullopt;
  return FileIdentity{status.device, status.inode, status.changedNs};
}

std::optional<FileIdentity> identityOf(const std::string& path) {
  host::EntryStatus status;
  if (host::statEntry(path, status) != 0) return std::nullopt;
  return identityIn(status);
}

struct Member {
  std::string member;    // the member's name as the command line gave it
  std::string asked;     // the target name the command line gave
  std::string hostName;  // where the archiver was told to write it
  bool held = false;     // a hidden name, since the target is a settled description
  std::optional<FileIdentity> product;
  int removalMark = -1;  // the held name's mark for removal on an abrupt end
};

struct Extraction {
  std::optional<DirectoryIdentity> directory;
  std::vector<Member> members;
};

Extraction last;
// A file as such, whatever is written into it later.
struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileKey&) const = default;
};
FileKey keyOf(const FileIdentity& identity) {
  return {identity.device, identity.inode};
}

// Descriptions a rename gave their name. A rename keeps the file, so the product it moved is
// known without looking at the new name.
std::set<FileKey> settled;
std::vector<ArchiveOutcome> outcomes;
unsigned heldCounter = 0;

std::string heldName(const DirectoryView& view) {
  for (;;) {
    // Unique among the names in the directory now; a leftover of an earlier run is passed over.
    std::string name = ".held-" + std::to_string(heldCounter++) + ".tmp";
    host::EntryStatus status;
    if (view.findByName(name).empty() && host::statEntry(name, status) == ENOENT) return name;
  }
}

void removeHeldProducts() {
  std::vector<std::string> removed;
  for (Member& member : last.members) {
    if (member.held && member.product && identityOf(member.hostName) == member.product) {
      host::removeFile(member.hostName);
      removed.push_back(member.hostName);
    }
    host::unmarkForRemovalNow(member.removalMark);
    member.removalMark = -1;
  }
  if (!removed.empty()) noteOwnChanges(removed);
}

// The printed lines as reasons, each without its line end and without the archive's name in
// front: the archive's line "ARCHIVE: problem" gives "problem", the archiver's line for a
// member, "Extracting MEMBER from ARCHIVE ... result", gives "MEMBER: result".
std::vector<std::string> reasonLines(const std::string& archiveName, std::string_view printed) {
  std::vector<std::string> reasons;
  const std::string archivePrefix = archiveLinePrefix(archiveName);
  while (!printed.empty()) {
    const std::size_t end = printed.find("\r\n");
    std::string line(printed.substr(0, end));
    printed.remove_prefix(end == std::string_view::npos ? printed.size() : end + 2);
    if (line.starts_with(archivePrefix)) line.erase(0, archivePrefix.size());
    for (const Member& member : last.members) {
      const std::string memberPrefix = memberLinePrefix(member.member, archiveName);
      if (line.starts_with(memberPrefix)) {
        line = memberReason(member.member, line.substr(memberPrefix.size()));
        break;
      }
    }
    if (!line.empty()) reasons.push_back(std::move(line));
  }
  return reasons;
}

}  // namespace

void prepareExtraction(std::vector<MemberRequest>& members, const DirectoryView& view) {
  removeHeldProducts();
  last = Extraction{currentDirectoryIdentity(), {}};
  for (MemberRequest& request : members) {
    Member member{request.asked, request.targetName, request.targetName, false, {}};
    // A settled description is in the view: the interpreter's own renames made it.
    if (!view.findByName(request.targetName).empty()) {
      const std::optional<FileIdentity> now = identityOf(request.targetName);
      if (now && settled.contains(keyOf(*now))) {
        member.hostName = heldName(view);
        member.held = true;
        host::markForRemovalNow(member.hostName, member.removalMark);  // none: removed at the end
        request.targetName = member.hostName;
      }
    }
    last.members.push_back(std::move(member));
  }
}

void finishExtraction(const std::string& archiveName, const std::vector<WrittenMember>& written,
                      std::string_view printed) {
  bool anyProduct = false;
  for (Member& member : last.members) {
    for (const WrittenMember& made : written) {
      if (made.targetName != member.hostName) continue;
      member.product = made.status ? identityIn(*made.status) : identityOf(member.hostName);
    }
    anyProduct = anyProduct || member.product.has_value();
  }
  ArchiveOutcome outcome{archiveName, false, {}};
  if (!anyProduct) outcome.reasons = reasonLines(archiveName, printed);
  outcomes.push_back(std::move(outcome));
}

void noteRefusedExtraction(const std::string& archiveWord, std::string_view printed) {
  removeHeldProducts();
  last = Extraction{};
  outcomes.push_back({archiveWord, false, reasonLines(archiveWord, printed)});
}

std::optional<Product> productNamed(std::string_view source) {
  if (!last.directory || currentDirectoryIdentity() != last.directory) return std::nullopt;
  for (const Member& member : last.members) {
    if (!equalsIgnoringCase(member.asked, source)) continue;
    Product product{member.asked, std::nullopt, member.product.has_value()};
    if (member.product && identityOf(member.hostName) == member.product) {
      product.hostName = member.hostName;
    }
    return product;
  }
  return std::nullopt;
}

void finishProductRename(const Product& product, const std::optional<std::string>& newName,
                         std::string_view printed) {
  if (!outcomes.empty()) {
    ArchiveOutcome& outcome = outcomes.back();
    if (newName) {
      for (const Member& member : last.members) {
        if (equalsIgnoringCase(member.asked, product.asked) && member.product) {
          settled.insert(keyOf(*member.product));
        }
      }
      outcome.described = true;
    } else if (product.hostName) {
      // The extraction made the file; the rename could not give it its name.
      for (std::string& reason : reasonLines(outcome.archiveName, printed)) {
        outcome.reasons.push_back(notRenamedReason(product.asked, reason));
      }
    } else if (product.made) {
      outcome.reasons.push_back(changedByOtherReason(product.asked));
    }
  }
  removeHeldProducts();
  // Used up: a second rename of that name finds nothing to move.
  for (Member& member : last.members) {
    if (equalsIgnoringCase(member.asked, product.asked)) member.product.reset();
  }
}

std::vector<ArchiveOutcome> takeArchiveOutcomes() {
  return std::exchange(outcomes, {});
}

}  // namespace dos::command

std::vector<dos::ArchiveOutcome> dos::takeArchiveOutcomes() {
  return command::takeArchiveOutcomes();
}
