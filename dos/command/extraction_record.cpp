#include "dos/command/extraction_record.hpp"

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "dos/command/current_directory.hpp"
#include "dos/dos_names.hpp"
#include "dos/host/host_files.hpp"
#include "dos/host/work_file_names.hpp"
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
  bool held = false;     // a hidden name, since the target name was taken
  std::optional<FileIdentity> product;
  // The product itself, open while the record keeps it: it cannot turn into another file
  // under this program's hands, and no other file can take its inode number meanwhile.
  int productFd = -1;
  int removalMark = -1;  // the held name's mark for removal on an abrupt end
};

struct Extraction {
  std::optional<DirectoryIdentity> directory;
  std::vector<Member> members;
};

Extraction last;
std::vector<ArchiveOutcome> outcomes;
unsigned heldCounter = 0;

std::string heldName(const DirectoryView& view) {
  for (;;) {
    // Unique among the names in the directory now; a leftover of an earlier run is passed over.
    std::string name = host::heldFileName(heldCounter++);
    host::EntryStatus status;
    if (view.findByName(name).empty() && host::statEntry(name, status) == ENOENT) return name;
  }
}

void closeProduct(Member& member) {
  host::closeFile(member.productFd);
  member.productFd = -1;
}

// Whether the file open as the product is still the one the archiver wrote, unchanged, and
// still has a name.
bool productIsIntact(const Member& member) {
  host::EntryStatus status;
  return member.product && member.productFd >= 0 &&
         host::statOpenFile(member.productFd, status) == 0 && status.linkCount > 0 &&
         identityIn(status) == member.product;
}

// Whether the entry `name` is the product's file (the descriptor held keeps its inode number
// from going to another file); `status` gets the entry's status.
bool holdsProduct(const Member& member, const std::string& name, host::EntryStatus& status) {
  return member.product && host::statEntry(name, status) == 0 &&
         status.device == member.product->device && status.inode == member.product->inode;
}

// Whether the entry `name` is the product, intact: as productIsIntact, with the one status of the
// name, which is the held file's own when it is the same file (and a file with a name has a link).
bool namesIntactProduct(const Member& member, const std::string& name) {
  host::EntryStatus status;
  return member.productFd >= 0 && holdsProduct(member, name, status) &&
         identityIn(status) == member.product;
}

// After a rename of this program's own, which moves the file's change time: the product as it
// is now.
void refreshProduct(Member& member) {
  host::EntryStatus status;
  if (member.productFd >= 0 && host::statOpenFile(member.productFd, status) == 0) {
    member.product = identityIn(status);
  }
}

// Replaces the last extraction's record, letting go of every product it held.
void startRecord(Extraction next) {
  for (Member& member : last.members) closeProduct(member);
  last = std::move(next);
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
  startRecord(Extraction{currentDirectoryIdentity(), {}});
  for (MemberRequest& request : members) {
    // The archiver writes every member under a hidden name of this program's own, so that its
    // naming can replace nothing; the member gets the name asked for afterwards, if that is
    // free.
    Member member{request.asked, request.targetName, heldName(view), true, {}};
    host::markForRemovalNow(member.hostName, member.removalMark);  // none: removed at the end
    request.targetName = member.hostName;
    last.members.push_back(std::move(member));
  }
}

void finishExtraction(const std::string& archiveName, std::vector<WrittenMember>& written,
                      std::string_view printed) {
  bool anyProduct = false;
  std::vector<KnownChange> changes;
  std::string unread;
  const DirectoryView* view = currentViewOrReport(unread);
  for (Member& member : last.members) {
    for (WrittenMember& made : written) {
      if (made.targetName != member.hostName) continue;
      closeProduct(member);
      member.product = made.status ? identityIn(*made.status) : identityOf(member.hostName);
      if (member.product && made.fd >= 0) {
        // The archiver's own descriptor, its status read once named: the product as written.
        // The name is still to be the product's, as another program could rename over it.
        member.productFd = std::exchange(made.fd, -1);
        if (!namesIntactProduct(member, member.hostName)) closeProduct(member);
      } else if (host::OpenedArchive opened;  // for reading, as an archive is: never blocking
                 member.product && host::openArchive(member.hostName, opened) == 0) {
        member.productFd = opened.fd;
        if (!productIsIntact(member)) closeProduct(member);  // replaced already
      }
      // The name asked for, unless anything has it already (a description an earlier rename
      // gave that name, a leftover, another program's file): then the member waits under its
      // hidden name for its rename.
      if (member.productFd >= 0 && view != nullptr && view->findByName(member.asked).empty() &&
          host::renameWithoutReplacing(member.hostName, member.asked) == 0) {
        changes.push_back({member.hostName, std::nullopt});
        changes.push_back({member.asked, EntryKind::file});
        host::unmarkForRemovalNow(member.removalMark);
        member.removalMark = -1;
        member.hostName = member.asked;
        member.held = false;
        refreshProduct(member);
      }
    }
    anyProduct = anyProduct || member.product.has_value();
  }
  for (WrittenMember& made : written) {
    host::closeFile(made.fd);  // no member of this record's
    made.fd = -1;
  }
  // This program's own renames, of its own file, known as made: not read back.
  if (!changes.empty()) noteKnownChanges(changes);
  ArchiveOutcome outcome{archiveName, false, {}};
  if (!anyProduct) outcome.reasons = reasonLines(archiveName, printed);
  outcomes.push_back(std::move(outcome));
}

void noteRefusedExtraction(const std::string& archiveWord, std::string_view printed) {
  removeHeldProducts();
  startRecord(Extraction{});
  outcomes.push_back({archiveWord, false, reasonLines(archiveWord, printed)});
}

std::optional<Product> productNamed(std::string_view source) {
  if (!last.directory || currentDirectoryIdentity() != last.directory) return std::nullopt;
  for (const Member& member : last.members) {
    if (!equalsIgnoringCase(member.asked, source)) continue;
    Product product{member.asked, std::nullopt, member.product.has_value()};
    if (namesIntactProduct(member, member.hostName)) {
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
    if (!equalsIgnoringCase(member.asked, product.asked)) continue;
    member.product.reset();
    closeProduct(member);
  }
}

int moveProduct(const Product& product, const std::string& newName) {
  Member* found = nullptr;
  for (Member& member : last.members) {
    // productNamed has found it intact under that name just now, with no call between.
    if (equalsIgnoringCase(member.asked, product.asked) && member.product &&
        member.productFd >= 0 && product.hostName == member.hostName) {
      found = &member;
    }
  }
  if (found == nullptr) return ESTALE;
  Member& member = *found;
  std::string unread;
  const DirectoryView* view = currentViewOrReport(unread);
  if (view == nullptr) return ESTALE;
  const std::string publicName = member.held ? std::string() : member.hostName;
  std::vector<std::string> touched{member.hostName, newName};
  std::vector<KnownChange> moved;  // this program's renames of the product, as made
  if (!member.held) {
    // The public name may be another program's by now: whatever has it is taken aside under a
    // name of this program's own, in one step, and only the product goes on from there.
    const std::string aside = heldName(*view);
    int mark = -1;
    host::markForRemovalNow(aside, mark);
    if (const int error = host::renameWithoutReplacing(publicName, aside); error != 0) {
      host::unmarkForRemovalNow(mark);
      noteOwnChanges(touched);
      return error == ENOENT ? ESTALE : error;
    }
    host::EntryStatus asideStatus;
    if (!holdsProduct(member, aside, asideStatus)) {
      // Another program's file goes back. Should that program have put yet another file in its
      // place meanwhile, the one taken aside is the one its rename would have replaced.
      if (host::renameWithoutReplacing(aside, publicName) != 0) host::removeFile(aside);
      host::unmarkForRemovalNow(mark);
      noteOwnChanges(touched);
      return ESTALE;
    }
    member.hostName = aside;
    member.held = true;
    member.removalMark = mark;
    member.product = identityIn(asideStatus);  // the held file's status, after the rename
    touched.push_back(aside);
    moved.push_back({publicName, std::nullopt});
    moved.push_back({aside, EntryKind::file});
  } else if (host::EntryStatus status; !holdsProduct(member, member.hostName, status)) {
    return ESTALE;
  }
  const int error = host::renameWithoutReplacing(member.hostName, newName);
  if (error != 0 && !publicName.empty() &&
      host::renameWithoutReplacing(member.hostName, publicName) == 0) {
    // Not renamed: the product is back under the name the extraction gave it.
    host::unmarkForRemovalNow(member.removalMark);
    member.removalMark = -1;
    member.hostName = publicName;
    member.held = false;
    refreshProduct(member);
  } else if (error == 0) {
    moved.push_back({member.hostName, std::nullopt});
    moved.push_back({newName, EntryKind::file});
    host::unmarkForRemovalNow(member.removalMark);
    member.removalMark = -1;
    member.hostName = newName;
    member.held = false;
    noteKnownChanges(moved);
    return 0;
  }
  noteOwnChanges(touched);
  return error;
}

std::vector<ArchiveOutcome> takeArchiveOutcomes() {
  return std::exchange(outcomes, {});
}

}  // namespace dos::command

std::vector<dos::ArchiveOutcome> dos::takeArchiveOutcomes() {
  return command::takeArchiveOutcomes();
}
