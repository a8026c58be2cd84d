#include "dos/command/current_directory.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "dos/command/current_directory_testing.hpp"
#include "dos/command/directory_watch.hpp"
#include "dos/host/host_files.hpp"
#include "dos/messages.hpp"

namespace dos::command {

namespace {

// The coarsest time stamps a file system in use keeps (two seconds on a FAT volume). A change in
// the same stamp as a reading of the directory cannot be told from it by the times alone.
constexpr std::int64_t kTimestampGranularityNs = 2'000'000'000;

struct DirectoryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const DirectoryStamp&) const = default;
};

DirectoryStamp stampOf(const host::EntryStatus& status) {
  return {status.device, status.inode, status.modifiedNs, status.changedNs};
}

EntryKind kindOf(host::EntryType type) {
  switch (type) {
    case host::EntryType::directory:
      return EntryKind::directory;
    case host::EntryType::link:
      return EntryKind::link;
    case host::EntryType::file:
      break;
  }
  return EntryKind::file;
}

// Stats "."; a directory removed while it is current still stats, with no links, and reads as
// empty: it counts as gone.
int statCurrent(host::EntryStatus& status) {
  if (const int error = host::statEntry(".", status, true); error != 0) return error;
  return status.removed ? ENOENT : 0;
}

struct KeptView {
  DirectoryView view;
  std::optional<DirectoryStamp> stamp;  // none: read the directory whole before the next use
  bool unsure = false;  // read within a time stamp of the last change, with nothing watching
  DirectoryWatch watch;
  // The interpreter's own changes, already in the view, that the watch is still to report.
  std::vector<DirectoryWatch::Change> expected;
  std::size_t wholeReads = 0;
  bool inCommandLine = false;
  bool checkedInCommandLine = false;  // the view stands for the directory as this line found it
};

// Never destroyed: freeing the view of a large directory entry by entry at exit takes longer
// than the work of many archives, and the process ends then anyway.
KeptView& kept() {
  static KeptView& view = *new KeptView;
  return view;
}

// The entry as it is now: added, given its kind, or removed. False when that cannot be known.
bool rereadEntry(KeptView& state, const std::string& hostName) {
  if (hostName.empty() || hostName == "." || hostName == ".." ||
      hostName.find('/') != std::string::npos) {
    return true;
  }
  host::EntryStatus own;
  const int error = host::statEntry(hostName, own);
  if (error == 0) {
    state.view.put(hostName, kindOf(own.type));
  } else if (error == ENOENT) {
    state.view.remove(hostName);
  } else {
    return false;
  }
  return true;
}

// Within one command the view serves on even when it is to be read whole next time, so the
// entries are read again in either case.
void rereadEntries(KeptView& state, const std::vector<std::string>& hostNames) {
  for (const std::string& hostName : hostNames) {
    if (!rereadEntry(state, hostName)) state.stamp.reset();
  }
}

int readWhole(KeptView& state) {
  ++state.wholeReads;
  state.stamp.reset();
  state.unsure = false;
  host::EntryStatus status;
  int dirFd = -1;
  if (const int error = host::openCurrentDirectory(dirFd, status); error != 0) return error;
  // Watching starts before the reading, so that a change made while it reads is noted.
  state.watch.restart();
  std::vector<host::NamedEntry> found;
  if (const int readError = host::readEntries(dirFd, found); readError != 0) return readError;
  std::vector<NamedKind> entries;
  entries.reserve(found.size());
  for (host::NamedEntry& entry : found)
    entries.push_back({std::move(entry.name), kindOf(entry.type)});
  state.view.assign(entries);
  if (!state.watch.active()) {
    state.unsure = host::realTimeNs() - std::max(status.modifiedNs, status.changedNs) <
                   kTimestampGranularityNs;
  }
  state.stamp = stampOf(status);
  return 0;
}

// With a watch, the same directory; without one, also the same times, and not read in the
// same time stamp as a change.
bool standsFor(const KeptView& state, const host::EntryStatus& status) {
  if (!state.stamp) return false;
  const DirectoryStamp now = stampOf(status);
  if (state.watch.active())
    return now.device == state.stamp->device && now.inode == state.stamp->inode;
  return *state.stamp == now && !state.unsure;
}

// True when the view still stands for the directory, with what the watch noted read again,
// except the changes the interpreter made itself and has put into the view already.
bool bringUpToDate(KeptView& state, const host::EntryStatus& status) {
  const std::vector<DirectoryWatch::Change> expected = std::move(state.expected);
  state.expected.clear();
  if (!standsFor(state, status)) return false;
  const std::optional<std::vector<DirectoryWatch::Change>> changes = state.watch.takeChanges();
  if (!changes) return false;
  std::size_t nextExpected = 0;
  for (const DirectoryWatch::Change& change : *changes) {
    if (nextExpected < expected.size() && change == expected[nextExpected]) {
      ++nextExpected;
    } else if (!rereadEntry(state, change.name)) {
      return false;
    }
  }
  state.stamp = stampOf(status);
  return true;
}

// The directory's times after the interpreter's own changes become the ones the view stands for;
// with a watch, the next use takes them.
void takeOwnTimes(KeptView& state) {
  if (state.watch.active()) return;
  host::EntryStatus status;
  if (!state.stamp || statCurrent(status) != 0 || status.device != state.stamp->device ||
      status.inode != state.stamp->inode) {
    state.stamp.reset();
    return;
  }
  state.stamp = stampOf(status);
}

}  // namespace

CurrentDirectory currentDirectory() {
  KeptView& state = kept();
  if (state.checkedInCommandLine && state.stamp) return {&state.view, 0};
  host::EntryStatus status;
  int error = statCurrent(status);
  if (error == 0 && !bringUpToDate(state, status)) error = readWhole(state);
  if (error != 0) {
    state.stamp.reset();
    return {nullptr, error};
  }
  state.checkedInCommandLine = state.inCommandLine;
  return {&state.view, 0};
}

CommandLineSpan::CommandLineSpan() {
  kept().inCommandLine = true;
  kept().checkedInCommandLine = false;
}

CommandLineSpan::~CommandLineSpan() {
  kept().inCommandLine = false;
  kept().checkedInCommandLine = false;
}

std::optional<DirectoryIdentity> currentDirectoryIdentity() {
  if (currentDirectory().view == nullptr) return std::nullopt;
  const KeptView& state = kept();
  if (!state.stamp) return std::nullopt;
  return DirectoryIdentity{state.stamp->device, state.stamp->inode};
}

void noteOwnChanges(const std::vector<std::string>& hostNames) {
  KeptView& state = kept();
  rereadEntries(state, hostNames);
  takeOwnTimes(state);
}

void noteKnownChanges(const std::vector<KnownChange>& changes) {
  KeptView& state = kept();
  for (const KnownChange& change : changes) {
    if (change.kind) {
      state.view.put(change.hostName, *change.kind);
    } else {
      state.view.remove(change.hostName);
    }
    if (state.watch.active()) state.expected.push_back({change.hostName, change.kind.has_value()});
  }
  takeOwnTimes(state);
}

void noteChangesByOthers(const std::vector<std::string>& hostNames) {
  KeptView& state = kept();
  rereadEntries(state, hostNames);
  state.stamp.reset();
}

std::size_t wholeReadsOfCurrentDirectory() {
  return kept().wholeReads;
}

DirectoryView& keptViewForTesting() {
  return kept().view;
}

const DirectoryView* currentViewOrReport(std::string& printed) {
  const CurrentDirectory current = currentDirectory();
  if (current.view == nullptr) addLine(printed, hostErrorLine(current.errorNumber));
  return current.view;
}

}  // namespace dos::command
