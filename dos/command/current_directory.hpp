#pragma once
// The view of the current directory that the commands share, kept from one command to the next
// so that a command costs what its own names cost, not what the directory holds.
//
// Before the first use in a command line (and before every use outside one) one stat of "."
// decides: the same directory (and, where no change notification
// is to be had, with the same modification and change times) as when the view was last brought
// up to date means the view is reused, with the entries the notification names read again;
// anything else means the directory is read whole. The interpreter's own changes are put into
// the view as they are made, so they never force that, and are not read again.

#include <sys/types.h>

#include <compare>
#include <optional>
#include <string>
#include <vector>

#include "dos/command/directory_view.hpp"

namespace dos::command {

struct CurrentDirectory {
  // The shared view, valid until the next call of currentDirectory in another process; it takes
  // in the changes noted below as they are made. Null when the directory cannot be read.
  const DirectoryView* view = nullptr;
  int errorNumber = 0;
};

// The view brought up to date, or the error that keeps the directory from being read (ENOENT for
// a current directory that was removed). Within a command line the directory is checked at the
// first use only: later uses take the view as that check left it, with the command's own changes.
CurrentDirectory currentDirectory();

// The span of one command line, for the checks above.
class CommandLineSpan {
 public:
  CommandLineSpan();
  ~CommandLineSpan();
  CommandLineSpan(const CommandLineSpan&) = delete;
  CommandLineSpan& operator=(const CommandLineSpan&) = delete;
};

// The current directory's device and inode as the check of currentDirectory found them; none
// when the directory cannot be read.
struct DirectoryIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const DirectoryIdentity&) const = default;
};
std::optional<DirectoryIdentity> currentDirectoryIdentity();

// The view brought up to date; when the directory cannot be read, null, with the line that says
// why added to `printed`.
const DirectoryView* currentViewOrReport(std::string& printed);

// After a command has made, replaced, renamed or removed these entries of the current directory:
// each is read again into the view, and the directory's times as they are now become the ones
// the view stands for, if it stood for the times before. Names that reach outside the directory
// are ignored.
void noteOwnChanges(const std::vector<std::string>& hostNames);

// After a command has made, renamed or removed these entries and knows what they are now
// (a kind, or none for an entry gone): the view takes them as they are, without reading them.
struct KnownChange {
  std::string hostName;
  std::optional<EntryKind> kind;
};
void noteKnownChanges(const std::vector<KnownChange>& changes);

// A command found these entries other than the view has them (gone, or there unexpectedly): they
// are read again, and since the directory was changed behind the view's back, the next use
// reads it whole.
void noteChangesByOthers(const std::vector<std::string>& hostNames);

// How often this process has read the current directory whole.
std::size_t wholeReadsOfCurrentDirectory();

}  // namespace dos::command
