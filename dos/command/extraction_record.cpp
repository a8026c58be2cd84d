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
  std::string member;  // the member's name as the command line gave it
  std::string asked;   // the target name the command line gave
  std::optional<FileIdentity> product;
  // The product itself, the archiver's output, open while the record keeps it: it cannot turn
  // into another file under this program's hands, and no other file can take its inode number
  // meanwhile.
  host::Output output;
  // Where the product is in the directory: none while it has no name but the output's own; the
  // asked name once given; a hidden name of this program's while taken aside (`aside`, marked
  // for removal by `removalMark`).
  std::optional<std::string> hostName;
  bool aside = false;
  bool nameOwed = false;  // to get the asked name before any command but its rename
  int removalMark = -1;
};

struct Extraction {
  std::optional<DirectoryIdentity> directory;
  std::vector<Member> members;
};

Extraction last;
std::vector<ArchiveOutcome> outcomes;
unsigned heldCounter = 0;

// A hidden name unique among the names in the directory now; one a leftover of an earlier run
// has, or another program's, is passed over.
std::string heldName(const DirectoryView& view) {
  for (;;) {
    std::string name = host::heldFileName(heldCounter++);
    host::EntryStatus status;
    if (view.findByName(name).empty() && host::statEntry(name, status) == ENOENT) return name;
  }
}

bool holdsOpenProduct(const Member& member) {
  return member.product && member.output.fd >= 0;
}

// Whether the entry `name` is the product's file (the descriptor held keeps its inode number
// from going to another file); `status` gets the entry's status.
bool holdsProduct(const Member& member, const std::string& name, host::EntryStatus& status) {
  return member.product && host::statEntry(name, status) == 0 &&
         status.device == member.product->device && status.inode == member.product->inode;
}

// Whether the product is still the file the archiver wrote, unchanged, where it is: by one status
// of its name where it has one, which is the held file's own when it is the same file; else of
// the file held.
bool productIsIntact(const Member& member) {
  if (!holdsOpenProduct(member)) return false;
  host::EntryStatus status;
  const std::optional<std::string> name =
      member.hostName ? member.hostName : host::hiddenNameOf(member.output);
  if (name) return holdsProduct(member, *name, status) && identityIn(status) == member.product;
  return host::statOpenFile(member.output.fd, status) == 0 && identityIn(status) == member.product;
}

// Lets go of the product. One still under its output's hidden name goes with it, unless another
// program's file has that name now.
void closeProduct(Member& member) {
  if (const std::optional<std::string> hidden = host::hiddenNameOf(member.output)) {
    host::EntryStatus status;
    if (!holdsProduct(member, *hidden, status)) host::disownHiddenName(member.output);
    noteOwnChanges({*hidden});
  }
  host::discardOutput(member.output);
}

// After a change of this program's own that moves the file's change time (a rename, a link):
// the product as it is now.
void refreshProduct(Member& member) {
  host::EntryStatus status;
  if (member.output.fd >= 0 && host::statOpenFile(member.output.fd, status) == 0) {
    member.product = identityIn(status);
  }
}

// Names a product that has no name yet in one step, never over an existing file; the changes go
// into the view as made. Returns 0 or an error number.
int nameProduct(Member& member, const std::string& name) {
  const std::optional<std::string> hidden = host::hiddenNameOf(member.output);
  if (const int error = host::nameOutputWithoutReplacing(member.output, name); error != 0) {
    // A hidden name that is gone: what has it is not the product.
    return error == ENOENT && hidden ? ESTALE : error;
  }
  std::vector<KnownChange> changes;
  if (hidden) changes.push_back({*hidden, std::nullopt});
  changes.push_back({name, EntryKind::file});
  noteKnownChanges(changes);
  member.hostName = name;
  member.nameOwed = false;
  return 0;
}

// The name asked for, as the extraction's own result, unless anything has it already: then
// the product stays without a name until its rename.
void nameAsAsked(Member& member) {
  if (!member.nameOwed) return;
  member.nameOwed = false;
  std::string unread;
  const DirectoryView* view = currentViewOrReport(unread);
  if (view == nullptr || !view->findByName(member.asked).empty() || !productIsIntact(member)) {
    return;
  }
  if (nameProduct(member, member.asked) == 0) refreshProduct(member);
}

// Replaces the last extraction's record, letting go of every product it held.
void startRecord(Extraction next) {
  nameHeldProducts();
  for (Member& member : last.members) closeProduct(member);
  last = std::move(next);
}

// A product taken aside whose move could not be undone is removed.
void removeProductsTakenAside() {
  std::vector<std::string> removed;
  for (Member& member : last.members) {
    if (member.aside && member.hostName && identityOf(*member.hostName) == member.product) {
      host::removeFile(*member.hostName);
      removed.push_back(*member.hostName);
      member.hostName.reset();
    }
    member.aside = false;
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

void prepareExtraction(const std::vector<MemberRequest>& members) {
  removeProductsTakenAside();
  startRecord(Extraction{currentDirectoryIdentity(), {}});
  for (const MemberRequest& request : members) {
    Member member;
    member.member = request.asked;
    member.asked = request.targetName;
    last.members.push_back(std::move(member));
  }
}

void finishExtraction(const std::string& archiveName, std::vector<WrittenMember>& written,
                      std::string_view printed) {
  bool anyProduct = false;
  for (std::size_t index = 0; index < last.members.size(); ++index) {
    Member& member = last.members[index];
    for (WrittenMember& made : written) {
      if (made.memberIndex != index) continue;
      closeProduct(member);
      // The archiver's own output and its status as written: the product, which nothing else
      // can have reached yet.
      member.output = std::exchange(made.output, {});
      member.product = identityIn(made.status);
      member.nameOwed = member.product.has_value();
    }
    anyProduct = anyProduct || member.product.has_value();
  }
  for (WrittenMember& made : written) host::discardOutput(made.output);  // no member's
  ArchiveOutcome outcome{archiveName, false, {}};
  if (!anyProduct) outcome.reasons = reasonLines(archiveName, printed);
  outcomes.push_back(std::move(outcome));
}

void nameHeldProducts() {
  for (Member& member : last.members) nameAsAsked(member);
}

void noteRefusedExtraction(const std::string& archiveWord, std::string_view printed) {
  removeProductsTakenAside();
  startRecord(Extraction{});
  outcomes.push_back({archiveWord, false, reasonLines(archiveWord, printed)});
}

std::optional<Product> productNamed(std::string_view source) {
  if (!last.directory || currentDirectoryIdentity() != last.directory) return std::nullopt;
  for (const Member& member : last.members) {
    if (!equalsIgnoringCase(member.asked, source)) continue;
    return Product{member.asked, productIsIntact(member), member.hostName,
                   member.product.has_value()};
  }
  return std::nullopt;
}

void finishProductRename(const Product& product, const std::optional<std::string>& newName,
                         std::string_view printed) {
  if (!outcomes.empty()) {
    ArchiveOutcome& outcome = outcomes.back();
    if (newName) {
      outcome.described = true;
    } else if (product.intact) {
      // The extraction made the file; the rename could not give it its name.
      for (std::string& reason : reasonLines(outcome.archiveName, printed)) {
        outcome.reasons.push_back(notRenamedReason(product.asked, reason));
      }
    } else if (product.made) {
      outcome.reasons.push_back(changedByOtherReason(product.asked));
    }
  }
  removeProductsTakenAside();
  // Used up: a second rename of that name finds nothing to move. Not renamed, it keeps the name
  // asked for, as it would have had it since its extraction.
  for (Member& member : last.members) {
    if (!equalsIgnoringCase(member.asked, product.asked)) continue;
    if (!newName) nameAsAsked(member);
    member.nameOwed = false;
    closeProduct(member);
    member.product.reset();
  }
}

int moveProduct(const Product& product, const std::string& newName) {
  Member* found = nullptr;
  for (Member& member : last.members) {
    // productNamed has found it intact where it is just now, with no call between.
    if (equalsIgnoringCase(member.asked, product.asked) && holdsOpenProduct(member) &&
        product.hostName == member.hostName) {
      found = &member;
    }
  }
  if (found == nullptr) return ESTALE;
  Member& member = *found;
  // Nothing else can have reached a product without a name: it takes the new one at once.
  if (!member.hostName) return nameProduct(member, newName);
  std::string unread;
  const DirectoryView* view = currentViewOrReport(unread);
  if (view == nullptr) return ESTALE;
  const std::string publicName = member.aside ? std::string() : *member.hostName;
  std::vector<std::string> touched{*member.hostName, newName};
  std::vector<KnownChange> moved;  // this program's renames of the product, as made
  if (!member.aside) {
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
    member.aside = true;
    member.removalMark = mark;
    member.product = identityIn(asideStatus);  // the held file's status, after the rename
    touched.push_back(aside);
    moved.push_back({publicName, std::nullopt});
    moved.push_back({aside, EntryKind::file});
  } else if (host::EntryStatus status; !holdsProduct(member, *member.hostName, status)) {
    return ESTALE;
  }
  const int error = host::renameWithoutReplacing(*member.hostName, newName);
  if (error != 0 && !publicName.empty() &&
      host::renameWithoutReplacing(*member.hostName, publicName) == 0) {
    // Not renamed: the product is back under the name the extraction gave it.
    host::unmarkForRemovalNow(member.removalMark);
    member.removalMark = -1;
    member.hostName = publicName;
    member.aside = false;
    refreshProduct(member);
  } else if (error == 0) {
    moved.push_back({*member.hostName, std::nullopt});
    moved.push_back({newName, EntryKind::file});
    host::unmarkForRemovalNow(member.removalMark);
    member.removalMark = -1;
    member.hostName = newName;
    member.aside = false;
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
