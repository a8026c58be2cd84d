// ren SOURCE TARGET: renames each matching file to TARGET with its wildcards filled from the
// file's host name. An existing file is never replaced, not even by a rename racing another
// process.

#include "dos/command/commands.hpp"
#include "dos/command/current_directory.hpp"
#include "dos/command/extraction_record.hpp"
#include "dos/command/wildcards.hpp"
#include "dos/host/host_files.hpp"
#include "dos/messages.hpp"

namespace dos::command {

namespace {

// True when the entry is still there and not a directory: the view may be older than the disk.
bool isStillAFile(const std::string& hostName) {
  host::EntryStatus own;
  return host::statEntry(hostName, own) == 0 && own.type != host::EntryType::directory;
}

enum class RenameResult { renamed, refused, failed };

// Renames one file of the view to `newName`, never over another file; a new name equal to the
// file's own counts as done. `error` is set for a failure.
RenameResult renameEntry(const DirectoryView& view, const std::string& hostName,
                         const std::string& newName, int& error) {
  if (!isUsableNewName(newName) || view.isNameTakenByOther(newName, hostName)) {
    return RenameResult::refused;
  }
  if (newName == hostName) return RenameResult::renamed;
  const std::vector<DirectoryEntry> renamed = view.findByName(hostName);
  const EntryKind kind = renamed.empty() ? EntryKind::file : renamed.front().kind;
  error = host::renameWithoutReplacing(hostName, newName);
  if (error == 0) {
    noteKnownChanges({{hostName, std::nullopt}, {newName, kind}});
    return RenameResult::renamed;
  }
  if (error == EEXIST || error == ENOTEMPTY) {
    noteChangesByOthers({newName});  // a file the view did not know has that name
    return RenameResult::refused;
  }
  if (error == ENOENT) {
    noteChangesByOthers({hostName});  // gone since it was looked at: the line of a missing file
    return RenameResult::refused;
  }
  return RenameResult::failed;
}

// A rename of the name the last extraction was asked for moves only what that extraction made,
// through the record, which holds it.
std::string renameProduct(Product product, const std::string& target) {
  std::string printed;
  std::optional<std::string> renamedTo;
  const DirectoryView* view = currentViewOrReport(printed);
  if (view != nullptr) {
    const std::string newName = product.intact ? fillWildcards(target, product.asked) : "";
    if (!product.intact) {
      addLine(printed, kDuplicateOrNotFound);
    } else if (!isUsableNewName(newName) ||
               view->isNameTakenByOther(newName, product.hostName.value_or(std::string()))) {
      addLine(printed, kDuplicateOrNotFound);
    } else if (newName == product.hostName) {
      renamedTo = newName;
    } else {
      switch (const int error = moveProduct(product, newName)) {
        case 0:
          renamedTo = newName;
          break;
        case EEXIST:
        case ENOTEMPTY:
          noteChangesByOthers({newName});  // a file the view did not know has that name
          addLine(printed, kDuplicateOrNotFound);
          break;
        case ESTALE:
          product.intact = false;  // another program's file had its name: not moved
          addLine(printed, kDuplicateOrNotFound);
          break;
        default:
          addLine(printed, hostErrorLine(error));
          break;
      }
    }
  }
  finishProductRename(product, renamedTo, printed);
  return printed;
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
  if (const std::optional<Product> product = productNamed(source)) {
    return renameProduct(*product, target);
  }
  nameHeldProducts();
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
    int error = 0;
    const RenameResult result =
        renameEntry(view, entry.hostName, fillWildcards(target, entry.hostName), error);
    if (result == RenameResult::refused) anyRefused = true;
    if (result == RenameResult::failed && firstError == 0) firstError = error;
  }
  if (!anyFile || anyRefused) addLine(printed, kDuplicateOrNotFound);
  if (firstError != 0) addLine(printed, hostErrorLine(firstError));
  return printed;
}

}  // namespace dos::command
